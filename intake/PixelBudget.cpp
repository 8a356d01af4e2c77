// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/PixelBudget.h"

#include <QBuffer>
#include <QImageReader>
#include <chrono>
#include <utility>

#include "convert/PageCanvas.h"
#include "fileio/SourceFile.h"
#include "imaging/PictureSniffing.h"

namespace {

// How often a waiting reservation asks whether to stop.
constexpr auto kStopPoll = std::chrono::milliseconds(20);
// Bytes of a file's beginning that hold the size for every format we read.
constexpr qint64 kHeaderBytes = qint64{64} * 1024;

// A side of zero or less, such as the -1 x -1 of an invalid QSize, gives the guess. The product is
// taken in 64 bits: 50000 x 50000 x 4 is 10,000,000,000, too much for an int.
qint64 BytesOfSize(qint64 width, qint64 height, qint64 guess)
{
    return width > 0 && height > 0 ? width * height * 4 : guess;
}

// The size Qt's plugin reads from the header; a drawing is left to the guess (its size may
// need fonts to be known, and it is drawn at the page's size anyway).
qint64 SizeFromReader(QIODevice* device, qint64 guess)
{
    QImageReader reader(device);
    const QByteArray format = reader.format();
    if (format.isEmpty() || format.startsWith("svg"))
        return guess;
    const QSize size = reader.size();
    return BytesOfSize(size.width(), size.height(), guess);
}

// The decoded size the file's head claims, else what Qt's plugin reads from file.
qint64 DecodedBytesOfHead(QIODevice& file, const QByteArray& head, qint64 guess)
{
    int width = 0;
    int height = 0;
    if (HeaderSize(reinterpret_cast<const uchar*>(head.constData()), size_t(head.size()), width, height))
        return BytesOfSize(width, height, guess);
    // The head was copied or peeked, not read, so file still stands at its beginning for the
    // reader.
    return SizeFromReader(&file, guess);
}

} // namespace

// The ticket moved from is left without a budget and with 0 bytes, so its destructor gives nothing
// back and the reservation is released once.
PixelTicket::PixelTicket(PixelTicket&& other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr)), m_item(other.m_item),
      m_bytes(std::exchange(other.m_bytes, 0))
{
}

PixelTicket& PixelTicket::operator=(PixelTicket&& other) noexcept
{
    if (this != &other) {
        // The reservation held so far is given back first; overwritten, it would stay counted in
        // the budget for good.
        Release();
        m_budget = std::exchange(other.m_budget, nullptr);
        m_item = other.m_item;
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

void PixelTicket::Resize(qint64 bytes)
{
    // Only the difference is booked: a ticket of 100 resized to 130 adds 30, one resized to 60
    // gives 40 back.
    if (m_budget)
        m_budget->Change(m_item, bytes - m_bytes);
    m_bytes = bytes;
}

void PixelTicket::Release()
{
    if (m_budget)
        m_budget->Change(m_item, -m_bytes);
    // Without a budget a second Release, or the destructor after it, changes nothing.
    m_budget = nullptr;
    m_bytes = 0;
}

// At least one slot is made even for a count of 0, since Reserve and Change index m_perItem with
// item unchecked: item must be below the count given here.
PixelBudget::PixelBudget(qint64 bytes, int items) : m_limit(bytes), m_perItem(size_t(std::max(items, 1)), 0)
{
}

PixelTicket PixelBudget::Reserve(int item, qint64 bytes, const std::function<bool()>& stop)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        const bool fits = m_inFlight + bytes <= m_limit;
        const bool headsFirst = item == m_head && m_perItem[size_t(item)] == 0;
        // With a limit of 100 and 80 in flight, a request for 30 waits, as 110 does not fit. The
        // head with nothing of its own in flight gets it at once, and 110 are then held.
        if (fits || headsFirst || m_inFlight == 0)
            break;
        // stop is the caller's code, so it runs without the lock: other threads can reserve and
        // release meanwhile.
        lock.unlock();
        const bool stopping = stop && stop();
        lock.lock();
        if (stopping)
            return {};
        // A change made while stop ran has already notified and would be missed here; the time
        // limit makes the loop look again regardless.
        m_changed.wait_for(lock, kStopPoll);
    }
    m_perItem[size_t(item)] += bytes;
    m_inFlight += bytes;
    m_peak = std::max(m_peak, m_inFlight);
    return PixelTicket(this, item, bytes);
}

void PixelBudget::SetHead(int item)
{
    {
        const std::lock_guard lock(m_mutex);
        m_head = item;
    }
    // All are woken because the waiters stand for different items, and only those of the new head
    // may now pass.
    m_changed.notify_all();
}

qint64 PixelBudget::Peak() const
{
    const std::lock_guard lock(m_mutex);
    return m_peak;
}

// Books growth and release alike and never waits, so a Resize can take the total above the limit;
// later reservations then wait until it has fallen.
void PixelBudget::Change(int item, qint64 delta)
{
    {
        const std::lock_guard lock(m_mutex);
        m_perItem[size_t(item)] += delta;
        m_inFlight += delta;
        m_peak = std::max(m_peak, m_inFlight);
    }
    m_changed.notify_all();
}

qint64 DecodedBytesOf(const QByteArray& bytes, qint64 guess)
{
    QByteArray copy = bytes; // shared; QBuffer wants a non-const array
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return guess;
    // Only the search for the size in the header is held to the first 64 KiB; the buffer given
    // along with them covers all the bytes.
    return DecodedBytesOfHead(buffer, bytes.left(kHeaderBytes), guess);
}

qint64 DecodedBytesOfFile(const QString& path, qint64 guess)
{
    SourceFile file;
    if (OpenSourceFile(path, file) != SourceOpen::Opened)
        return guess;
    return DecodedBytesOfHead(file, file.peek(kHeaderBytes), guess);
}

qint64 PageBytesOfFile(const QString& path, qint64 guess)
{
    SourceFile file;
    if (OpenSourceFile(path, file) != SourceOpen::Opened)
        return guess;
    const QByteArray head = file.peek(kHeaderBytes);
    const std::optional<qint64> streamed =
        StreamedCanvasBytes(reinterpret_cast<const uchar*>(head.constData()), std::size_t(head.size()));
    if (streamed)
        return file.size() + *streamed;
    return DecodedBytesOfHead(file, head, guess);
}
