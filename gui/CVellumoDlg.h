// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CVellumoDlg: the main window. It holds the page list and the settings record and routes every
// user action to one handler:
//   送る -> OnSend (also Enter; never closes; says so when there are no pages)      閉じる / Esc / close box
//   -> closes 全削除 -> OnDeleteAll (asks first)   選択を削除 -> OnDeleteSelected   ワークを開く ->
//   OnOpenWorkFolder 貼り付け -> OnPaste     設定... -> OnSettings         IMPORT/EXPORT/BACKUPを開く ->
//   OnOpen... a drop -> OnDropFiles (queued: the drop returns first)   double-click -> OnPageListDblClk
// A drop, a paste or files handed over during an intake or a send wait their turn. The list
// follows the work folder as other programs change it.
// The settings are loaded from settingsFolder at construction and saved there on destruction.
// The window can be resized, the list taking the room; it opens at the size the user gave it
// last (kept beside the settings, not in them), within the screen.
// The first show rebuilds the page list, which also sets the work folder's PageCounter.
//
// Whatever reaches outside goes through replaceable pieces, so tests never block: the opener
// (files and folders), the settings dialog's run, and the device commands' own hooks.

#include <QDialog>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "gui/IntakeRun.h"
#include "gui/MimeContent.h"
#include "intake/PageSource.h"
#include "pagefolder/PageListing.h"
#include "pagefolder/WorkFolder.h"
#include "settings/PageSettings.h"
#include "settings/ProcessingOptions.h"

namespace Ui {
class CVellumoDlg;
}
class CSettingDlg;
class DeviceCommands;
class DeviceStatusLine;
class Opener;
class PageList;
class PageListWatch;
class TemplateStretch;
class QImage;
class QDropEvent;

class CVellumoDlg : public QDialog {
    Q_OBJECT

public:
    // Runs a settings dialog prepared with the current values; returns QDialog::Accepted to apply.
    using SettingsRunner = std::function<int(CSettingDlg& dialog)>;
    // Tells the user something went wrong: a title, the message and, when not empty, details.
    using Notifier = std::function<void(const QString& title, const QString& text, const QString& details)>;
    // A question before something that cannot be undone. Its default answer does nothing.
    struct Question {
        QString title;
        QString text;
        QString details; // shown on request when not empty
        QString yes;     // the caption of the button that goes ahead
        QString no = {}; // the caption of the one that does nothing; empty: キャンセル
    };
    // true: go ahead.
    using Asker = std::function<bool(const Question& question)>;

    CVellumoDlg(WorkFolder& workFolder, QString settingsFolder, QWidget* parent = nullptr);
    ~CVellumoDlg() override;

    const PageSettings& Settings() const { return m_settings; }
    QSize ThumbSize() const;
    WorkFolder& Folder() { return m_workFolder; }

    void SetOpener(std::unique_ptr<Opener> opener);
    void SetSettingsRunner(SettingsRunner runner);
    // Default: a warning box on the window.
    void SetNotifier(Notifier notifier);
    // Default: a question box on the window whose default button (Enter, Esc) is キャンセル.
    void SetAsker(Asker asker);
    DeviceCommands* Device() { return m_device.get(); }
    // The line that shows the device's state; it reads the device commands' roots.
    DeviceStatusLine* DeviceStatus() { return m_deviceStatus; }

    void RefreshPageList();
    // Moves the page name to place `to` of the list (0-based): the pages are renumbered so that
    // their names follow the new order, and the list shows it selected and current. False when
    // it could not (said to the user) or the window is busy.
    bool MovePageTo(const QString& name, int to);
    // Writes the settings, and the window's size when the user has changed it.
    void SaveState() const;

