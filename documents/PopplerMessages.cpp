// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/PopplerMessages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <poppler-qt6.h>
#include <unistd.h>

namespace {

thread_local PopplerMessages* t_current = nullptr;

// The lines poppler's allocator prints itself when a size is beyond what it will hold.
constexpr const char* kPopplerOwnLines[] = {"Bogus memory allocation size\n", "Out of memory\n"};

void TakePopplerMessage(const QString& message, const QVariant&)
{
    if (t_current)
        t_current->Take(message);
}

bool IsPopplerOwnLine(const char* data, size_t size)
{
    for (const char* line : kPopplerOwnLines) {
        if (size == std::strlen(line) && std::memcmp(data, line, size) == 0)
            return true;
    }
    return false;
}

// The stderr stream once poppler is quiet: poppler's own lines are taken, the rest is written
// to the descriptor as it comes (unbuffered, so nothing waits for an exit that may not come).
ssize_t WriteToStandardError(void*, const char* data, size_t size)
{
    if (IsPopplerOwnLine(data, size)) {
        if (t_current)
            t_current->Take(QString::fromLatin1(data, qsizetype(size)).trimmed());
        return ssize_t(size);
    }
    size_t written = 0;
    while (written < size) {
        const ssize_t got = ::write(STDERR_FILENO, data + written, size - written);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return written > 0 ? ssize_t(written) : -1;
        written += size_t(got);
    }
    return ssize_t(size);
}

// Poppler's messages come as text only; the kind of picture is told by the names it uses.
QString PictureFaultOf(const QString& message)
{
    if (message.contains(QLatin1String("Bogus memory allocation")) ||
        message.contains(QLatin1String("Out of memory")))
        return QStringLiteral("a picture on it is too large to draw");
    if (message.contains(QLatin1String("JPX")))
        return QStringLiteral("a JPEG 2000 picture on it is damaged");
    if (message.contains(QLatin1String("JBIG2")))
        return QStringLiteral("a JBIG2 picture on it is damaged");
    if (message.contains(QLatin1String("CCITT")))
        return QStringLiteral("a fax-coded picture on it is damaged");
    if (message.contains(QLatin1String("DCT")) || message.contains(QLatin1String("JPEG")))
        return QStringLiteral("a JPEG picture on it is damaged");
    return {};
}

} // namespace

void QuietPoppler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Poppler::setDebugErrorFunction(TakePopplerMessage, QVariant());
        cookie_io_functions_t functions{};
        functions.write = WriteToStandardError;
        if (FILE* filtered = fopencookie(nullptr, "w", functions)) {
            std::setvbuf(filtered, nullptr, _IONBF, 0);
            std::fflush(stderr);
            // glibc's stderr is a variable that may be set; the old stream stays open for anyone
            // who still holds it.
            stderr = filtered;
        }
    });
}

PopplerMessages::PopplerMessages() : m_outer(t_current)
{
    t_current = this;
}

PopplerMessages::~PopplerMessages()
{
    t_current = m_outer;
}

void PopplerMessages::Take(const QString& message)
{
    if (m_pictureFault.isEmpty())
        m_pictureFault = PictureFaultOf(message);
}
