// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages add as a batch tool: pages printed as they are written, any number of workers
// giving the same pages, and a clean stop on SIGINT / SIGTERM.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#include "testsupport/CompanionRunner.h"

namespace {

// Runs the built add command on generated pictures and compares the page paths it prints with the
// files it leaves in the work folder. The fixture gives each test a temporary folder for the
// inputs, the runner's home and the work folders. Tests of finished runs go through the runner;
// the stop test drives a QProcess itself, because it has to send a signal in mid-run.
class AddBatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_in));
    }

    // Colour and white dot are computed from the index, so the pictures of one call differ; for i
    // = 7 the red part is 259 % 256 = 3. Padded names (p000, p001) keep name order equal to index
    // order.
    QStringList WritePictures(int count, int width, int height, const char* format = "png") const
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            QImage image(width, height, QImage::Format_RGB32);
            image.fill(qRgb((i * 37) % 256, (i * 11) % 256, 120));
            image.setPixel(i % width, 0, qRgb(255, 255, 255));
            const QString path =
                m_in + QStringLiteral("/p%1.%2").arg(i, 3, 10, QLatin1Char('0')).arg(QLatin1String(format));
            EXPECT_TRUE(image.save(path, format));
            paths.append(path);
        }
        return paths;
    }

    // Hidden and system entries are listed too, so a leftover temporary whose name starts with a
    // dot would show up.
    QStringList Files(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // Must stay the first member: the two below build their paths from it while they are
    // initialised.
    QTemporaryDir m_dir;
    QString m_in = m_dir.filePath(QStringLiteral("in"));
    CompanionRunner m_runner{m_dir.filePath(QStringLiteral("home"))};
};

TEST_F(AddBatchTest, AnyNumberOfJobsGivesTheSamePagesAndLines)
{
    QStringList paths = WritePictures(12, 90, 70);
    QFile text(m_in + QStringLiteral("/p005t.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("line\n").repeated(100));
    text.close();
    paths.append(text.fileName());

    const QString one = m_dir.filePath(QStringLiteral("one"));
    const QString many = m_dir.filePath(QStringLiteral("many"));
    const CompanionRun serial = m_runner.Run(QStringList{"add", "--jobs", "1", "--work", one} + paths);
    const CompanionRun parallel = m_runner.Run(QStringList{"add", "--jobs", "6", "--work", many} + paths);
    ASSERT_EQ(serial.exitCode, 0) << serial.Err().toStdString();
    ASSERT_EQ(parallel.exitCode, 0) << parallel.Err().toStdString();
    QStringList serialLines = serial.OutLines();
    QStringList parallelLines = parallel.OutLines();
    // The work folder's path is the one difference expected between the two outputs, so it is cut
    // out before they are compared.
    serialLines.replaceInStrings(one, QString());
    parallelLines.replaceInStrings(many, QString());
    EXPECT_EQ(serialLines, parallelLines);
    // There are 13 inputs, so more than 13 lines means that at least one of them, such as the text
    // of 100 lines, gave several pages.
    EXPECT_GT(serialLines.size(), 13);
    EXPECT_EQ(Files(one), Files(many));
    for (const QString& name : Files(one)) {
        QFile a(one + u'/' + name);
        QFile b(many + u'/' + name);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString();
    }
}

TEST_F(AddBatchTest, JobsMustBeAWholeNumberFromOne)
{
    const QStringList paths = WritePictures(1, 10, 10);
    for (const char* value : {"0", "-2", "many", ""}) {
        const CompanionRun run =
            m_runner.Run(QStringList{"add", "--jobs", value, "--work", m_dir.filePath("w")} + paths);
        EXPECT_EQ(run.exitCode, 2) << value;
    }
}

struct StopCase {
    int signal;
    int exitCode;
};

// GoogleTest finds this by argument-dependent lookup and shows the signal's name instead of the
// raw bytes of the case.
void PrintTo(const StopCase& c, std::ostream* out)
{
    *out << (c.signal == SIGINT ? "SIGINT" : "SIGTERM");
}

class AddStopTest : public AddBatchTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(AddStopTest, AStoppedRunKeepsAndPrintsEveryPageItWroteAndLeavesNothingElse)
{
    // Sixty large pictures and a single job keep the run busy long enough to be signalled after
    // its first page.
    const QStringList paths = WritePictures(60, 2000, 1500, "jpg");
    const QString work = m_dir.filePath(QStringLiteral("work"));
    QProcess process;
    process.setProgram(CompanionPath());
    process.setArguments(QStringList{"add", "--jobs", "1", "--work", work} + paths);
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    // The first page is printed while the others are still being made.
    QByteArray out;
    // Also ends when the process does, so that a run that fails early reaches the assertion below
    // instead of looping.
    while (!out.contains('\n') && process.state() == QProcess::Running) {
        process.waitForReadyRead(kCompanionTimeoutMs);
        out += process.readAllStandardOutput();
    }
    ASSERT_EQ(process.state(), QProcess::Running) << "ended before its first page was printed";
    ::kill(pid_t(process.processId()), GetParam().signal);
    ASSERT_TRUE(process.waitForFinished(kCompanionTimeoutMs));
    // Output written between the last read and the exit is still buffered; without this read the
    // last pages would seem unprinted.
    out += process.readAllStandardOutput();

    // A process killed by the signal itself would give CrashExit: the command has to catch it and
    // exit on its own.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), GetParam().exitCode);
    QStringList printed = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    printed.replaceInStrings(work + u'/', QString());
    // Every page written was printed, in order; nothing else is in the folder (no temporaries).
    EXPECT_EQ(printed, Files(work));
    EXPECT_GE(printed.size(), 1);
    // Fewer pages than inputs shows that the signal cut the run short.
    EXPECT_LT(printed.size(), paths.size());
}

// The exit codes follow the shell's rule of 128 plus the signal number: 128 + 2 = 130 and 128 + 15
// = 143.
INSTANTIATE_TEST_SUITE_P(Signals, AddStopTest,
                         ::testing::Values(StopCase{SIGINT, 130}, StopCase{SIGTERM, 143}));

} // namespace
