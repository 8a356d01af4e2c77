// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "fileio/SourceFile.h"

namespace {

// Checks that OpenSourceFile opens regular files, directly or through a link, and answers the
// other kinds with a result and a sentence of their own. Kind says what is to stand at the path;
// the table-driven test builds it in a temporary folder, opens it with a limit of 4 MB and
// compares the outcome with its SourceCase row. Two plain tests add a name holding replacement
// characters and an empty path.
enum class Kind { Regular, Missing, Folder, Fifo, Socket, LinkToDevice, LinkToRegular, Large };

// One row: what to build, and the result and sentence it must give. label ends up in the test's
// name, so it must be unique and hold only letters, digits or underscores.
struct SourceCase {
    const char* label;
    Kind kind;
    SourceOpen result;
    const char* sentence; // part of the error sentence; empty when opened
};

// gtest finds this by argument-dependent lookup and prints the label for a failing row instead of
// the raw bytes of the struct.
void PrintTo(const SourceCase& c, std::ostream* out)
{
    *out << c.label;
}

class OpenSourceFileTest : public ::testing::TestWithParam<SourceCase> {};

// Every case finishes at once: a pipe without a writer or a device is never opened to be read.
TEST_P(OpenSourceFileTest, OnlyRegularFilesOpen)
{
    const SourceCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("source.png");
    const QByteArray name = QFile::encodeName(path);
    // Source of the copy and target of the link; its 8 bytes are the size and content expected in
    // both cases that open.
    const QString regular = dir.filePath("regular");
    {
        QFile file(regular);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("12345678");
    }
    // Stays -1 for all kinds but the socket, whose descriptor is closed once the open has been
    // tried.
    int listener = -1;
    switch (c.kind) {
    case Kind::Regular:
        ASSERT_TRUE(QFile::copy(regular, path));
        break;
    case Kind::Missing:
        break;
    case Kind::Folder:
        ASSERT_TRUE(QDir().mkdir(path));
        break;
    case Kind::Fifo:
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        break;
    case Kind::Socket: {
        listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path is a fixed array. The strict comparison leaves room for the closing zero, which
        // address{} has already put there.
        ASSERT_LT(name.size(), qsizetype(sizeof address.sun_path));
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        // bind() is what creates the socket's entry at the path; it needs no listen() for that.
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        break;
    }
    case Kind::LinkToDevice:
        // /dev/zero has no end, so a reader that followed the link without looking at the type
        // would never finish.
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case Kind::LinkToRegular:
        ASSERT_TRUE(QFile::link(regular, path));
        break;
    case Kind::Large: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 4194305 bytes, one more than the limit passed below: the smallest size that must be
        // refused.
        ASSERT_TRUE(file.resize(4 * 1024 * 1024 + 1)); // sparse
        break;
    }
    }

    SourceFile file;
    QString error;
    // No file has this size, so finding 8 later shows that the call filled it in.
    qint64 size = -1;
    EXPECT_EQ(OpenSourceFile(path, file, qint64(4) * 1024 * 1024, &error, &size), c.result);
    if (listener >= 0)
        ::close(listener);
    if (c.result == SourceOpen::Opened) {
        EXPECT_TRUE(file.isOpen());
        // For LinkToRegular this is the link's own path, not that of its target.
        EXPECT_EQ(file.fileName(), path); // the suffix still tells readers the format
        EXPECT_EQ(size, 8);
        EXPECT_EQ(file.readAll(), "12345678");
        EXPECT_TRUE(error.isEmpty());
    } else {
        EXPECT_FALSE(file.isOpen());
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.sentence))) << error.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OpenSourceFileTest,
    ::testing::Values(SourceCase{"Regular", Kind::Regular, SourceOpen::Opened, ""},
                      SourceCase{"LinkToRegular", Kind::LinkToRegular, SourceOpen::Opened, ""},
                      SourceCase{"Missing", Kind::Missing, SourceOpen::Missing, "No such file or directory"},
                      SourceCase{"Folder", Kind::Folder, SourceOpen::Folder, "is a folder"},
                      SourceCase{"Fifo", Kind::Fifo, SourceOpen::NotRegular, "not a regular file"},
                      SourceCase{"Socket", Kind::Socket, SourceOpen::NotRegular, "not a regular file"},
                      SourceCase{"LinkToDevice", Kind::LinkToDevice, SourceOpen::NotRegular,
                                 "not a regular file"},
                      SourceCase{"Large", Kind::Large, SourceOpen::TooLarge, "up to 4 MB"}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.label); });

TEST(OpenSourceFileNames, AMangledNameSaysWhy)
{
    SourceFile file;
    QString error;
    // U+FFFD is what Qt puts in place of bytes it can't decode, so such a string no longer spells
    // the name on disk. The result stays Missing; the sentence carries the explanation.
    const QString path = QStringLiteral("/nonexistent/\uFFFDe\uFFFDX\uFFFDg.png");
    EXPECT_EQ(OpenSourceFile(path, file, 0, &error), SourceOpen::Missing);
    EXPECT_TRUE(error.contains("not UTF-8")) << error.toStdString();
}

TEST(OpenSourceFileNames, AnEmptyPathNamesNoFile)
{
    SourceFile file;
    QString error;
    // An empty path counts as a missing file and still has to give a sentence.
    EXPECT_EQ(OpenSourceFile(QString(), file, 0, &error), SourceOpen::Missing);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