    // Extra kinds of page source for the intake, asked before the built-in rules (tests plug in
    // sources that wait or count).
    void SetIntakeSources(std::vector<PageSourceFactory> sources);
    // An intake or a send is running on its worker: nothing else starts meanwhile.
    bool Busy() const { return m_busy; }

public slots:
    void OnSend();
    void OnOpenImport();
    void OnOpenExport();
    void OnOpenBackup();
    // 取り外す: unmounts the device and powers it off, so that it can be pulled. After a send that
    // delivered every page, the same is offered through the asker while the device is connected.
    void OnEject();
    void OnDeleteAll();
    void OnDeleteSelected();
    // The list's menu, and the two mends of pages already made: a half turn of each selected page,
    // and the swap of two selected neighbouring pages (enabled only then).
    void OnPageListContextMenu(const QPoint& at);
    void OnTurnSelectedHalf();
    void OnSwapSelectedPages();
    bool CanSwapSelected() const;
    void OnOpenWorkFolder();
    void OnPageListDblClk();
    // Alt+Up or Left / Alt+Down or Right in the list: the selected pages one place towards the
    // start or the end.
    void OnMoveSelectedUp();
    void OnMoveSelectedDown();
    // The list's own pages dropped on it: they go, in their order, before the page labelled
    // before (empty: at the end).
    void OnPagesDropped(const QStringList& labels, const QString& before);
    void OnPaste();
    void OnSettings();
    void OnDropFiles(const QStringList& paths);
    // Closes. During an intake it asks first whether to stop the intake (the pages made stay)
    // and close; during a send the window stays.
    void reject() override;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The rebuild from a listing the caller has just derived, so it is not listed twice.
    void RefreshPageList(const PageListing& listing);
    void TakeInImage(const QImage& image);
    // A paste or a drop: files as a drop, text as pasted text, an image as a pasted bitmap.
    void TakeInContent(const MimeContent& content);
    // Runs an intake job on the worker, then rebuilds the list from its listing and tells what
    // it refused. pasted: the job takes in a paste.
    void TakeIn(const IntakeJob& job, bool pasted);
    // A drop, a paste or files handed over while the window is busy: taken in after it, in turn.
    void Queue(const MimeContent& content);
    // After an intake or a send: the next queued intake, or the folder's changes meanwhile.
    void AfterBusy();
    // The work folder changed (another program, or our own command): rebuilds if the list
    // would show anything new.
    void OnFolderChanged();
    // Closing during an intake: asks whether to stop it (its pages stay) and close.
    void AskToStopAndClose();
    // Before the first show: the size last chosen, or the template's, within the screen.
    void FitToScreen();
    // Opens path through the opener; says so when nothing could open it. false then.
    bool OpenOrSay(const QString& path);
    // Puts the pages labelled labels where order (made from the count and their places) says,
    // renumbering the files; the list then shows them under their new names, still selected.
    using OrderMaker = std::function<QList<int>(int count, const QList<int>& places)>;
    // false when nothing could be moved.
    bool ArrangePagesLabelled(const QStringList& labels, const OrderMaker& makeOrder);
    // Ejects the device at root (empty: the one the device commands locate); says in the caption
    // when it can be pulled.
    void EjectDevice(const QString& root);
    // After a good send to root: asks whether to eject it, while it is still connected.
    void OfferEject(const QString& root);
    // Shows text in the caption for a few seconds.
    void ShowInCaption(const QString& text);

    std::unique_ptr<Ui::CVellumoDlg> m_ui;
    DeviceStatusLine* m_deviceStatus = nullptr;
    WorkFolder& m_workFolder;
    QString m_settingsFolder;
    PageSettings m_settings;
    ProcessingOptions m_processing; // from inkferry.conf beside the settings file
    QString m_previewSource;        // the last picture or document taken in, for the settings' preview
    std::unique_ptr<PageList> m_pageList;
    std::unique_ptr<TemplateStretch> m_stretch;
    QSize m_shownSize; // the size the window was first shown at
    std::unique_ptr<Opener> m_opener;
    std::unique_ptr<DeviceCommands> m_device;
    SettingsRunner m_settingsRunner;
    Notifier m_notifier;
    Asker m_asker;
    bool m_bRefreshOnShow = true;
    std::vector<PageSourceFactory> m_intakeSources;
    bool m_busy = false;
    bool m_intakeRunning = false;
    std::atomic_bool m_stopIntake{false};
    bool m_askingToClose = false;
    bool m_closeAfterIntake = false;
    std::deque<MimeContent> m_queued; // what waits for the running intake or send, in order
    PageListWatch* m_watch = nullptr;
    QStringList m_shownStamp; // PageStamp of the pages the list shows
    bool m_folderChangedMeanwhile = false;
};
