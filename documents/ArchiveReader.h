// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ArchiveReader: the entries of a zip, rar or 7z archive (libarchive), read into memory.
//
// Nothing is ever written to disk and an entry's name is never used as a path: names serve for
// ordering and reports only. Reading is bounded: an entry that unpacks to more than
// ArchiveLimits::entryBytes, or reads that together unpack to more than totalBytes, stop with
// TooLarge however small the archive is, whatever sizes its headers claim. The file is opened
// once and every pass reads that descriptor; a file rewritten in place meanwhile is refused as
// Damaged rather than read half old, half new. Not thread-safe: one caller at a time.
//
// Entries are read in one pass in the order they are stored, whatever order they are asked for
// in: given the order of the reads to come (PlanReads), an entry met before its turn is kept in
// memory, within ArchiveLimits::aheadBytes; past that, the entries needed soonest are kept and
// an entry not kept is read again by a later pass from the archive's start.

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "documents/DocumentFailure.h"
#include "documents/OpenedFile.h"

struct archive;

struct ArchiveLimits {
    qint64 entryBytes = 256LL * 1024 * 1024;      // one entry, unpacked
    qint64 totalBytes = 4LL * 1024 * 1024 * 1024; // everything read from one archive, unpacked
    int entries = 100000;                         // entries listed
    qint64 aheadBytes = 256LL * 1024 * 1024;      // entries kept in memory before their turn
};

struct ArchiveEntry {
    QString name;             // as stored ("/" between folders)
    qint64 declaredSize = -1; // unpacked size the archive claims; -1 when it says none
    int ordinal = 0;          // position in the archive, from 0
    bool regularFile = false; // not a folder, link or device
    bool folder = false;
    bool encrypted = false;
};

class ArchiveReader {
public:
    explicit ArchiveReader(ArchiveLimits limits = {});
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Lists every entry; *error gets one sentence on failure. The results: None, CannotOpen,
    // Damaged (no reader took it, or it gave up part-way), TooLarge (beyond ArchiveLimits) and
    // Protected (an entry, or the listing itself, needs a password); Read gives the last three.
    DocumentFailure Open(const QString& path, QString* error = nullptr);
    DocumentFailure Open(std::unique_ptr<OpenedFile> file, QString* error = nullptr);
    const std::vector<ArchiveEntry>& Entries() const { return m_entries; }
    const ArchiveLimits& Limits() const { return m_limits; }

    // The ordinals that will be read, in the order they will be asked for. Without a plan, an
    // entry stored before the last one read starts a new pass.
    void PlanReads(const std::vector<int>& ordinals);
    // The unpacked bytes of the entry at ordinal.
    DocumentFailure Read(int ordinal, QByteArray* bytes, QString* error = nullptr);
    // Passes begun over the archive so far, the listing included.
    int Passes() const { return m_passes; }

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

    struct Kept {
        QByteArray bytes;
        DocumentFailure error = DocumentFailure::None;
        QString message;
        int rank = 0; // its place among the planned reads
    };

    std::unique_ptr<Pass> OpenPass(QString* error);
    DocumentFailure List(QString* error);
    bool Unchanged(QString* error) const;
    // Reads the data of the entry whose header m_reading has just read.
    DocumentFailure ReadData(const ArchiveEntry& entry, QByteArray* bytes, QString* error);
    // Keeps the entry at m_position for its turn when it is planned and there is room for it.
    void KeepAhead();
    bool MakeRoom(qint64 bytes, int rank);

    std::unique_ptr<OpenedFile> m_file;
    QString m_path;
    ArchiveLimits m_limits;
    std::vector<ArchiveEntry> m_entries;
    std::unique_ptr<Pass> m_reading; // the pass that Read goes on with
    int m_position = -1;             // ordinal of the last entry whose header m_reading has read
    qint64 m_unpacked = 0;           // bytes unpacked by Read so far
    std::vector<int> m_rank;         // by ordinal: its place among the planned reads, -1 when none
    std::map<int, Kept> m_kept;      // entries read ahead of their turn, by ordinal
    qint64 m_keptBytes = 0;
    int m_passes = 0;
};
