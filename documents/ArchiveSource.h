// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ArchiveSource: the pictures of a comic or picture archive (.cbz, .zip, .cbr, .rar, .cb7,
// .7z), one page each, in natural name order (p2 before p10, folders in order).
//
// A picture entry is a regular file whose name ends in a picture suffix and that is not hidden
// (no part of its name starts with "." and none is "__MACOSX"); every other file is skipped and
// named in Skipped(). Each picture is read into memory and decoded there, with the converter's
// size limits, and then takes the picture rule; margins are never trimmed. An archive whose
// pictures claim more than the limits, or that protects them with a password, is refused when it
// is opened, before any page is made. Pages may be asked for from several threads: reading the
// archive is taken in turn, decoding is not.

#include <QString>
#include <mutex>

#include "documents/ArchiveReader.h"
#include "documents/DocumentOpening.h"

class ArchiveSource final : public DocumentSource {
public:
    static DocumentOpening Open(const QString& path, const DocumentOptions& options,
                                ArchiveLimits limits = {});

    int PageCount() const override { return int(m_pages.size()); }
    QString PageName(int index) const override;
    DocumentPage LoadPage(int index, const StopRequest& stop) override;
    Fetched Fetch(int index, const StopRequest& stop) override;
    DocumentPage Finish(int index, Fetched fetched, const StopRequest& stop) override;
    QStringList Skipped() const override { return m_skipped; }
    // Passes begun over the archive so far, its listing included.
    int ArchivePasses() const { return m_reader.Passes(); }

private:
    ArchiveSource(QString path, ArchiveLimits limits);

    QString m_path;
    std::mutex m_readLock;
    ArchiveReader m_reader;
    std::vector<ArchiveEntry> m_pages; // the picture entries taken, in page order
    QStringList m_skipped;
};

// True when name (an archive entry's) ends in a suffix of a picture format that is read.
bool HasPictureSuffix(const QString& name);
