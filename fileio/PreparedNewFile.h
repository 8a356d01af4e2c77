// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The never-replace write (NewFileWrite.h) in its two steps, for writers that make many files
// at once but must give them their names in an order of their own (the batch intake's pages):
// Prepare writes the bytes to a new hidden file in the folder and waits until they are on the
// disk, the slow part, on any thread; Publish then gives the file its name, with the promise and
// the results of WriteNewFile. The hidden file stays open under an exclusive flock for as long as
// the object holds it, so that no cleanup (RemoveStaleTemporaries, in this run or another) takes
// it for a leftover however long it waits for its name. A prepared file that is never published is
// removed when its object goes; a killed run's leftovers have the hidden names
// RemoveStaleTemporaries removes.

#include <QByteArray>
#include <QString>

#include "fileio/NewFileWrite.h"
#include "fileio/UniqueFd.h"

class PreparedNewFile {
public:
    PreparedNewFile() = default;
    PreparedNewFile(PreparedNewFile&& other) noexcept;
    PreparedNewFile& operator=(PreparedNewFile&& other) noexcept;
    PreparedNewFile(const PreparedNewFile&) = delete;
    PreparedNewFile& operator=(const PreparedNewFile&) = delete;
    ~PreparedNewFile();

    // The bytes in a new hidden file of folder, named after name (TemporaryName.h), on the disk.
    // IsReady() false and reason set to what the system said (SystemErrorText) when that failed;
    // nothing is left then.
    static PreparedNewFile Prepare(const QString& folder, const QString& name, const QByteArray& bytes,
                                   QString* reason = nullptr);
    bool IsReady() const { return !m_temporary.isEmpty(); }

    // Gives the file the name path (in the same folder): Written, and the object is empty;
    // NameTaken, and the file stays prepared for another name; Failed, and it is removed.
    NewFileWrite Publish(const QString& path, QString* error = nullptr);

private:
    void Remove();

    QByteArray m_temporary; // encoded path of the hidden file; empty when none
    UniqueFd m_held;        // the hidden file, open and locked while it is ours
};
