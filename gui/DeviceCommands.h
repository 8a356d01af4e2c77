// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DeviceCommands: the window's device buttons ("送る" and the three "...を開く").
//
// The window owns one and calls it from OnSend / OnOpenImport / OnOpenExport / OnOpenBackup.
// Everything that reaches outside (the volume list, opening a folder, message boxes) goes
// through replaceable hooks, so tests run without devices, file browsers or modal boxes.
//
// Send: nothing at all when the page list is empty; only the locator's warning when the device
// is missing (nothing when the system reports no volumes); a warning, and nothing copied, when the
// pages would not fit in the device's free space; otherwise, under the wait cursor and a
// progress dialog, every *.bmp of the work folder (any case) is copied into IMPORT (see
// device/PageCopier.h), asking before a file of the same name is replaced. Pages that did not
// reach the device are listed in one message box afterwards. The page list is not rebuilt.

#include "device/DeviceEject.h"
#include "device/PageCopier.h"
#include "device/SendFit.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

class DeviceCommands {
    Q_DECLARE_TR_FUNCTIONS(DeviceCommands)

public:
    // The window's warning when no mounted volume is the device, in the window's language.
    static QString MissingCaption() { return tr("注意"); }
    static QString MissingText() { return tr("WG-N10が見つかりません。"); }

    using RootsProvider = std::function<QStringList()>;      // roots ending in "/"
    using Opener = std::function<void(const QString& path)>; // opens a folder
    using Warner = std::function<void(const QString& caption, const QString& text)>;
    using ReplaceAsker = std::function<ReplaceAnswer(const QString& pageName)>;
    // Shown once after a send in which some page did not reach the device.
    using FailureReporter = std::function<void(const SendReport& report)>;
    // One of several devices the user may pick: its root, its volume's name and size.
    struct DeviceChoice {
        QString root;
        QString name;
        qint64 bytes = -1;
    };
    // Asks which device to use; the index into choices, or nothing when the user cancelled.
    using DeviceChooser = std::function<std::optional<int>(const QList<DeviceChoice>& choices)>;
    // Unmounts and powers off the device at root (ends with "/").
    using Ejector = std::function<EjectOutcome(const QString& root)>;

    // Defaults: the mounted volumes, QDesktopServices, QMessageBox::warning on owner, a
    // QMessageBox question on owner, a QMessageBox warning listing the pages on owner.
    explicit DeviceCommands(QWidget* owner);
    ~DeviceCommands();
    DeviceCommands(const DeviceCommands&) = delete;
    DeviceCommands& operator=(const DeviceCommands&) = delete;

    void SetRootsProvider(RootsProvider roots);
    void SetOpener(Opener opener);
    void SetWarner(Warner warner);
    void SetReplaceAsker(ReplaceAsker asker);
    void SetFailureReporter(FailureReporter reporter);
    void SetEjector(Ejector ejector);
    void SetDeviceChooser(DeviceChooser chooser);

    // The device chosen among several, while it stays mounted; empty otherwise.
    QString ChosenRoot();
    // A choice's line in the question: name, size and mount point.
    static QString ChoiceText(const DeviceChoice& choice);

    // Copies every *.bmp of workFolder into the device's IMPORT; does nothing at all when
    // pageListCount is 0. Asks before replacing, shows progress, reports pages that failed.
    // The send's report, or nothing when no send took place (empty list, no device).
    std::optional<SendReport> Send(const QString& workFolder, int pageListCount);
    // The device's root (ending in "/") that the last send began to copy to; empty before any.
    QString SentRoot() const { return m_sentRoot; }
    // root (ending in "/") is among the roots and holds the device's three folders.
    bool IsConnected(const QString& root) const;
    // Locates the device (root: the one to eject, when the caller knows it) and ejects it through
    // UDisks2, on a worker under the wait cursor; says why when it could not. True when it can be
    // pulled now.
    bool Eject(const QString& root = QString());
    // What the window says of an eject, in its language.
    static QString EjectText(const QString& root, const EjectOutcome& outcome);
    // Locates the device and opens root + folderName ("IMPORT", "EXPORT", "BACKUP").
    void OpenDeviceFolder(const QString& folderName);

    // The roots the device is looked for among (the roots hook).
    QStringList Roots() const;

    // LocateDevice over the roots hook, showing the warning through the warner when there are
    // volumes but no device. With several devices it asks which one, once: the choice holds
    // while that volume stays mounted (a remount asks again); a cancelled question locates none. *path is
    // root + folderName on success, empty otherwise.
    bool Locate(const QString& folderName, QString* path);

    // Why a send that would not fit in the device's free space was not begun.
    static QString NoRoomText(const SendFit& fit);
    // Why the send stopped short for the device's reason (report.stop), in one sentence; empty
    // when it did not.
    static QString StopText(const SendReport& report);
    // The failure report's text: the stop's sentence where there is one, then a sentence and one
    // line per page that failed for a reason of its own.
    static QString FailureText(const SendReport& report);
    // One page's reason in the window's language.
    static QString FailureReason(const FailedPage& page);

private:
    struct Hooks;
    QWidget* m_owner;
    std::unique_ptr<Hooks> m_hooks;
    QString m_chosenRoot;
    quint64 m_chosenVolume = 0; // st_dev of the chosen root when it was chosen
    QString m_sentRoot;
};
