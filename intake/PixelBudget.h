// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PixelBudget: one bound on the decoded pictures a batch holds at once, whatever the number of
// workers, documents and pages being made.
//
// Before a picture is decoded its pixels are reserved (their size as the file's header claims,
// four bytes a pixel, or a guess where nothing can be read first); the reservation is held until
// the picture has been made a page. A reservation that does not fit waits, with two exceptions
// that keep the batch moving: the item whose pages are being written (the head) may always have
// one picture in flight, and any reservation is granted when nothing else is in flight. So the
// pixels held stay within the budget, or one picture when a single one is larger.
//
// Thread-safe. A ticket releases its reservation when it goes.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class PixelBudget;

class PixelTicket {
public:
    PixelTicket() = default;
    ~PixelTicket() { Release(); }
    PixelTicket(PixelTicket&& other) noexcept;
    PixelTicket& operator=(PixelTicket&& other) noexcept;
    PixelTicket(const PixelTicket&) = delete;
    PixelTicket& operator=(const PixelTicket&) = delete;

    // Makes the reservation bytes (the decoded picture's real size, once known): a picture larger
    // than it claimed is counted as it is, without waiting.
    void Resize(qint64 bytes);
    void Release();

private:
    friend class PixelBudget;
    PixelTicket(PixelBudget* budget, int item, qint64 bytes) : m_budget(budget), m_item(item), m_bytes(bytes)
    {
    }

    PixelBudget* m_budget = nullptr;
    int m_item = 0;
    qint64 m_bytes = 0;
};

class PixelBudget {
public:
    // items: how many items the batch has (reservations are counted per item).
    PixelBudget(qint64 bytes, int items);

    // Waits until bytes for item fit (see above) or stop says to stop (asked now and then); an
    // empty ticket when stopped.
    PixelTicket Reserve(int item, qint64 bytes, const std::function<bool()>& stop);
    // The item whose pages are being written now.
    void SetHead(int item);
    // The most bytes reserved at once so far.
    qint64 Peak() const;

private:
    friend class PixelTicket;
    void Change(int item, qint64 delta);

    const qint64 m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<qint64> m_perItem;
    qint64 m_inFlight = 0;
    qint64 m_peak = 0;
    int m_head = 0;
};

// What decoding a picture file's bytes (or the file at path) takes, from its header: width x
// height x 4 bytes; guess when the header says nothing.
qint64 DecodedBytesOf(const QByteArray& bytes, qint64 guess);
qint64 DecodedBytesOfFile(const QString& path, qint64 guess);
// What making a page straight from the file at path holds (EncodePictureFile, PagePipeline.h):
// for a JPEG streamed from its decoder the file's bytes and a few rows, not the whole picture;
// otherwise as DecodedBytesOfFile.
qint64 PageBytesOfFile(const QString& path, qint64 guess);

// The budget of a batch when none is given: room for one picture at the decode limit.
inline constexpr qint64 kDefaultPixelBudget = qint64(512) << 20;
// The guess for a page whose size cannot be read before it is made (a PDF page, a HEIF photo).
inline constexpr qint64 kUnknownPictureBytes = qint64(32) << 20;
