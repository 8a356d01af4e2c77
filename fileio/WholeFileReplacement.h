// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WholeFileReplacement: the replace-whole write. The new content goes to a temporary file beside
// the path (QSaveFile) and is renamed over the old file only once all of it is written and
// flushed; a failure at any point leaves the old file as it was and removes the temporary one.
// Never falls back to writing the file in place.
//
// Qt 6.4's QSaveFile::commit() does not notice a failed flush of its own last buffered bytes (a
// full disk) and would then rename a cut-off file over the old one: Commit() flushes first and
// checks it. That work-around lives here and nowhere else.
//
// Results, not exceptions: Open, Write and Commit return false on failure and Reason() gives the
// system's sentence; the caller builds its own message around it.

#include <QByteArray>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

class WholeFileReplacement {
public:
    explicit WholeFileReplacement(const QString& path);
    WholeFileReplacement(const WholeFileReplacement&) = delete;
    WholeFileReplacement& operator=(const WholeFileReplacement&) = delete;
    // Without a successful Commit, the old file stays and the temporary one goes.
    ~WholeFileReplacement() = default;

    bool Open();
    // The temporary file, for writers that stream (QImageWriter).
    QIODevice& Device() { return m_file; }
    // Writes all of bytes; false on a short write.
    bool Write(const QByteArray& bytes);
    // Flushes, checks, and renames over the old file.
    bool Commit();
    // Abandons the write (a streaming writer failed); the old file stays.
    void Cancel();

    // The reason of the last failure, as the system gave it.
    QString Reason() const { return m_reason; }

private:
    bool Fail();

    QSaveFile m_file;
    QString m_reason;
};

// The whole of bytes at path by WholeFileReplacement. false, with the system's reason, when
// nothing was replaced.
bool ReplaceFileWhole(const QString& path, const QByteArray& bytes, QString* reason = nullptr);
