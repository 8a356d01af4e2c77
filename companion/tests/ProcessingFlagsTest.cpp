// SPDX-License-Identifier: GPL-3.0-or-later
// The page processing flags of add and convert, over the options file, run as the built program.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "testsupport/CompanionRunner.h"
#include "testsupport/SpreadCases.h"
#include "testsupport/TestPictures.h"

namespace {

// The level of the page's middle pixel.
int MiddleLevel(const QString& page)
{
    const std::vector<int> levels = PageLevels(ReadFile(page));
    // Levels run from 0 to 15 here, so -1 cannot be mistaken for a black page; it says that no
    // levels came out of the file.
    return levels.empty() ? -1 : LevelAt(levels, 300, 350);
}

// Fixture that runs the built program on one saved spread, with a home folder of its own inside
// m_folder. The options file goes below that same home, so the tests decide whether the program
// finds one. m_folder comes before m_runner because the runner's path is taken from it.
class ProcessingFlagsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_spread = m_folder.Save(HalfBlackSpread(), QStringLiteral("spread.png"));
        ASSERT_FALSE(m_spread.isEmpty());
        // The folder for the options file is made here and the file is not: a test that never
        // calls WriteOptionsFile runs without one.
        ASSERT_TRUE(QDir().mkpath(ConfigFolder()));
    }
    QString Path(const char* name) const { return m_folder.Path(QString::fromLatin1(name)); }
    QString ConfigFolder() const { return m_folder.Path(QStringLiteral("home/config/Vellumo")); }
    void WriteOptionsFile(const QByteArray& text) const
    {
        ASSERT_TRUE(WriteFile(ConfigFolder() + QStringLiteral("/inkferry.conf"), text));
    }
    CompanionRun Run(const QStringList& arguments) const { return m_runner.Run(arguments); }

    ConversionFolder m_folder;
    CompanionRunner m_runner{m_folder.Path(QStringLiteral("home"))};
    QString m_spread;
};

TEST_F(ProcessingFlagsTest, ConvertWritesASplitSpreadAsTwoPagesInReadingOrder)
{
    const QString page = Path("p.bmp");
    const CompanionRun run =
        Run({QStringLiteral("convert"), QStringLiteral("--spreads"), QStringLiteral("split"),
             QStringLiteral("--order"), QStringLiteral("rtl"), m_spread, page});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The first page keeps the path that was asked for and the second gets -2 before the
    // extension. Both are printed, one to a line, in reading order.
    EXPECT_EQ(run.out, (page + u'\n' + Path("p-2.bmp") + u'\n').toUtf8());
    EXPECT_EQ(MiddleLevel(page), 15); // the right half first
    EXPECT_EQ(MiddleLevel(Path("p-2.bmp")), 0);
}

class ProcessingFlagSpreads : public ProcessingFlagsTest, public ::testing::WithParamInterface<SpreadCase> {};

TEST_P(ProcessingFlagSpreads, AddPrintsAndWritesThePagesTheFlagsAskFor)
{
    const SpreadCase& c = GetParam();
    const QString work = Path("work");
    const CompanionRun run = Run({QStringLiteral("add"), QStringLiteral("--work"), work,
                                  QStringLiteral("--spreads"), QString::fromLatin1(c.spreads),
                                  QStringLiteral("--order"), QString::fromLatin1(c.order), m_spread});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Each page is printed on a line of its own, so counting line ends counts the pages.
    EXPECT_EQ(run.out.count('\n'), qsizetype(c.pages.size()));
    const auto page = [&](std::size_t number) {
        // The number is padded with zeros to five digits: page 1 is 00001.bmp. The loop counts
        // from 0, hence the i + 1.
        return QStringLiteral("%1/%2.bmp").arg(work).arg(number, 5, 10, QChar(u'0'));
    };
    for (std::size_t i = 0; i < c.pages.size(); ++i) {
        const int level = MiddleLevel(page(i + 1));
        // A whole page carries both halves of the spread, so no single level is expected at its
        // middle; it is enough that the page can be read.
        if (c.pages[i] == SpreadCentre::Whole) {
            EXPECT_NE(level, -1) << i;
        } else {
            EXPECT_EQ(level, c.pages[i] == SpreadCentre::Black ? 0 : 15) << i;
        }
    }
    // The page after the last expected one must not exist, which catches a page written but never
    // printed.
    EXPECT_FALSE(QFileInfo::exists(page(c.pages.size() + 1)));
}

INSTANTIATE_TEST_SUITE_P(Table, ProcessingFlagSpreads, ::testing::ValuesIn(SpreadCases()),
                         [](const ::testing::TestParamInfo<SpreadCase>& info) {
                             return std::string(info.param.name);
                         });

class ProcessingFlagRefusal : public ProcessingFlagsTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(ProcessingFlagRefusal, IsAUsageErrorThatWritesNothing)
{
    QStringList arguments{QStringLiteral("convert")};
    // Each row is cut at its spaces, so "--gamma 0.2" becomes a flag and its value and "--strips
    // --no-strips" two flags. A value that itself holds a space cannot be tested this way.
    arguments << QString::fromLatin1(GetParam()).split(u' ') << m_spread << Path("p.bmp");
    const CompanionRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << GetParam();
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path("p.bmp")));
}

// The rows cover numbers out of range, a value that is no number, a name in the wrong case,
// unknown words and two flags that contradict each other.
INSTANTIATE_TEST_SUITE_P(Table, ProcessingFlagRefusal,
                         ::testing::Values("--gamma 0.2", "--gamma x", "--kernel FS", "--crop-strength 4",
                                           "--spreads no", "--contrast 101", "--strips --no-strips",
                                           "--order up"));

TEST_F(ProcessingFlagsTest, TheOptionsFileIsTakenAndAFlagOverridesIt)
{
    // The file stays in place for both runs. The first has no flag and splits the spread, which
    // a-2.bmp shows; the second passes turn, and the missing b-2.bmp shows that the flag won.
    WriteOptionsFile("[processing]\nspreads=split\n");
    CompanionRun run = Run({QStringLiteral("convert"), m_spread, Path("a.bmp")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Path("a-2.bmp")));
    run = Run({QStringLiteral("convert"), QStringLiteral("--spreads"), QStringLiteral("turn"), m_spread,
               Path("b.bmp")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("b-2.bmp")));
}

TEST_F(ProcessingFlagsTest, ADamagedOptionsFileGivesTheDefaultPageAndANote)
{
    // The page to compare with is made before there is an options file, so it is what the defaults
    // give.
    ASSERT_EQ(Run({QStringLiteral("convert"), m_spread, Path("plain.bmp")}).exitCode, 0);
    // The length counts 2 control bytes, 7 letters, 1 high byte and the line end: 11. It has to
    // change with the text. The escape \x02 ends where it does because g is no hex digit; a letter
    // from a to f there would be read as part of it.
    WriteOptionsFile(QByteArray("\x01\x02garbage\xff\n", 11));
    const CompanionRun run = Run({QStringLiteral("convert"), m_spread, Path("damaged.bmp")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The damaged file is no error: the exit code is 0, and stderr names the file whose settings
    // were not used.
    EXPECT_TRUE(run.err.contains("inkferry.conf")) << run.err.toStdString();
    EXPECT_EQ(ReadFile(Path("damaged.bmp")), ReadFile(Path("plain.bmp")));
}

} // namespace
