#include "gui/CVellumoApp.h"

#include <QIcon>

#include "gui/CVellumoDlg.h"
#include "i18n/UiLanguage.h"
#include "settings/SettingsFile.h"

namespace {

// The folders are named through QStandardPaths, which wants the application's names first.
int& NameApplication(int& argc)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Vellumo"));
    QCoreApplication::setApplicationName(QStringLiteral("Vellumo"));
    return argc;
}

} // namespace

CVellumoApp::CVellumoApp(int& argc, char** argv)
    : QApplication(NameApplication(argc), argv), m_workFolder(WorkFolder::DefaultPath(), 0)
{
    // Matches inkferry.desktop, so that Wayland shells show the icon of that entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("inkferry"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/inkferry-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/inkferry-48.png"), QSize(48, 48));
    setWindowIcon(icon);
    // Before any widget exists, so that every text of the window, Qt's own included, is in one
    // language.
    InstallTranslations(*this, SystemUiLanguage(), QtTexts::Translated);
    m_workFolder.EnsureExists();
}

CVellumoApp::~CVellumoApp() = default;

bool CVellumoApp::InitInstance()
{
    CVellumoDlg dialog(m_workFolder, DefaultSettingsFolder());
    dialog.exec();
    return false;
}
