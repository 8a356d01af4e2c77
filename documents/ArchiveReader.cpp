// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ArchiveReader.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstring>
#include <unistd.h>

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

// libarchive's client callbacks over the opened descriptor: positional reads, so a pass keeps
// its own place and never moves the descriptor's offset.
struct ArchivePassCallbacks {
    using Pass = ArchiveReader::Pass;

    static la_ssize_t Read(archive* handle, void* data, const void** buffer)
    {
        auto* pass = static_cast<Pass*>(data);
        for (;;) {
            const ssize_t got =
                ::pread(pass->fd, pass->block.data(), size_t(pass->block.size()), off_t(pass->offset));
            if (got >= 0) {
                pass->offset += got;
                *buffer = pass->block.constData();
                return got;
            }
            if (errno != EINTR) {
                archive_set_error(handle, errno, "%s", std::strerror(errno));
                return -1;
            }
        }
    }

    static la_int64_t Skip(archive*, void* data, la_int64_t request)
    {
        auto* pass = static_cast<Pass*>(data);
        const la_int64_t skipped =
            std::clamp<la_int64_t>(pass->size - pass->offset, 0, std::max<la_int64_t>(request, 0));
        pass->offset += skipped;
        return skipped;
    }

    static la_int64_t Seek(archive*, void* data, la_int64_t offset, int whence)
    {
        auto* pass = static_cast<Pass*>(data);
        const la_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? pass->offset : pass->size;
        if (base + offset < 0)
            return ARCHIVE_FATAL;
        pass->offset = base + offset;
        return pass->offset;
    }
};

void ArchiveReader::ReadFree::operator()(archive* handle) const
{
    archive_read_free(handle);
}

ArchiveReader::ArchiveReader(ArchiveLimits limits) : m_limits(limits)
{
}

ArchiveReader::~ArchiveReader() = default;

std::unique_ptr<ArchiveReader::Pass> ArchiveReader::OpenPass(QString* error) const
{
    auto pass = std::make_unique<Pass>();
    pass->fd = m_file->Descriptor();
    const std::optional<FileIdentity> identity = IdentityOf(pass->fd);
    pass->size = identity ? identity->size : 0;
    pass->block.resize(qsizetype(kBlockBytes));
    pass->reader.reset(archive_read_new());
    archive* handle = pass->reader.get();
    if (!handle) {
        SetError(error, QStringLiteral("Not enough memory to read %1.").arg(m_path));
        return nullptr;
    }
    // Only the archive kinds comic books come in; each reader does its own decompression.
    archive_read_support_format_zip(handle);
    archive_read_support_format_7zip(handle);
    archive_read_support_format_rar(handle);
    archive_read_support_format_rar5(handle);
    archive_read_set_read_callback(handle, ArchivePassCallbacks::Read);
    archive_read_set_skip_callback(handle, ArchivePassCallbacks::Skip);
    archive_read_set_seek_callback(handle, ArchivePassCallbacks::Seek);
    archive_read_set_callback_data(handle, pass.get());
    if (archive_read_open1(handle) != ARCHIVE_OK) {
        SetError(error, QStringLiteral("%1 is not an archive that can be read.").arg(m_path));
        return nullptr;
    }
    return pass;
}

bool ArchiveReader::Unchanged(QString* error) const
{
    if (m_file->Unchanged())
        return true;
    SetError(error, ChangedWhileReadMessage(m_path));
    return false;
}

ArchiveError ArchiveReader::Open(const QString& path, QString* error)
{
    QString why;
    std::unique_ptr<OpenedFile> file = OpenedFile::Open(path, &why);
    if (!file) {
        m_file.reset();
        m_path = path;
        m_entries.clear();
        m_reading.reset();
        SetError(error, why);
        return ArchiveError::CannotOpen;
    }
    return Open(std::move(file), error);
}

ArchiveError ArchiveReader::Open(std::unique_ptr<OpenedFile> file, QString* error)
{
    m_reading.reset();
    m_file = std::move(file);
    m_path = m_file->Path();
    m_entries.clear();
    m_position = -1;
    m_unpacked = 0;
    return List(error);
}

ArchiveError ArchiveReader::List(QString* error)
{
    const std::unique_ptr<Pass> pass = OpenPass(error);
    if (!pass)
        return ArchiveError::NotAnArchive;
    archive* handle = pass->reader.get();
    for (;;) {
        archive_entry* entry = nullptr;
        const int result = archive_read_next_header(handle, &entry);
        if (result == ARCHIVE_EOF)
            break;
        if (result < ARCHIVE_WARN) {
            SetError(error, m_entries.empty()
                                ? QStringLiteral("%1 is not an archive that can be read.").arg(m_path)
                                : QStringLiteral("%1 is damaged: %2").arg(m_path, ReaderError(handle)));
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
        if (archive_read_data_skip(handle) < ARCHIVE_WARN) {
            SetError(error, QStringLiteral("%1 is damaged: %2").arg(m_path, ReaderError(handle)));
            return ArchiveError::Damaged;
        }
    }
    return Unchanged(error) ? ArchiveError::None : ArchiveError::Damaged;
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
    if (!Unchanged(error)) {
        m_reading.reset();
        return ArchiveError::Damaged;
    }
    if (!m_reading || m_position >= ordinal) {
        m_reading.reset();
        m_reading = OpenPass(error);
        m_position = -1;
        if (!m_reading)
            return ArchiveError::Damaged;
    }
    while (m_position < ordinal) {
        archive_entry* entry = nullptr;
        if (archive_read_next_header(m_reading->reader.get(), &entry) < ARCHIVE_WARN) {
            SetError(error,
                     QStringLiteral("%1 is damaged: %2").arg(m_path, ReaderError(m_reading->reader.get())));
            m_reading.reset();
            return ArchiveError::Damaged;
        }
        ++m_position;
    }

    if (wanted.declaredSize > 0)
        bytes->reserve(qsizetype(wanted.declaredSize));
    char block[kBlockBytes];
    for (;;) {
        const la_ssize_t got = archive_read_data(m_reading->reader.get(), block, sizeof block);
        if (got == 0)
            break;
        if (got < 0) {
            SetError(error, QStringLiteral("%1 in %2 is damaged: %3")
                                .arg(wanted.name, m_path, ReaderError(m_reading->reader.get())));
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
    if (!Unchanged(error)) {
        bytes->clear();
        m_reading.reset();
        return ArchiveError::Damaged;
    }
    return ArchiveError::None;
}
