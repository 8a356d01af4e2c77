#pragma once
// DeviceCommands: the window's device buttons ("送る" and the three "...を開く").
//
// The window owns one and calls it from OnSend / OnOpenImport / OnOpenExport / OnOpenBackup.
// Everything that reaches outside (the volume list, opening a folder, message boxes) goes
// through replaceable hooks, so tests run without devices, file browsers or modal boxes.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

class DeviceCommands {
public:
    using RootsProvider = std::function<QStringList()>;             // roots ending in "/"
    using Opener = std::function<void(const QString& path)>;        // opens a folder
    using Warner = std::function<void(const QString& caption, const QString& text)>;

    // Defaults: the mounted volumes, QDesktopServices, QMessageBox::warning on owner.
    explicit DeviceCommands(QWidget* owner);
    ~DeviceCommands();

    void SetRootsProvider(RootsProvider roots);
    void SetOpener(Opener opener);
    void SetWarner(Warner warner);

    // Copies every *.bmp of workFolder into the device's IMPORT; does nothing at all when
    // pageListCount is 0. Asks before replacing, shows progress, reports pages that failed.
    void Send(const QString& workFolder, int pageListCount);
    // Locates the device and opens root + folderName ("IMPORT", "EXPORT", "BACKUP").
    void OpenDeviceFolder(const QString& folderName);

private:
    struct Hooks;
    QWidget* m_owner;
    Hooks* m_hooks;
};
