// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/NewFileWrite.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

#include "fileio/NewFilePublish.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TestVolume.h"

namespace {

// Checks WriteNewFile on a real folder made for each test: its result, the file's content, the
// error text and what else is left behind. Entries lists hidden names too, so a forgotten
// temporary shows up in the comparison. The table-driven part replaces the rename and link calls
// used for publishing with failing ones, to walk through the fallbacks. Those calls are shared
// state: SetUp installs them and TearDown puts the previous ones back.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(NewFileWrite, WritesAFreeNameWholeAndLeavesNothingElse)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("00001.bmp"));
    QString error;
    EXPECT_EQ(WriteNewFile(path, "page", &error), NewFileWrite::Written);
    EXPECT_EQ(ReadFile(path), "page");
    EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("00001.bmp")});
}

TEST(NewFileWrite, LeavesAFileUnderTheNameAsItIs)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("00001.bmp"));
    ASSERT_TRUE(WriteFile(path, "the user's"));
    QString error;
    EXPECT_EQ(WriteNewFile(path, "page", &error), NewFileWrite::NameTaken);
    EXPECT_EQ(ReadFile(path), "the user's");
    EXPECT_TRUE(error.contains(QStringLiteral("already exists"))) << error.toStdString();
    EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("00001.bmp")});
}

TEST(NewFileWrite, AFullDiskLeavesNeitherTheFileNorATemporary)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("00001.bmp"));
    NewFileWrite result;
    QString error;
    {
        // Stands in for a full disk: 1000 bytes do not fit into a limit of 10. The inner block
        // ends the limit object before the checks run.
        FileSizeLimit limit(10);
        ASSERT_TRUE(limit.Active());
        result = WriteNewFile(path, QByteArray(1000, 'x'), &error);
    }
    EXPECT_EQ(result, NewFileWrite::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(Entries(folder.path()).isEmpty());
}

TEST(NewFileWrite, AMissingFolderFailsWithASentence)
{
    QTemporaryDir folder;
    QString error;
    EXPECT_EQ(WriteNewFile(folder.filePath(QStringLiteral("gone/00001.bmp")), "page", &error),
              NewFileWrite::Failed);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write "))) << error.toStdString();
}

// File systems that lack the no-replace rename, or hard links too (FAT), stood in for by calls
// that fail as those file systems do.
int NoRenameNoReplace(const char*, const char*)
{
    // renameat2() gives EINVAL when the file system does not support the flag asked for.
    errno = EINVAL;
    return -1;
}
int NoRenameNoReplaceSyscall(const char*, const char*)
{
    // ENOSYS is what a kernel without the system call answers.
    errno = ENOSYS;
    return -1;
}
int NoHardLinks(const char*, const char*)
{
    // On Linux, link() gives EPERM on a file system without hard links.
    errno = EPERM;
    return -1;
}
int NoHardLinksNotSupported(const char*, const char*)
{
    // A second code for the same lack; its row expects the same outcome as EPERM.
    errno = EOPNOTSUPP;
    return -1;
}
int LinkFailsWithIo(const char*, const char*)
{
    // An I/O error does not mean that links are unsupported, so its row expects Failed and no
    // further fallback.
    errno = EIO;
    return -1;
}

// One row: the calls to replace, whether a file already stands at the name, and the result
// WriteNewFile must give.
struct PublishCase {
    const char* name;
    int (*renameNoReplace)(const char*, const char*); // null: the system's
    int (*link)(const char*, const char*);            // null: the system's
    bool nameTaken;
    NewFileWrite expected;
};

// In FatLooksBeforeRenaming both calls fail and the name is taken. A plain rename would overwrite
// the user's file, so the last fallback has to look first and answer NameTaken.
const PublishCase kPublishCases[] = {
    {"NoRenameNoReplaceLinks", NoRenameNoReplace, nullptr, false, NewFileWrite::Written},
    {"NoRenameNoReplaceLinkFindsTheName", NoRenameNoReplace, nullptr, true, NewFileWrite::NameTaken},
    {"KernelWithoutRenameat2Links", NoRenameNoReplaceSyscall, nullptr, false, NewFileWrite::Written},
    {"FatRenames", NoRenameNoReplace, NoHardLinks, false, NewFileWrite::Written},
    {"FatLooksBeforeRenaming", NoRenameNoReplace, NoHardLinks, true, NewFileWrite::NameTaken},
    {"NoLinksNotSupportedRenames", NoRenameNoReplace, NoHardLinksNotSupported, false, NewFileWrite::Written},
    {"LinkFailingOtherwiseFails", NoRenameNoReplace, LinkFailsWithIo, false, NewFileWrite::Failed},
};

class PublishFallbacks : public ::testing::TestWithParam<PublishCase> {
protected:
    void SetUp() override
    {
        // Starts from the system's calls, so that a null in the row leaves the real one in place.
        NewFilePublishCalls calls = SystemNewFilePublishCalls();
        if (GetParam().renameNoReplace)
            calls.renameNoReplace = GetParam().renameNoReplace;
        if (GetParam().link)
            calls.link = GetParam().link;
        // Kept for TearDown; without it the failing calls would stay in force for later tests in
        // this process.
        m_previous = SetNewFilePublishCalls(calls);
    }
    void TearDown() override { SetNewFilePublishCalls(m_previous); }

private:
    NewFilePublishCalls m_previous{};
};

TEST_P(PublishFallbacks, KeepTheNeverReplacePromise)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("00007.bmp"));
    if (GetParam().nameTaken) {
        ASSERT_TRUE(WriteFile(path, "the user's"));
    }
    QString error;
    EXPECT_EQ(WriteNewFile(path, "page", &error), GetParam().expected) << error.toStdString();
    // Whatever happened, the temporary is gone and a file already there is untouched.
    EXPECT_EQ(Entries(folder.path()), GetParam().expected == NewFileWrite::Failed
                                          ? QStringList()
                                          : QStringList{QStringLiteral("00007.bmp")});
    // The listing above is the same for NameTaken and Written, one 00007.bmp; only the content
    // tells whose file it is.
    if (GetParam().nameTaken) {
        EXPECT_EQ(ReadFile(path), "the user's");
    } else if (GetParam().expected == NewFileWrite::Written) {
        EXPECT_EQ(ReadFile(path), "page");
    }
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(FileSystems, PublishFallbacks, ::testing::ValuesIn(kPublishCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PublishFallbacks, TheSystemCallsAreRestored)
{
    const NewFilePublishCalls system = SystemNewFilePublishCalls();
    // Setting returns the calls in force until now, so equal pointers show that no replacement was
    // left installed.
    const NewFilePublishCalls previous = SetNewFilePublishCalls(system);
    EXPECT_EQ(previous.renameNoReplace, system.renameNoReplace);
    EXPECT_EQ(previous.link, system.link);
}

} // namespace
