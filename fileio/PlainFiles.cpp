// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/PlainFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The descriptor, closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool WriteWhole(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

// The permissions the replaced file's own give the new one, as Qt reads and sets them: the
// owner's bits as stored or as this user may use the file (so the super-user's are all that
// access() grants), the group's and others' as stored.
mode_t KeptPermissions(const char* path, const struct stat& existing)
{
    mode_t mode = existing.st_mode & 0777;
    if (::access(path, R_OK) == 0)
        mode |= S_IRUSR;
    if (::access(path, W_OK) == 0)
        mode |= S_IWUSR;
    if (::access(path, X_OK) == 0)
        mode |= S_IXUSR;
    return mode;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A name beside path for the new file until it goes over the old one: path, a dot and six
// random letters or digits.
std::string NameBeside(const std::string& path)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
        return {};
    std::string name = path + '.';
    for (const unsigned char value : random)
        name += kLetters[value % (sizeof kLetters - 1)];
    return name;
}

} // namespace

bool ReadRegularFile(const char* path, std::vector<unsigned char>& contents)
{
    // Looked at before opening: opening some devices does something already.
    struct stat named {};
    if (::stat(path, &named) != 0 || !S_ISREG(named.st_mode))
        return false;
    const Descriptor fd(::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size <= 0)
        return false;
    contents.resize(std::size_t(opened.st_size));
    std::size_t have = 0;
    while (have < contents.size()) {
        const ssize_t got = ::read(fd.Get(), contents.data() + have, contents.size() - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break; // cut short meanwhile: the decoder finds it damaged
        have += std::size_t(got);
    }
    contents.resize(have);
    return have > 0;
}

bool ReplaceFileQuietly(const char* path, const char* data, std::size_t size)
{
    const std::string target(path);
    struct stat existing {};
    const bool exists = ::lstat(path, &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || ::access(path, W_OK) != 0))
        return false;
    if (!exists && errno != ENOENT)
        return false;
    // Unreadable to others until its permissions are set, when an old file has them.
    const Descriptor fd(
        ::open(FolderOf(target).c_str(), O_RDWR | O_CLOEXEC | O_TMPFILE, exists ? 0600 : 0666));
    if (fd.Get() < 0)
        return false;
    if (exists && ::fchmod(fd.Get(), KeptPermissions(path, existing)) != 0)
        return false;
    if (!WriteWhole(fd.Get(), data, size) || ::fdatasync(fd.Get()) != 0)
        return false;
    const std::string self = "/proc/self/fd/" + std::to_string(fd.Get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string beside = NameBeside(target);
        if (beside.empty())
            return false;
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, beside.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (::rename(beside.c_str(), path) == 0)
            return true;
        ::unlink(beside.c_str());
        return false;
    }
    return false;
}
