// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ArchiveReader: the entries of a zip, rar or 7z archive (libarchive), read into memory.
//
// Nothing is ever written to disk and an entry's name is never used as a path: names serve for
// ordering and reports only. Reading is bounded: an entry that unpacks to more than
// ArchiveLimits::entryBytes, or reads that together unpack to more than totalBytes, stop with
// TooLarge however small the archive is, whatever sizes its headers claim. The file is opened
// once and every pass reads that descriptor; a file rewritten in place meanwhile is refused as
// Damaged rather than read half old, half new. Not thread-safe: one caller at a time. Entries
// are best read in the order they are stored; an earlier one reads the archive again from its
// start.

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "documents/OpenedFile.h"

struct archive;

struct ArchiveLimits {
    qint64 entryBytes = 256LL * 1024 * 1024;      // one entry, unpacked
    qint64 totalBytes = 4LL * 1024 * 1024 * 1024; // everything read from one archive, unpacked
    int entries = 100000;                         // entries listed
};

struct ArchiveEntry {
    QString name;             // as stored ("/" between folders)
    qint64 declaredSize = -1; // unpacked size the archive claims; -1 when it says none
    int ordinal = 0;          // position in the archive, from 0
    bool regularFile = false; // not a folder, link or device
    bool folder = false;
    bool encrypted = false;
};

enum class ArchiveError {
    None,
    CannotOpen,   // missing, unreadable, or a folder
    NotAnArchive, // no reader took it
    Damaged,      // the reader gave up part-way
    TooLarge,     // beyond ArchiveLimits
    Encrypted,    // the entry is protected by a password
};

class ArchiveReader {
public:
    explicit ArchiveReader(ArchiveLimits limits = {});
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Lists every entry; *error gets one sentence on failure.
    ArchiveError Open(const QString& path, QString* error = nullptr);
    ArchiveError Open(std::unique_ptr<OpenedFile> file, QString* error = nullptr);
    const std::vector<ArchiveEntry>& Entries() const { return m_entries; }
    const ArchiveLimits& Limits() const { return m_limits; }

    // The unpacked bytes of the entry at ordinal.
    ArchiveError Read(int ordinal, QByteArray* bytes, QString* error = nullptr);

private:
    friend struct ArchivePassCallbacks;
    struct ReadFree {
        void operator()(archive* handle) const;
    };
    // One pass over the archive: libarchive's reader and where it stands in the file.
    struct Pass {
        int fd = -1;
        qint64 size = 0;
        qint64 offset = 0;
        QByteArray block;
        std::unique_ptr<archive, ReadFree> reader; // last: freed before what it reads through
    };

    std::unique_ptr<Pass> OpenPass(QString* error) const;
    ArchiveError List(QString* error);
    bool Unchanged(QString* error) const;

    std::unique_ptr<OpenedFile> m_file;
    QString m_path;
    ArchiveLimits m_limits;
    std::vector<ArchiveEntry> m_entries;
    std::unique_ptr<Pass> m_reading; // the pass that Read goes on with
    int m_position = -1;             // ordinal of the last entry whose header m_reading has read
    qint64 m_unpacked = 0;           // bytes unpacked by Read so far
};
