#pragma once
// CVellumoApp: the application object. Construction fixes the work folder (the documents
// folder + "/Vellumo", created when missing) with PageCounter 0; InitInstance runs the main
// window modally and returns false once it has closed. Command-line arguments are not used.

#include <QApplication>

#include "pagefolder/WorkFolder.h"

class CVellumoApp : public QApplication {
    Q_OBJECT

public:
    CVellumoApp(int& argc, char** argv);
    ~CVellumoApp() override;

    WorkFolder& Folder() { return m_workFolder; }

    // Runs CVellumoDlg with the real work and settings folders until it closes.
    bool InitInstance();

private:
    WorkFolder m_workFolder;
};
