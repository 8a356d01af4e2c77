// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a source the user named after OpenSourceFile has opened it: through its descriptor
// only, never its path again, so a file renamed over the path meanwhile changes nothing.
//
// FileIdentity tells a file rewritten in place since it was opened (its size or modification
// time differ; not its change time, which a rename or removal of the name moves too): a reader that takes
// parts of the file at different times compares it before and after each part and refuses what changed, so it
// never mixes two files' contents. PositionalFileDevice reads with pread, so any number of them may read one
// descriptor from several threads at once. ReadWholeSource takes the whole file into memory, within a limit.
//
// Results, not exceptions: error gets one sentence naming the path and the system's reason.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <optional>

struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the open file fd; nullopt when fstat fails.
std::optional<FileIdentity> IdentityOf(int fd);

// The sentence for a source found changed while it was being read.
QString ChangedWhileReadMessage(const QString& path);

// A read-only, random-access QIODevice over a descriptor it does not own (which must outlive it),
// of the size the file had when the device was made. While interrupted() (when set) answers
// true, every read fails: a reader that cannot be stopped otherwise then runs out of input.
class PositionalFileDevice final : public QIODevice {
public:
    explicit PositionalFileDevice(int fd);

    std::function<bool()> interrupted;

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int m_fd;
    qint64 m_size = 0;
};

enum class WholeSourceRead {
    Read,
    TooLarge, // more than maxBytes
    Failed,   // the system refused a read
    Changed,  // the file changed while it was read
};

// Reads all of the open file fd (from its start, whatever its offset) into bytes.
WholeSourceRead ReadWholeSource(int fd, const QString& path, qint64 maxBytes, QByteArray* bytes,
                                QString* error = nullptr);
