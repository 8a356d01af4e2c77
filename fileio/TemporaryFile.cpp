// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/TemporaryFile.h"

#include "fileio/ErrorText.h"
#include "i18n/SystemErrorText.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A file nobody has written to for this long, and that no run holds, is a leftover.
constexpr std::time_t kStaleAfterSeconds = 60;

bool WriteAllAt(int fd, const char* data, qsizetype size)
{
    off_t offset = 0;
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(size), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
        offset += written;
    }
    return true;
}

bool SameFile(const struct stat& left, const struct stat& right)
{
    return left.st_dev == right.st_dev && left.st_ino == right.st_ino;
}

// The names TemporaryFile gives the kinds of hand-over file in kinds, and no others.
QRegularExpression HandOverNames(const std::vector<TemporaryKind>& kinds)
{
    QStringList names;
    for (const TemporaryKind& kind : kinds) {
        names.append(QRegularExpression::escape(kind.prefix) + QStringLiteral("\\.[0-9a-f]{16}") +
                     QRegularExpression::escape(kind.suffix));
    }
    return QRegularExpression(QStringLiteral("^(?:%1)$").arg(names.join(u'|')));
}

// The hidden file of an unfinished write (TemporaryName.h) whose final name matches finalNames.
QRegularExpression UnfinishedNames(const QString& finalNames)
{
    return QRegularExpression(QStringLiteral("^\\.(?:%1)\\.[0-9a-f]{8}\\.part$").arg(finalNames));
}

// Removes name from the folder when it is a regular file that no one holds and no one has
// touched for a while. The file is opened (without following a link or blocking) so that the
// lock can be tried and so that the entry removed is the file examined.
bool RemoveWhenStale(int folder, const char* name)
{
    const UniqueFd file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.IsOpen())
        return false;
    const int fd = file.Get();
    bool removed = false;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        std::time(nullptr) - opened.st_mtime >= kStaleAfterSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        struct stat named {};
        if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named))
            removed = ::unlinkat(folder, name, 0) == 0;
    }
    return removed;
}

} // namespace

bool HoldNewFile(int fd)
{
    // A cleanup holds the lock only while it looks at the file, so this waits a moment at most.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    struct stat held {};
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0;
}

TemporaryFile::TemporaryFile(const QString& folder, QStringView prefix, QStringView suffix, QString* error)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = QStringLiteral("%1/%2.%3%4")
                                 .arg(folder, prefix)
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))
                                 .arg(suffix);
        UniqueFd file(::open(QFile::encodeName(path).constData(),
                             O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
        if (!file.IsOpen()) {
            if (errno == EEXIST)
                continue;
            SetError(error, QCoreApplication::translate("Files", "Cannot make %1: %2.")
                                .arg(path, SystemErrorText(errno)));
            return;
        }
        if (!HoldNewFile(file.Get()))
            continue;
        m_file = std::move(file);
        m_path = path;
        return;
    }
    SetError(error, QCoreApplication::translate(
                        "Files", "Cannot make a temporary file in %1: every name tried was taken.")
                        .arg(folder));
}

TemporaryFile::~TemporaryFile()
{
    Remove();
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : m_file(std::move(other.m_file)), m_path(std::exchange(other.m_path, QString()))
{
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept
{
    if (this != &other) {
        Remove();
        m_file = std::move(other.m_file);
        m_path = std::exchange(other.m_path, QString());
    }
    return *this;
}

bool TemporaryFile::Replace(const QByteArray& bytes, QString* error)
{
    if (!m_file.IsOpen()) {
        SetError(error, QCoreApplication::translate("Files", "The temporary file was not made."));
        return false;
    }
    // Emptied first, so that a full disk has the old content's room for the new one.
    if (::ftruncate(m_file.Get(), 0) != 0 || !WriteAllAt(m_file.Get(), bytes.constData(), bytes.size())) {
        SetError(error, CannotWriteMessage(m_path, SystemErrorText(errno)));
        return false;
    }
    return true;
}

void TemporaryFile::Remove()
{
    if (!m_file.IsOpen())
        return;
    const QByteArray name = QFile::encodeName(m_path);
    struct stat ours {};
    struct stat named {};
    // Someone with access to the folder may have put something else under the name; that stays.
    if (::fstat(m_file.Get(), &ours) == 0 && ::lstat(name.constData(), &named) == 0 && SameFile(ours, named))
        ::unlink(name.constData());
    m_file.Reset();
    m_path.clear();
}

int RemoveStaleTemporaries(const QString& folder, const std::vector<TemporaryKind>& handOvers,
                           const QStringList& olderNames, const QString& unfinishedNames)
{
    const QRegularExpression handOverName = HandOverNames(handOvers);
    const QRegularExpression unfinishedName = UnfinishedNames(unfinishedNames);
    // The first characters our names can have: the hidden files', the kinds' and the older names'.
    QString firsts = QStringLiteral(".");
    for (const TemporaryKind& kind : handOvers) {
        if (!kind.prefix.isEmpty())
            firsts += kind.prefix.front();
    }
    for (const QString& older : olderNames) {
        if (!older.isEmpty())
            firsts += older.front();
    }
    const int directory = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return 0;
    DIR* entries = ::fdopendir(directory);
    if (!entries) {
        ::close(directory);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(entries)) {
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        // Most entries are pages: passed over before any pattern is tried.
        if (name.isEmpty() || !firsts.contains(name.front()))
            continue;
        const bool ours = (!unfinishedNames.isEmpty() && unfinishedName.match(name).hasMatch()) ||
                          (!handOvers.empty() && handOverName.match(name).hasMatch());
        if (!ours && !olderNames.contains(name))
            continue;
        if (RemoveWhenStale(::dirfd(entries), entry->d_name))
            ++removed;
    }
    ::closedir(entries);
    return removed;
}
