// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built inkferry-pages binary: exit codes, the one-line reasons, the page it writes.

#include <gtest/gtest.h>

#include <QFileInfo>

#include "testsupport/CompanionRunner.h"
#include "testsupport/TestPictures.h"

namespace {

// Starts the built program once per request through RunPages and judges it by what a user would
// see: exit code, stdout, stderr and the page file. The fixture prepares one real picture and one
// text file under a picture's name before a test body runs, and the tests combine these with paths
// that do not exist. Exit code 0 stands for success, 1 for a conversion that failed and 2 for
// wrong arguments.
struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Outcome RunPages(const QStringList& arguments)
{
    const CompanionRun run = RunCompanion(arguments);
    return Outcome{run.exitCode, run.out, run.err};
}

class ConvertCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_picture = m_folder.Save(UniformPicture(700, 600, qRgb(128, 128, 128)), QStringLiteral("in.png"));
        ASSERT_FALSE(m_picture.isEmpty());
        // The ending says PNG but the content is text, so the "not a picture" case gets past
        // opening the file and fails at decoding.
        ASSERT_TRUE(WriteFile(m_folder.Path(QStringLiteral("notes.png")), "plain words"));
    }
    QString Path(const char* name) const { return m_folder.Path(QString::fromLatin1(name)); }

    ConversionFolder m_folder;
    QString m_picture;
};

TEST_F(ConvertCommandTest, WritesThePageAndExitsZero)
{
    for (const bool dither : {false, true}) {
        const QString page = Path(dither ? "dithered.bmp" : "direct.bmp");
        QStringList arguments{QStringLiteral("convert")};
        if (dither)
            arguments << QStringLiteral("--dither");
        const Outcome run = RunPages(arguments << m_picture << page);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty());
        const std::vector<int> levels = PageLevels(ReadFile(page));
        ASSERT_EQ(levels.size(), 600u * 700u);
        // Level 8 tells the two modes apart on uniform grey 128: without dithering no pixel gets
        // it, with dithering all but 17 of the 420000 do. The exact count means that a change to
        // the dithering arithmetic shows up here.
        EXPECT_EQ(std::count(levels.begin(), levels.end(), 8), dither ? 419983 : 0);
    }
}

TEST_F(ConvertCommandTest, ReplacesAnExistingPage)
{
    const QString page = Path("00001.bmp");
    ASSERT_TRUE(WriteFile(page, "old"));
    EXPECT_EQ(RunPages({QStringLiteral("convert"), m_picture, page}).exitCode, 0);
    // 600 x 700 pixels at 4 bits are 210000 bytes, and the BMP headers (14 + 40) with 16 palette
    // entries of 4 bytes add 118. The exact size also shows that nothing of "old" remains around
    // the page.
    EXPECT_EQ(ReadFile(page).size(), 210118);
}

struct FailureCase {
    const char* source;
    const char* page;
    const char* reason; // a word the one line must hold
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailureCase; without it a failure would show the struct as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.source << " -> " << c.page;
}

class ConvertFailureTest : public ConvertCommandTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ConvertFailureTest, ExitsOneWithOneLineSayingWhy)
{
    const FailureCase& c = GetParam();
    const QString page = Path(c.page);
    const Outcome run = RunPages({QStringLiteral("convert"), Path(c.source), page});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo(page).isFile());
}

INSTANTIATE_TEST_SUITE_P(Inputs, ConvertFailureTest,
                         testing::Values(FailureCase{"missing.png", "1.bmp", "open"},
                                         FailureCase{"notes.png", "2.bmp", "not a picture"},
                                         FailureCase{"in.png", "no/folder/3.bmp", "write"}));

TEST_F(ConvertCommandTest, UsageErrorsExitTwo)
{
    // In order: no paths, no page, one path too many, an unknown option.
    const QList<QStringList> wrong = {
        {QStringLiteral("convert")},
        {QStringLiteral("convert"), m_picture},
        {QStringLiteral("convert"), m_picture, Path("a.bmp"), Path("b.bmp")},
        {QStringLiteral("convert"), QStringLiteral("--sharpen"), m_picture, Path("a.bmp")},
    };
    for (const QStringList& arguments : wrong) {
        const Outcome run = RunPages(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        // The leading newline in the expected ending demands that some text comes before the hint.
        EXPECT_TRUE(run.err.endsWith("\nTry 'inkferry-pages --help'.\n")) << run.err.toStdString();
    }
    // The last two requests name this page, so its absence shows that they were refused before
    // anything was written.
    EXPECT_FALSE(QFileInfo::exists(Path("a.bmp")));
}

TEST_F(ConvertCommandTest, HelpNamesTheOptions)
{
    const Outcome run = RunPages({QStringLiteral("convert"), QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("--dither"));
    EXPECT_TRUE(run.out.contains("SOURCE"));
}

} // namespace
