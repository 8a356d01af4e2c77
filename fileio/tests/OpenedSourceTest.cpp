// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "fileio/OpenedSource.h"
#include "fileio/SourceFile.h"

namespace {

// Checks reading through a descriptor that is already open: whole reads under a byte limit, the
// identity of the opened file, and devices with positions of their own. Write puts a file into the
// fixture's folder and returns its path, which the tests open with OpenSourceFile and then read by
// descriptor. Writing a name again truncates the same file, while remove and rename put a
// different one at the path; the two identity tests rest on that difference.
class OpenedSourceTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(OpenedSourceTest, TheWholeFileIsReadFromItsStartWithinTheLimit)
{
    const QString path = Write("a.bin", "0123456789");
    SourceFile file;
    ASSERT_EQ(OpenSourceFile(path, file), SourceOpen::Opened);
    file.read(4); // the descriptor's offset is not where reading starts
    QByteArray bytes;
    // The limit is inclusive: ten bytes pass at 10 and are refused at 9.
    EXPECT_EQ(ReadWholeSource(file.handle(), path, 10, &bytes), WholeSourceRead::Read);
    EXPECT_EQ(bytes, QByteArray("0123456789"));
    QString error;
    // bytes still holds the content of the first read here, so the emptiness checked next shows
    // that a refusal clears it.
    EXPECT_EQ(ReadWholeSource(file.handle(), path, 9, &bytes, &error), WholeSourceRead::TooLarge);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(error.contains("too large")) << error.toStdString();
}

// What was opened is read, whatever now stands at its path.
TEST_F(OpenedSourceTest, AFileRenamedOverThePathChangesNothing)
{
    const QString path = Write("a.bin", "original");
    SourceFile file;
    ASSERT_EQ(OpenSourceFile(path, file), SourceOpen::Opened);
    const std::optional<FileIdentity> opened = IdentityOf(file.handle());
    ASSERT_TRUE(opened);
    const QString other = Write("b.bin", "another file, longer");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    QByteArray bytes;
    // A limit of 0 does not refuse these 8 bytes.
    EXPECT_EQ(ReadWholeSource(file.handle(), path, 0, &bytes), WholeSourceRead::Read);
    EXPECT_EQ(bytes, QByteArray("original"));
    EXPECT_EQ(IdentityOf(file.handle()), opened);
}

TEST_F(OpenedSourceTest, AFileRewrittenInPlaceHasAnotherIdentity)
{
    const QString path = Write("a.bin", "original");
    SourceFile file;
    ASSERT_EQ(OpenSourceFile(path, file), SourceOpen::Opened);
    const std::optional<FileIdentity> opened = IdentityOf(file.handle());
    // Truncating keeps the inode, so the identity has to reflect more than that; the length goes
    // from 8 to 17 bytes.
    Write("a.bin", "rewritten, longer");
    EXPECT_NE(IdentityOf(file.handle()), opened);
}

// Several devices over one descriptor each keep their own position.
TEST_F(OpenedSourceTest, PositionalDevicesReadOneDescriptorIndependently)
{
    const QString path = Write("a.bin", "abcdefghij");
    SourceFile file;
    ASSERT_EQ(OpenSourceFile(path, file), SourceOpen::Opened);
    PositionalFileDevice first(file.handle());
    PositionalFileDevice second(file.handle());
    EXPECT_EQ(first.size(), 10);
    EXPECT_EQ(first.read(3), QByteArray("abc"));
    ASSERT_TRUE(second.seek(7));
    // From offset 7 only 3 of the 5 bytes asked for remain, so the read comes back short.
    EXPECT_EQ(second.read(5), QByteArray("hij"));
    // Goes on at offset 3, although the other device has meanwhile read to the end.
    EXPECT_EQ(first.read(2), QByteArray("de"));
    EXPECT_TRUE(second.atEnd());
}

} // namespace
