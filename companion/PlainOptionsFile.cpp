// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/PlainOptionsFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileio/UniqueFd.h"
#include "settings/ProcessingOptionsKeys.h"

namespace {

// The dialog's save is a few hundred bytes; a larger file is not one of ours to judge.
constexpr std::size_t kLargestPlainFile = 4096;

std::string_view TrimmedOfBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Control characters other than the tab (a carriage return among them) end lines or change
// the INI reader's reading in ways not judged here.
bool HasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7f;
    });
}

bool LeavesPicturesPlain(std::string_view key, std::string_view value)
{
    for (const PlainProcessingKey& known : kPlainProcessingKeys) {
        if (key != known.key)
            continue;
        return !value.empty() &&
               std::find(known.values.begin(), known.values.end(), value) != known.values.end();
    }
    return false;
}

} // namespace

bool OptionsTextLeavesPicturesPlain(std::string_view text)
{
    // An empty file gives the defaults without a note; one with bytes but no key is "damaged".
    if (text.empty())
        return true;
    if (HasControlCharacter(text))
        return false;
    bool inGroup = false;
    int keys = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = TrimmedOfBlanks(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            if (inGroup || line.back() != ']' || line.substr(1, line.size() - 2) != kProcessingGroup)
                return false;
            inGroup = true;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos ||
            !LeavesPicturesPlain(TrimmedOfBlanks(line.substr(0, equals)),
                                 TrimmedOfBlanks(line.substr(equals + 1))))
            return false;
        ++keys;
    }
    return keys > 0;
}

bool OptionsFileLeavesPicturesPlain(const char* path)
{
    // Not following a link keeps a dangling one (which the full program notes) from looking absent.
    const UniqueFd file(::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0)
        return errno == ENOENT;
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        std::size_t(info.st_size) > kLargestPlainFile)
        return false;
    char bytes[kLargestPlainFile + 1];
    std::size_t size = 0;
    for (;;) {
        const ssize_t got = ::read(file.Get(), bytes + size, sizeof bytes - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        size += std::size_t(got);
        if (size > kLargestPlainFile)
            return false;
    }
    return OptionsTextLeavesPicturesPlain(std::string_view(bytes, size));
}
