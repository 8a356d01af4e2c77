// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SendFit: whether the pages of a send fit in the device's free space, known before anything is
// copied.
//
// Each page takes its size rounded up to the volume's allocation unit (a FAT cluster). A page
// whose name IMPORT already holds may replace that file: it needs only what it adds beyond the
// old file's room. One more page's room is kept free for the temporary that a replacement writes
// beside the old file before it takes its name. Pages count in send order: `fitting` is how many
// of the first pages fit.

#include <QString>
#include <QStringList>
#include <QtGlobal>

struct SendFit {
    bool measured = false; // the volume answered; when false nothing below is known
    int pages = 0;         // the pages of the send
    int fitting = 0;       // how many of them, in order, fit
    qint64 needed = 0;     // bytes the whole send takes on the volume
    qint64 available = 0;  // bytes free for this process on the volume

    bool Fits() const { return !measured || fitting == pages; }
};

// Measures the send of pages (names in workFolder, in send order) into importFolder.
SendFit MeasureSendFit(const QString& workFolder, const QStringList& pages, const QString& importFolder);

// The free bytes for this process on the volume that holds path; -1 when it cannot be asked.
qint64 AvailableBytes(const QString& path);
