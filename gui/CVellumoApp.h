// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CVellumoApp: the application object. Construction fixes the work folder (the documents
// folder + "/Vellumo", created when missing) with PageCounter 0, and puts the texts in the
// user's language (i18n/UiLanguage.h). InitInstance runs the main window modally and returns
// false once it has closed.
//
// The window also closes, as its 閉じる does (settings written, the one-window lock and socket
// removed), on SIGTERM, SIGHUP or SIGINT and when the session ends (the session manager's
// commit request, the platform's quit): what is open over it is dismissed with its answer that
// changes nothing, a running intake or send is cancelled (the pages made are kept), and the
// window closes once it is idle.
//
// The Qt application object is made with the program's name only: the command line is read
// before, by gui/StartOptions.h, and its files come in through InitInstance.

#include <QApplication>
#include <QStringList>

#include "pagefolder/WorkFolder.h"

class CVellumoDlg;

class CVellumoApp : public QApplication {
    Q_OBJECT

public:
    // The name the desktop entry, the Wayland app id and the metainfo share.
    static QString DesktopId();

    explicit CVellumoApp(const char* programName);
    ~CVellumoApp() override;

    WorkFolder& Folder() { return m_workFolder; }

    // Runs CVellumoDlg with the real work and settings folders until it closes; files are taken
    // in as a drop once the window shows. When another start of the user's already shows the
    // window, hands files to it instead and returns at once. Returns false.
    bool InitInstance(const QStringList& files = {});

    // Files named at the start or handed over that wait for the window to be idle.
    const QStringList& PendingFiles() const { return m_pending; }

    // Closes the running window as described above; nothing when none runs.
    void CloseWindow();

protected:
    bool event(QEvent* event) override;

private:
    // One step of CloseWindow, repeated until the window has closed.
    void CloseStep();
    // Takes files in as a drop on dialog as soon as it is idle (shown, with no question, send or
    // intake of its own running), so that a hand-over never lands inside another command.
    void TakeInWhenIdle(CVellumoDlg& dialog, const QStringList& files);
    void TakeInPending(CVellumoDlg& dialog);

    WorkFolder m_workFolder;
    QStringList m_pending;
    bool m_takeInScheduled = false;
    CVellumoDlg* m_window = nullptr; // while InitInstance runs it
    bool m_closing = false;
};
