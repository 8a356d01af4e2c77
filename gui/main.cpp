// inkferry: the window. It takes no command-line arguments.
#include "gui/CVellumoApp.h"

int main(int argc, char** argv)
{
    CVellumoApp application(argc, argv);
    application.InitInstance();
    return 0;
}
