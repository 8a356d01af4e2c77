// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ArchiveReader.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "documents/ArchiveLibrary.h"
#include "fileio/ErrorText.h"

namespace {

constexpr size_t kBlockBytes = size_t(64) * 1024;

QString EntryName(archive_entry* entry)
{
    if (const char* utf8 = Archive()->archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char* raw = Archive()->archive_entry_pathname(entry))
        return QString::fromLocal8Bit(raw);
    return QString();
}

// libarchive's own words end our sentence, so they end as a sentence does.
QString ReaderError(archive* handle)
{
    const char* text = Archive()->archive_error_string(handle);
    QString words = text ? QString::fromLocal8Bit(text).trimmed() : QString();
    if (words.isEmpty())
        return QStringLiteral("its data cannot be read.");
    if (!words.endsWith(u'.') && !words.endsWith(u'!') && !words.endsWith(u'?'))
        words += u'.';
    return words;
}

QString TooLargeEntry(const QString& name, const QString& path, qint64 limit)
{
    return QCoreApplication::translate("Documents",
                                       "%1 in %2 unpacks to more than %3 MB; it is not taken in.")
        .arg(name, path)
        .arg(limit / (qint64(1024) * 1024));
}

QString TooLargeArchive(const QString& path, qint64 limit)
{
    return QCoreApplication::translate("Documents",
                                       "%1 unpacks to more than %2 MB; the rest is not taken in.")
        .arg(path)
        .arg(limit / (qint64(1024) * 1024));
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
                Archive()->archive_set_error(handle, errno, "%s", std::strerror(errno));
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
    Archive()->archive_read_free(handle);
}

ArchiveReader::ArchiveReader(ArchiveLimits limits) : m_limits(limits)
{
}

ArchiveReader::~ArchiveReader() = default;

std::unique_ptr<ArchiveReader::Pass> ArchiveReader::OpenPass(QString* error)
{
    auto pass = std::make_unique<Pass>();
    pass->fd = m_file->Descriptor();
    ++m_passes;
    const std::optional<FileIdentity> identity = IdentityOf(pass->fd);
    pass->size = identity ? identity->size : 0;
    pass->block.resize(qsizetype(kBlockBytes));
    if (!Archive()) {
        SetError(error, CannotOpenMessage(m_path));
        return nullptr;
    }
    pass->reader.reset(Archive()->archive_read_new());
    archive* handle = pass->reader.get();
    if (!handle) {
        SetError(error,
                 QCoreApplication::translate("Documents", "Not enough memory to read %1.").arg(m_path));
        return nullptr;
    }
    // Only the archive kinds comic books come in; each reader does its own decompression.
    Archive()->archive_read_support_format_zip(handle);
    Archive()->archive_read_support_format_7zip(handle);
    Archive()->archive_read_support_format_rar(handle);
    Archive()->archive_read_support_format_rar5(handle);
    Archive()->archive_read_set_read_callback(handle, ArchivePassCallbacks::Read);
    Archive()->archive_read_set_skip_callback(handle, ArchivePassCallbacks::Skip);
    Archive()->archive_read_set_seek_callback(handle, ArchivePassCallbacks::Seek);
    Archive()->archive_read_set_callback_data(handle, pass.get());
    if (Archive()->archive_read_open1(handle) != ARCHIVE_OK) {
        SetError(
            error,
            QCoreApplication::translate("Documents", "%1 is not an archive that can be read.").arg(m_path));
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

DocumentFailure ArchiveReader::Open(const QString& path, QString* error)
{
    QString why;
    std::unique_ptr<OpenedFile> file = OpenedFile::Open(path, &why);
    if (!file) {
        m_file.reset();
        m_path = path;
        m_entries.clear();
        m_reading.reset();
        SetError(error, why);
        return DocumentFailure::CannotOpen;
    }
    return Open(std::move(file), error);
}

DocumentFailure ArchiveReader::Open(std::unique_ptr<OpenedFile> file, QString* error)
{
    m_reading.reset();
    m_file = std::move(file);
    m_path = m_file->Path();
    m_entries.clear();
    m_position = -1;
    m_unpacked = 0;
    m_rank.clear();
    m_kept.clear();
    m_keptBytes = 0;
    m_passes = 0;
    return List(error);
}

DocumentFailure ArchiveReader::List(QString* error)
{
    const std::unique_ptr<Pass> pass = OpenPass(error);
    if (!pass)
        return DocumentFailure::Damaged;
    archive* handle = pass->reader.get();
    for (;;) {
        archive_entry* entry = nullptr;
        const int result = Archive()->archive_read_next_header(handle, &entry);
        if (result == ARCHIVE_EOF)
            break;
        if (result < ARCHIVE_WARN) {
            // A 7z whose listing is itself encrypted cannot even be listed without the password.
            if (Archive()->archive_read_has_encrypted_entries(handle) > 0) {
                SetError(error, QStringLiteral("%1 is protected by a password; protected archives are not "
                                               "taken in.")
                                    .arg(m_path));
                return DocumentFailure::Protected;
            }
            SetError(error, m_entries.empty() ? QCoreApplication::translate(
                                                    "Documents", "%1 is not an archive that can be read.")
                                                    .arg(m_path)
                                              : QCoreApplication::translate("Documents", "%1 is damaged: %2")
                                                    .arg(m_path, ReaderError(handle)));
            return DocumentFailure::Damaged;
        }
        if (int(m_entries.size()) >= m_limits.entries) {
            SetError(error, QCoreApplication::translate("Documents",
                                                        "%1 holds more than %2 entries; it is not taken in.")
                                .arg(m_path)
                                .arg(m_limits.entries));
            return DocumentFailure::TooLarge;
        }
        ArchiveEntry listed;
        listed.name = EntryName(entry);
        listed.declaredSize =
            Archive()->archive_entry_size_is_set(entry) ? Archive()->archive_entry_size(entry) : -1;
        listed.ordinal = int(m_entries.size());
        listed.regularFile = Archive()->archive_entry_filetype(entry) == AE_IFREG;
        listed.folder = Archive()->archive_entry_filetype(entry) == AE_IFDIR;
        listed.encrypted = Archive()->archive_entry_is_encrypted(entry) != 0;
        m_entries.push_back(std::move(listed));
        // Skipping reads no more than the archive's own bytes for the entry.
        if (Archive()->archive_read_data_skip(handle) < ARCHIVE_WARN) {
            SetError(error, QCoreApplication::translate("Documents", "%1 is damaged: %2")
                                .arg(m_path, ReaderError(handle)));
            return DocumentFailure::Damaged;
        }
    }
    return Unchanged(error) ? DocumentFailure::None : DocumentFailure::Damaged;
}

void ArchiveReader::PlanReads(const std::vector<int>& ordinals)
{
    m_rank.assign(m_entries.size(), -1);
    for (size_t i = 0; i < ordinals.size(); ++i) {
        if (ordinals[i] >= 0 && ordinals[i] < int(m_entries.size()))
            m_rank[size_t(ordinals[i])] = int(i);
    }
}

DocumentFailure ArchiveReader::Read(int ordinal, QByteArray* bytes, QString* error)
{
    bytes->clear();
    if (ordinal < 0 || ordinal >= int(m_entries.size())) {
        SetError(error, QCoreApplication::translate("Documents", "%1 has no such entry.").arg(m_path));
        return DocumentFailure::Damaged;
    }
    const ArchiveEntry& wanted = m_entries[size_t(ordinal)];
    if (size_t(ordinal) < m_rank.size())
        m_rank[size_t(ordinal)] = -1; // its turn has come: never kept again
    if (const auto kept = m_kept.find(ordinal); kept != m_kept.end()) {
        m_keptBytes -= kept->second.bytes.size();
        *bytes = std::move(kept->second.bytes);
        const DocumentFailure result = kept->second.error;
        SetError(error, kept->second.message);
        m_kept.erase(kept);
        return result;
    }
    // Once past the total, every further read is refused at once rather than begun again.
    if (m_unpacked > m_limits.totalBytes) {
        SetError(error, TooLargeArchive(m_path, m_limits.totalBytes));
        return DocumentFailure::TooLarge;
    }
    if (wanted.encrypted) {
        SetError(error, QCoreApplication::translate("Documents", "%1 in %2 is protected by a password.")
                            .arg(wanted.name, m_path));
        return DocumentFailure::Protected;
    }
    if (wanted.declaredSize > m_limits.entryBytes) {
        SetError(error, TooLargeEntry(wanted.name, m_path, m_limits.entryBytes));
        return DocumentFailure::TooLarge;
    }
    if (!Unchanged(error)) {
        m_reading.reset();
        return DocumentFailure::Damaged;
    }
    if (!m_reading || m_position >= ordinal) {
        m_reading.reset();
        m_reading = OpenPass(error);
        m_position = -1;
        if (!m_reading)
            return DocumentFailure::Damaged;
    }
    while (m_position < ordinal) {
        archive_entry* entry = nullptr;
        if (Archive()->archive_read_next_header(m_reading->reader.get(), &entry) < ARCHIVE_WARN) {
            SetError(error, QCoreApplication::translate("Documents", "%1 is damaged: %2")
                                .arg(m_path, ReaderError(m_reading->reader.get())));
            m_reading.reset();
            return DocumentFailure::Damaged;
        }
        ++m_position;
        if (m_position == ordinal)
            break;
        KeepAhead();
        if (m_unpacked > m_limits.totalBytes) {
            m_reading.reset();
            SetError(error, TooLargeArchive(m_path, m_limits.totalBytes));
            return DocumentFailure::TooLarge;
        }
        if (!m_reading) {
            // An entry ahead was damaged, which may leave the reader unusable: start again.
            m_reading = OpenPass(error);
            m_position = -1;
            if (!m_reading)
                return DocumentFailure::Damaged;
        }
    }
    const DocumentFailure result = ReadData(wanted, bytes, error);
    if (result != DocumentFailure::None || !Unchanged(error)) {
        bytes->clear();
        m_reading.reset();
        return result != DocumentFailure::None ? result : DocumentFailure::Damaged;
    }
    return result;
}

DocumentFailure ArchiveReader::ReadData(const ArchiveEntry& wanted, QByteArray* bytes, QString* error)
{
    if (wanted.declaredSize > 0)
        bytes->reserve(qsizetype(wanted.declaredSize));
    char block[kBlockBytes];
    for (;;) {
        const la_ssize_t got = Archive()->archive_read_data(m_reading->reader.get(), block, sizeof block);
        if (got == 0)
            break;
        if (got < 0) {
            SetError(error, QCoreApplication::translate("Documents", "%1 in %2 is damaged: %3")
                                .arg(wanted.name, m_path, ReaderError(m_reading->reader.get())));
            bytes->clear();
            return DocumentFailure::Damaged;
        }
        m_unpacked += got;
        if (bytes->size() + got > m_limits.entryBytes || m_unpacked > m_limits.totalBytes) {
            const bool entry = bytes->size() + got > m_limits.entryBytes;
            SetError(error, entry ? TooLargeEntry(wanted.name, m_path, m_limits.entryBytes)
                                  : TooLargeArchive(m_path, m_limits.totalBytes));
            bytes->clear();
            bytes->squeeze();
            return DocumentFailure::TooLarge;
        }
        bytes->append(block, got);
    }
    return DocumentFailure::None;
}

void ArchiveReader::KeepAhead()
{
    const ArchiveEntry& entry = m_entries[size_t(m_position)];
    const int rank = size_t(m_position) < m_rank.size() ? m_rank[size_t(m_position)] : -1;
    // Encrypted or oversized entries are refused when their turn comes, without reading.
    if (rank < 0 || m_kept.count(m_position) || entry.encrypted || entry.declaredSize > m_limits.entryBytes ||
        !MakeRoom(std::max<qint64>(entry.declaredSize, 0), rank))
        return;
    Kept kept;
    kept.rank = rank;
    kept.error = ReadData(entry, &kept.bytes, &kept.message);
    if (kept.error != DocumentFailure::None) {
        // Its turn gets the failure; the pass may not go on past it.
        kept.bytes.clear();
        m_rank[size_t(m_position)] = -1;
        m_kept.emplace(m_position, std::move(kept));
        m_reading.reset();
        return;
    }
    if (!MakeRoom(kept.bytes.size(), rank))
        return; // claimed less than it held and does not fit: read again at its turn
    m_keptBytes += kept.bytes.size();
    m_kept.emplace(m_position, std::move(kept));
}

// Drops kept entries needed later than rank until bytes more fit; false when they cannot.
bool ArchiveReader::MakeRoom(qint64 bytes, int rank)
{
    while (m_keptBytes + bytes > m_limits.aheadBytes) {
        auto latest = m_kept.end();
        for (auto at = m_kept.begin(); at != m_kept.end(); ++at) {
            if (!at->second.bytes.isEmpty() &&
                (latest == m_kept.end() || at->second.rank > latest->second.rank))
                latest = at;
        }
        if (latest == m_kept.end() || latest->second.rank < rank)
            return false;
        m_keptBytes -= latest->second.bytes.size();
        m_kept.erase(latest);
    }
    return true;
}
