// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// OpenSourceFile: opens a file the user named, for reading, only when it is a regular file.
//
// Links are followed. A pipe, socket or device is refused without being opened for a blocking
// read (a FIFO would wait for a writer forever, /dev/zero never ends), and the check is made on
// the opened descriptor, so a name swapped meanwhile cannot slip past it. maxBytes > 0 refuses a
// larger file before anything of it is read.
//
// Results, not exceptions: the enum says what happened, error gets one sentence naming the path
// and the system's reason.

#include <QFile>
#include <QString>

enum class SourceOpen {
    Opened,
    Missing,    // nothing stands at the path
    Folder,     // a folder
    NotRegular, // a pipe, socket or device
    TooLarge,   // more than maxBytes
    CannotOpen, // the system refused to open it (permissions, ...)
};

// A QFile opened on a descriptor that still answers fileName() with the path it was opened by, so
// that readers which take a format hint from the suffix (QImageReader) see it as usual.
class SourceFile : public QFile {
public:
    SourceFile() = default;
    QString fileName() const override { return m_name; }

private:
    friend SourceOpen OpenSourceFile(const QString&, SourceFile&, qint64, QString*, qint64*);
    QString m_name;
};

// On Opened, file is open read-only and size receives the file's size when given.
SourceOpen OpenSourceFile(const QString& path, SourceFile& file, qint64 maxBytes = 0,
                          QString* error = nullptr, qint64* size = nullptr);

// True when something stands at path (links followed) that is neither a regular file nor a
// folder: a pipe, socket or device, which no reader should open. Looks without opening.
bool IsSpecialFile(const QString& path);

// True when path holds U+FFFD, the replacement character a name that was not UTF-8 turned into on
// its way to us: such a path may not name the file the user meant.
bool MayBeMangledName(const QString& path);
