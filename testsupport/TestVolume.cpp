// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/TestVolume.h"

#include "fileio/ErrorText.h"
#include "i18n/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/mount.h>

// Gives a test a small file system of its own and the folders and bytes to fill it with. The
// constructor either mounts and sets m_mounted or leaves a reason in m_error, and the destructor
// goes by m_mounted alone.
TmpfsVolume::TmpfsVolume(qint64 sizeBytes)
{
    if (!m_mountPoint.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(sizeBytes) + ",mode=0755";
    const QByteArray target = QFile::encodeName(m_mountPoint.path());
    if (::mount("inkferry-test", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) !=
        0) {
        m_error = SystemErrorText(errno);
        return;
    }
    m_mounted = true;
}

TmpfsVolume::~TmpfsVolume()
{
    if (!m_mounted)
        return;
    // This body runs before m_mountPoint is destroyed, so the tmpfs is gone when QTemporaryDir
    // removes its folder.
    const QByteArray target = QFile::encodeName(m_mountPoint.path());
    // A test that left a file open must not leave the mount behind: detach lazily then.
    if (::umount(target.constData()) != 0)
        ::umount2(target.constData(), MNT_DETACH);
}

QString TmpfsVolume::Root() const
{
    return m_mountPoint.path() + QLatin1Char('/');
}

bool MakeDeviceFolders(const QString& root)
{
    QDir dir(root);
    return dir.mkpath(QStringLiteral("IMPORT")) && dir.mkpath(QStringLiteral("EXPORT")) &&
           dir.mkpath(QStringLiteral("BACKUP"));
}

QByteArray PageBytes(int seed, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2654435761u * static_cast<quint32>(seed + 1);
    for (int i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps modulo 2^32. The top byte is taken because the low bits of
        // such a sequence repeat quickly; the lowest merely alternates.
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}
