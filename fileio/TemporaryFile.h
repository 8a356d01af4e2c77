// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TemporaryFile: a hand-over file of ours in a folder, made new for one use and removed after it.
//
// The name is prefix + "." + 16 hexadecimal digits + suffix ("~txt.3f9a0c1e5b7d2468.png"): no
// other run uses it at the same moment, so two runs working in one folder never share a file.
// The file is created new (O_EXCL: a link, a pipe or any file already standing at the name is
// never opened or followed), readable and writable by the owner only. While it is open it holds an
// exclusive flock, which marks it as in use for RemoveStaleTemporaries. It is removed when the
// object goes, on every way out, unless its name has come to stand for another file meanwhile.
//
// Results, not exceptions: IsOpen() is false when creation failed, and error says why.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

#include "fileio/UniqueFd.h"

class TemporaryFile {
public:
    TemporaryFile() = default;
    // Makes the file in folder; see IsOpen() and error.
    TemporaryFile(const QString& folder, QStringView prefix, QStringView suffix, QString* error = nullptr);
    ~TemporaryFile();
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&& other) noexcept;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsOpen() const { return m_file.IsOpen(); }
    // The file's full path; empty when it was not made.
    const QString& Path() const { return m_path; }

    // Makes bytes the file's whole content (from the start, cut to their length). False, with a
    // sentence naming the file and the system's reason, when they could not be written.
    bool Replace(const QByteArray& bytes, QString* error = nullptr);

    // Removes the file now (when it is still ours) and closes it.
    void Remove();

private:
    UniqueFd m_file;
    QString m_path;
};

// Locks fd, a file this run has just made with O_EXCL, exclusively for as long as it stays open,
// and checks that it is still in its folder: false when a cleanup took it for a leftover in the
// moment before the lock was ours (the caller makes another). Every temporary of ours holds this
// lock while it lives; RemoveStaleTemporaries removes only unlocked ones.
bool HoldNewFile(int fd);

// The names of one kind of hand-over file that a caller makes with TemporaryFile: prefix + "." +
// 16 hexadecimal digits + suffix.
struct TemporaryKind {
    QString prefix;
    QString suffix;
};

// Removes what runs of ours that ended early left in folder: hand-over files made by
// TemporaryFile of the kinds the caller names (exactly those: another program's "~name.<hex>.ext"
// is never taken), the hidden files of writes that never finished (".<name>.<8 hex>.part",
// TemporaryName.h) whose final name matches unfinishedNames (a regular expression; none when
// empty), and the exact names in olderNames. Only regular files are removed,
// only when no live run holds them (no flock) and when untouched for a minute (a file being made
// has no lock yet for a moment). Links, folders and anything else stay. Returns the number of
// files removed.
int RemoveStaleTemporaries(const QString& folder, const std::vector<TemporaryKind>& handOvers = {},
                           const QStringList& olderNames = {}, const QString& unfinishedNames = {});
