// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/CVellumoApp.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSessionManager>
#include <QTimer>
#include <csignal>
#include <utility>

#include "gui/CVellumoDlg.h"
#include "gui/LaunchActivation.h"
#include "gui/SingleInstance.h"
#include "gui/TerminationSignals.h"
#include "gui/UiFont.h"
#include "i18n/UiLanguage.h"
#include "intake/IntakeLeftovers.h"
#include "pagefolder/PageReorder.h"
#include "settings/SettingsFile.h"

namespace {

// Qt keeps references to argc and argv for the application's lifetime.
int g_argc = 1;
char* g_argv[2] = {nullptr, nullptr};

// A retry, not a measurement: how soon a busy window looks again for files handed to it.
constexpr int kIdleRetryMs = 200;
// How soon a closing window looks again whether what was open over it has gone.
constexpr int kCloseRetryMs = 50;

// Answers what is open over the window in the way that changes nothing: a question by its
// escape answer (or Cancel, or No), a progress by its cancel, any other dialog by its cancel.
void Dismiss(QWidget* widget)
{
    if (auto* progress = qobject_cast<QProgressDialog*>(widget)) {
        emit progress->canceled();
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(widget)) {
        QAbstractButton* answer = box->escapeButton();
        for (const QMessageBox::StandardButton standard : {QMessageBox::Cancel, QMessageBox::No}) {
            if (!answer)
                answer = box->button(standard);
        }
        if (answer) {
            answer->click();
            return;
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(widget)) {
        dialog->reject();
        return;
    }
    widget->close();
}

// The folders are named through QStandardPaths, which wants the application's names first.
int& ProgramOnly(const char* programName)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Vellumo"));
    QCoreApplication::setApplicationName(QStringLiteral("Vellumo"));
    g_argv[0] = const_cast<char*>(programName != nullptr ? programName : "inkferry");
    return g_argc;
}

} // namespace

QString CVellumoApp::DesktopId()
{
    return QStringLiteral(INKFERRY_APP_ID);
}

CVellumoApp::CVellumoApp(const char* programName)
    : QApplication(ProgramOnly(programName), g_argv), m_workFolder(WorkFolder::DefaultPath(), 0)
{
    // Names the desktop entry, so that Wayland shells match the window with it (the app id).
    QGuiApplication::setDesktopFileName(DesktopId());
    QIcon icon;
    // Sharp in a title bar, a task bar and a high-density dock alike.
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/inkferry-%1.png").arg(size), QSize(size, size));
    }
    setWindowIcon(icon);
    setFont(JapaneseUiFont(font()));
    // Before any widget exists, so that every text of the window, Qt's own included, is in one
    // language.
    InstallTranslations(*this, SystemUiLanguage(), QtTexts::Translated);
    m_workFolder.EnsureExists();
}

CVellumoApp::~CVellumoApp() = default;

bool CVellumoApp::InitInstance(const QStringList& files)
{
    // Taken over before the bus name is owned or the socket listens: once another start can find
    // this window, a logout must close it properly rather than leave the name or the lock behind.
    TerminationSignals termination;
    connect(&termination, &TerminationSignals::Received, this, [this](int signalNumber) {
        if (m_window != nullptr) {
            CloseWindow();
            return;
        }
        // No window yet (a refusal on screen): end as the signal would have.
        ::signal(signalNumber, SIG_DFL);
        ::raise(signalNumber);
    });
    SingleInstance instance(SingleInstance::RuntimeFolder(), SingleInstance::BusName());
    switch (instance.ClaimOrHandOver(files)) {
    case SingleInstance::Claim::First:
        break;
    case SingleInstance::Claim::HandedOver:
        return false;
    case SingleInstance::Claim::Unanswered:
        // Never a second window on the same work folder.
        QMessageBox::warning(nullptr, QStringLiteral("Inkferry"),
                             tr("Inkferry のウィンドウはすでに開いていますが、応答しません。"
                                "そのウィンドウを閉じてから、もう一度起動してください。"));
        return false;
    }
    // A page move cut off by a crash is finished before the pages are listed, and what a run of
    // ours that was killed left behind is removed (what a live run holds stays).
    RecoverPageReorder(m_workFolder.Path());
    RemoveIntakeLeftovers(m_workFolder);
    CVellumoDlg dialog(m_workFolder, DefaultSettingsFolder());
    connect(&instance, &SingleInstance::FilesArrived, &dialog,
            [this, &dialog](const QStringList& handed, const QVariantMap& platformData) {
                RaiseForLaunch(dialog, LaunchTokenFromPlatformData(platformData));
                TakeInWhenIdle(dialog, handed);
            });
    // The session may be ended without waiting for the window: the settings are written first.
    const auto session = connect(this, &QGuiApplication::commitDataRequest, &dialog, [this, &dialog] {
        dialog.SaveState();
        CloseWindow();
    });
    m_window = &dialog;
    m_closing = false;
    TakeInWhenIdle(dialog, files);
    dialog.exec();
    m_window = nullptr;
    disconnect(session);
    return false;
}

void CVellumoApp::CloseWindow()
{
    if (!m_window || m_closing) {
        return;
    }
    m_closing = true;
    m_pending.clear(); // files handed over are not taken in any more
    QTimer::singleShot(0, m_window, [this] { CloseStep(); });
}

void CVellumoApp::CloseStep()
{
    if (!m_window)
        return;
    CVellumoDlg& window = *m_window;
    const auto again = [this, &window] {
        QTimer::singleShot(kCloseRetryMs, &window, [this] { CloseStep(); });
    };
    if (QWidget* popup = activePopupWidget()) {
        popup->close();
        again();
        return;
    }
    QWidget* modal = activeModalWidget();
    if (modal && modal != &window) {
        Dismiss(modal);
        again();
        return;
    }
    if (window.Busy()) {
        // A progress that has not shown yet is cancelled all the same.
        for (QProgressDialog* progress : window.findChildren<QProgressDialog*>())
            emit progress->canceled();
        again();
        return;
    }
    if (!window.isVisible()) {
        again(); // not shown yet: the first show is on its way
        return;
    }
    window.reject();
    if (window.isVisible())
        again();
}

bool CVellumoApp::event(QEvent* event)
{
    // The platform ends the application (the session's end): the window closes its own way,
    // rather than every event loop being left at once.
    if (event->type() == QEvent::Quit && m_window) {
        CloseWindow();
        event->accept();
        return true;
    }
    return QApplication::event(event);
}

void CVellumoApp::TakeInWhenIdle(CVellumoDlg& dialog, const QStringList& files)
{
    m_pending << files;
    if (m_pending.isEmpty() || m_takeInScheduled) {
        return;
    }
    m_takeInScheduled = true;
    QTimer::singleShot(0, &dialog, [this, &dialog] { TakeInPending(dialog); });
}

void CVellumoApp::TakeInPending(CVellumoDlg& dialog)
{
    if (m_closing) {
        m_takeInScheduled = false;
        return;
    }
    // The window is idle when its own modal run is the innermost one and no wait cursor is up.
    const bool idle = dialog.isVisible() && activeModalWidget() == &dialog && overrideCursor() == nullptr;
    if (!idle) {
        QTimer::singleShot(kIdleRetryMs, &dialog, [this, &dialog] { TakeInPending(dialog); });
        return;
    }
    m_takeInScheduled = false;
    const QStringList files = std::exchange(m_pending, {});
    dialog.OnDropFiles(files);
}
