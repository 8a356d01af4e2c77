// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ArchiveReader.h"

#include <QFile>
#include <QFileInfo>
#include <archive.h>
#include <archive_entry.h>

#include "fileio/ErrorText.h"

namespace {

constexpr size_t kBlockBytes = size_t(64) * 1024;

QString EntryName(archive_entry* entry)
{
    if (const char* utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char* raw = archive_entry_pathname(entry))
        return QString::fromLocal8Bit(raw);
    return QString();
}

QString ReaderError(archive* handle)
{
    const char* text = archive_error_string(handle);
    return text ? QString::fromLocal8Bit(text) : QString();
}

} // namespace

void ArchiveReader::ReadFree::operator()(archive* handle) const
{
    archive_read_free(handle);
}

ArchiveReader::ArchiveReader(ArchiveLimits limits) : m_limits(limits)
{
}

ArchiveReader::~ArchiveReader() = default;

ArchiveReader::Handle ArchiveReader::OpenHandle(QString* error) const
{
    Handle handle(archive_read_new());
    if (!handle) {
        SetError(error, QStringLiteral("Not enough memory to read %1.").arg(m_path));
        return nullptr;
    }
    // Only the archive kinds comic books come in; each reader does its own decompression.
    archive_read_support_format_zip(handle.get());
    archive_read_support_format_7zip(handle.get());
    archive_read_support_format_rar(handle.get());
    archive_read_support_format_rar5(handle.get());
    if (archive_read_open_filename(handle.get(), QFile::encodeName(m_path).constData(), kBlockBytes) !=
        ARCHIVE_OK) {
        SetError(error, QStringLiteral("%1 is not an archive that can be read.").arg(m_path));
        return nullptr;
    }
    return handle;
}

ArchiveError ArchiveReader::Open(const QString& path, QString* error)
{
    m_path = path;
    m_entries.clear();
    m_reading.reset();
    m_position = -1;
    m_unpacked = 0;
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        SetError(error, info.exists() && !info.isDir()
                            ? QStringLiteral(
                                  "%1 is not a regular file (a pipe, socket or device), so it was not read.")
                                  .arg(path)
                            : QStringLiteral("Cannot open %1.").arg(path));
        return ArchiveError::CannotOpen;
    }
    return List(error);
}

ArchiveError ArchiveReader::List(QString* error)
{
    const Handle handle = OpenHandle(error);
    if (!handle)
        return ArchiveError::NotAnArchive;
    for (;;) {
        archive_entry* entry = nullptr;
        const int result = archive_read_next_header(handle.get(), &entry);
        if (result == ARCHIVE_EOF)
            break;
        if (result < ARCHIVE_WARN) {
            SetError(error, m_entries.empty()
                                ? QStringLiteral("%1 is not an archive that can be read.").arg(m_path)
                                : QStringLiteral("%1 is damaged: %2").arg(m_path, ReaderError(handle.get())));
            return m_entries.empty() ? ArchiveError::NotAnArchive : ArchiveError::Damaged;
        }
        if (int(m_entries.size()) >= m_limits.entries) {
            SetError(error, QStringLiteral("%1 holds more than %2 entries; it is not taken in.")
                                .arg(m_path)
                                .arg(m_limits.entries));
            return ArchiveError::TooLarge;
        }
        ArchiveEntry listed;
        listed.name = EntryName(entry);
        listed.declaredSize = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
        listed.ordinal = int(m_entries.size());
        listed.regularFile = archive_entry_filetype(entry) == AE_IFREG;
        listed.folder = archive_entry_filetype(entry) == AE_IFDIR;
        listed.encrypted = archive_entry_is_encrypted(entry) != 0;
        m_entries.push_back(std::move(listed));
        // Skipping reads no more than the archive's own bytes for the entry.
        if (archive_read_data_skip(handle.get()) < ARCHIVE_WARN) {
            SetError(error, QStringLiteral("%1 is damaged: %2").arg(m_path, ReaderError(handle.get())));
            return ArchiveError::Damaged;
        }
    }
    return ArchiveError::None;
}

ArchiveError ArchiveReader::Read(int ordinal, QByteArray* bytes, QString* error)
{
    bytes->clear();
    if (ordinal < 0 || ordinal >= int(m_entries.size())) {
        SetError(error, QStringLiteral("%1 has no such entry.").arg(m_path));
        return ArchiveError::Damaged;
    }
    const ArchiveEntry& wanted = m_entries[size_t(ordinal)];
    // Once past the total, every further read is refused at once rather than begun again.
    if (m_unpacked > m_limits.totalBytes) {
        SetError(error, QStringLiteral("%1 unpacks to more than %2 MB; the rest is not taken in.")
                            .arg(m_path)
                            .arg(m_limits.totalBytes / (qint64(1024) * 1024)));
        return ArchiveError::TooLarge;
    }
    if (wanted.encrypted) {
        SetError(error, QStringLiteral("%1 in %2 is protected by a password.").arg(wanted.name, m_path));
        return ArchiveError::Encrypted;
    }
    if (wanted.declaredSize > m_limits.entryBytes) {
        SetError(error, QStringLiteral("%1 in %2 unpacks to more than %3 MB; it is not taken in.")
                            .arg(wanted.name, m_path)
                            .arg(m_limits.entryBytes / (qint64(1024) * 1024)));
        return ArchiveError::TooLarge;
    }
    if (!m_reading || m_position >= ordinal) {
        m_reading = OpenHandle(error);
        m_position = -1;
        if (!m_reading)
            return ArchiveError::Damaged;
    }
    while (m_position < ordinal) {
        archive_entry* entry = nullptr;
        if (archive_read_next_header(m_reading.get(), &entry) < ARCHIVE_WARN) {
            SetError(error, QStringLiteral("%1 is damaged: %2").arg(m_path, ReaderError(m_reading.get())));
            m_reading.reset();
            return ArchiveError::Damaged;
        }
        ++m_position;
    }

    if (wanted.declaredSize > 0)
        bytes->reserve(qsizetype(wanted.declaredSize));
    char block[kBlockBytes];
    for (;;) {
        const la_ssize_t got = archive_read_data(m_reading.get(), block, sizeof block);
        if (got == 0)
            break;
        if (got < 0) {
            SetError(error, QStringLiteral("%1 in %2 is damaged: %3")
                                .arg(wanted.name, m_path, ReaderError(m_reading.get())));
            bytes->clear();
            m_reading.reset();
            return ArchiveError::Damaged;
        }
        m_unpacked += got;
        if (bytes->size() + got > m_limits.entryBytes || m_unpacked > m_limits.totalBytes) {
            const bool entry = bytes->size() + got > m_limits.entryBytes;
            SetError(error, entry ? QStringLiteral("%1 in %2 unpacks to more than %3 MB; it is not taken in.")
                                        .arg(wanted.name, m_path)
                                        .arg(m_limits.entryBytes / (qint64(1024) * 1024))
                                  : QStringLiteral("%1 unpacks to more than %2 MB; the rest is not taken in.")
                                        .arg(m_path)
                                        .arg(m_limits.totalBytes / (qint64(1024) * 1024)));
            bytes->clear();
            bytes->squeeze();
            m_reading.reset();
            return ArchiveError::TooLarge;
        }
        bytes->append(block, got);
    }
    return ArchiveError::None;
}
