// inkferry-pages send, run as the built program: what a script sees.

#include "testsupport/CompanionRunner.h"
#include "testsupport/TestVolume.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

class SendCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(m_drive.isValid());
        m_work = m_home.filePath(QStringLiteral("work"));
        ASSERT_TRUE(QDir().mkpath(m_work));
        m_root = m_drive.path() + QLatin1Char('/');
    }

    Outcome Run(const QStringList& arguments, const QString& home = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!home.isEmpty()) {
            environment.insert(QStringLiteral("HOME"), home);
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        }
        const CompanionRun run = RunCompanion(QStringList{QStringLiteral("send")} + arguments, environment);
        return Outcome{run.exitCode, run.Out(), run.Err()};
    }

    QStringList ToDevice(const QStringList& more = {}) const
    {
        return QStringList{QStringLiteral("--work"), m_work, QStringLiteral("--device"), m_root} + more;
    }
    void AddPage(const QString& name, int seed)
    {
        ASSERT_TRUE(WriteFile(m_work + '/' + name, PageBytes(seed, 500)));
    }
    QString Import() const { return m_root + QStringLiteral("IMPORT"); }

    QTemporaryDir m_home;
    QTemporaryDir m_drive;
    QString m_work;
    QString m_root;
};

TEST_F(SendCommandTest, PrintsEachPageCopiedThenKeepsThemUnlessReplaceIsGiven)
{
    ASSERT_TRUE(MakeDeviceFolders(m_root));
    AddPage(QStringLiteral("00001.bmp"), 1);
    AddPage(QStringLiteral("00002.bmp"), 2);
    AddPage(QStringLiteral("readme.txt"), 3);

    const Outcome first = Run(ToDevice());
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, QStringLiteral("00001.bmp\n00002.bmp\n"));
    EXPECT_EQ(first.err, QString()); // no progress line: stderr is not a terminal
    EXPECT_EQ(FolderContents(Import()).keys(),
              (QStringList{QStringLiteral("00001.bmp"), QStringLiteral("00002.bmp")}));

    AddPage(QStringLiteral("00001.bmp"), 10); // changed since the first send
    const Outcome second = Run(ToDevice());
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out, QString());
    EXPECT_TRUE(second.err.contains(QStringLiteral("kept 2"))) << second.err.toStdString();
    EXPECT_NE(ReadFile(Import() + QStringLiteral("/00001.bmp")),
              ReadFile(m_work + QStringLiteral("/00001.bmp")));

    const Outcome replaced = Run(ToDevice({QStringLiteral("--replace")}));
    EXPECT_EQ(replaced.exitCode, 0);
    EXPECT_EQ(replaced.out, QStringLiteral("00001.bmp\n00002.bmp\n"));
    EXPECT_EQ(ReadFile(Import() + QStringLiteral("/00001.bmp")),
              ReadFile(m_work + QStringLiteral("/00001.bmp")));
}

TEST_F(SendCommandTest, ARootWithoutTheThreeFoldersIsNoDevice)
{
    ASSERT_TRUE(QDir(m_root).mkdir(QStringLiteral("IMPORT")));
    ASSERT_TRUE(QDir(m_root).mkdir(QStringLiteral("EXPORT")));
    AddPage(QStringLiteral("00001.bmp"), 1);
    const Outcome outcome = Run(ToDevice());
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("WG-N10が見つかりません。")))
        << outcome.err.toStdString();
    EXPECT_TRUE(FolderContents(Import()).isEmpty());
}

TEST_F(SendCommandTest, EachPageThatFailsIsNamedOnStderr)
{
    ASSERT_TRUE(MakeDeviceFolders(m_root));
    AddPage(QStringLiteral("00001.bmp"), 1);
    AddPage(QStringLiteral("00002.bmp"), 2);
    ASSERT_TRUE(QDir(Import()).mkdir(QStringLiteral("00002.bmp")));
    const Outcome outcome = Run(ToDevice());
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, QStringLiteral("00001.bmp\n"));
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("00002.bmp:"))) << outcome.err.toStdString();
}

TEST_F(SendCommandTest, TheDefaultWorkFolderIsTheWindows)
{
    ASSERT_TRUE(MakeDeviceFolders(m_root));
    const QString documents = m_home.filePath(QStringLiteral("Documents/Vellumo"));
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_TRUE(WriteFile(documents + QStringLiteral("/00007.bmp"), "page seven"));
    const Outcome outcome = Run({QStringLiteral("--device"), m_root}, m_home.path());
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(outcome.out, QStringLiteral("00007.bmp\n"));
}

TEST_F(SendCommandTest, UsageErrorsExitWithTwo)
{
    EXPECT_EQ(Run({QStringLiteral("--no-such-option")}).exitCode, 2);
    EXPECT_EQ(Run(ToDevice({QStringLiteral("extra")})).exitCode, 2);
    EXPECT_EQ(Run({QStringLiteral("--device")}).exitCode, 2);
}

TEST_F(SendCommandTest, AMissingWorkFolderFails)
{
    ASSERT_TRUE(MakeDeviceFolders(m_root));
    const Outcome outcome =
        Run({QStringLiteral("--work"), m_work + QStringLiteral("/none"), QStringLiteral("--device"), m_root});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_FALSE(outcome.err.isEmpty());
}

} // namespace
