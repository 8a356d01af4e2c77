// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ProcessingOptions.h"
#include "settings/ProcessingOptionsFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "testsupport/ProcessingOptionsCases.h"

namespace {

// Checks the option defaults, the names and number ranges the parsers take, and the options file
// as a whole. The parser tests need no file; the file tests work in a fresh temporary folder,
// through either a real save or hand-written text, and compare the loaded record and the count of
// notes. Records saved and loaded again show that the two directions agree, while separate tests
// on the raw text pin the spelling a person sees.
TEST(ProcessingOptions, DefaultsAreThePageRule)
{
    const ProcessingOptions options;
    EXPECT_TRUE(options.ToneIsIdentity());
    EXPECT_TRUE(options.DiffusionIsPlain());
    EXPECT_TRUE(options.ShapeIsPlain());
    EXPECT_EQ(options.order, ReadingOrder::LeftToRight);
    EXPECT_EQ(options.cropStrength, 1);
}

// Goes from name to value and back, so two values sharing a name, or a name missing from one
// direction, would show.
TEST(ProcessingOptions, EveryNameReadsBackAsItsValue)
{
    for (const QString& name : ReadingOrderNames())
        EXPECT_EQ(NameOf(*ReadingOrderNamed(name)), name);
    for (const QString& name : SpreadHandlingNames())
        EXPECT_EQ(NameOf(*SpreadHandlingNamed(name)), name);
    for (const QString& name : CropModeNames())
        EXPECT_EQ(NameOf(*CropModeNamed(name)), name);
    for (const QString& name : DiffusionKernelNames())
        EXPECT_EQ(NameOf(*DiffusionKernelNamed(name)), name);
    // Fixes the order of the kernel names as well as their spelling.
    EXPECT_EQ(DiffusionKernelNames().join(u'|'), QStringLiteral("fs|atkinson|sierra-lite|stucki|bayer"));
    // Names are matched with their case, unlike the true and false of the switches in the options
    // file.
    EXPECT_FALSE(DiffusionKernelNamed(u"FS"));
    EXPECT_FALSE(SpreadHandlingNamed(u""));
}

// One text goes to all three number parsers, as the same number can suit one and not another.
struct NumberCase {
    const char* text;
    bool strength, gamma, contrast; // taken by each
};

class ProcessingNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ProcessingNumbers, TakenOnlyWithinTheirRanges)
{
    const NumberCase& c = GetParam();
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(CropStrengthFrom(text).has_value(), c.strength) << c.text;
    EXPECT_EQ(GammaFrom(text).has_value(), c.gamma) << c.text;
    EXPECT_EQ(ContrastFrom(text).has_value(), c.contrast) << c.text;
}

// The rows sit at the edges: strength takes 0 and 3 but not 4, gamma takes 3 but not 0 or 3.01,
// contrast takes -100 but not 101. "0.5" shows that strength and contrast want whole numbers, and
// "1,5" that a decimal comma is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, ProcessingNumbers,
    ::testing::Values(NumberCase{"0", true, false, true}, NumberCase{"3", true, true, true},
                      NumberCase{"4", false, false, true}, NumberCase{"0.5", false, true, false},
                      NumberCase{"1.8", false, true, false}, NumberCase{"3.01", false, false, false},
                      NumberCase{"-100", false, false, true}, NumberCase{"101", false, false, false},
                      NumberCase{"nan", false, false, false}, NumberCase{"inf", false, false, false},
                      NumberCase{"", false, false, false}, NumberCase{"1,5", false, false, false}));

class ProcessingOptionsFileTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running against a folder that was not
    // made.
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }
    QString Path() const { return ProcessingOptionsPath(m_root.path()); }
    // Replaces the whole file, so a test can call it again after a save. The file is closed on
    // return, before a load looks at it. A failed ASSERT leaves only this helper, not the calling
    // test.
    void Write(const QByteArray& bytes) const
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Removes the folder and its files when the fixture is destroyed, so tests cannot see one
    // another's files.
    QTemporaryDir m_root;
};

TEST_F(ProcessingOptionsFileTest, AMissingFileGivesTheDefaultsWithoutANote)
{
    QStringList notes;
    // A missing file is the normal first start, hence no note.
    EXPECT_EQ(LoadProcessingOptionsFile(Path(), &notes), ProcessingOptions{});
    EXPECT_TRUE(notes.isEmpty());
}

// Adds a parameter to the file fixture, so the record cases share its folder and helpers.
class ProcessingOptionsFileRecords : public ProcessingOptionsFileTest,
                                     public ::testing::WithParamInterface<ProcessingOptionsCase> {};

TEST_P(ProcessingOptionsFileRecords, ASavedRecordLoadsBackWhole)
{
    const ProcessingOptions& options = GetParam().options;
    QString error;
    ASSERT_TRUE(SaveProcessingOptionsFile(options, Path(), &error)) << error.toStdString();
    QStringList notes;
    // Compares whole records, so an option that is saved but not loaded, or the reverse, fails for
    // a case that changes it. A gamma in these cases must survive being written with six digits.
    EXPECT_EQ(LoadProcessingOptionsFile(Path(), &notes), options);
    EXPECT_TRUE(notes.isEmpty()) << notes.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Records, ProcessingOptionsFileRecords, ::testing::ValuesIn(ProcessingOptionsCases()),
                         [](const ::testing::TestParamInfo<ProcessingOptionsCase>& info) {
                             return std::string(info.param.name);
                         });

// Reads the bytes themselves: a misspelling shared by save and load would still pass the round
// trip.
TEST_F(ProcessingOptionsFileTest, TheFileSpellsTheValuesByTheirNames)
{
    ASSERT_TRUE(SaveProcessingOptionsFile(EveryOptionChanged(), Path()));
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[processing]"));
    EXPECT_TRUE(text.contains("spreads=both"));
    EXPECT_TRUE(text.contains("kernel=sierra-lite"));
    EXPECT_TRUE(text.contains("gamma=1.8"));
    EXPECT_TRUE(text.contains("aozora=auto"));
    EXPECT_TRUE(text.contains("vertical=true"));
    EXPECT_TRUE(text.contains("reflow=true"));
    EXPECT_TRUE(text.contains("chapter-breaks=false"));
}

TEST_F(ProcessingOptionsFileTest, KinsokuFollowsTheDirectionUnlessTheFileSetsIt)
{
    ProcessingOptions options;
    options.text.vertical = true;
    ASSERT_TRUE(SaveProcessingOptionsFile(options, Path()));
    // The saved record has no kinsoku key, so the loaded optional must be unset, not true,
    // although vertical text turns the rule on.
    EXPECT_EQ(LoadProcessingOptionsFile(Path()).text.kinsoku, std::nullopt);
    // An explicit 0 must win over vertical=true, and the unknown aozora value must not disturb the
    // keys around it.
    Write("[processing]\nvertical=true\nkinsoku=0\naozora=sometimes\n");
    QStringList notes;
    const TextOptions text = LoadProcessingOptionsFile(Path(), &notes).text;
    EXPECT_TRUE(text.vertical);
    // An unset optional is not equal to false, so this also proves that the key was stored.
    EXPECT_EQ(text.kinsoku, false);
    EXPECT_EQ(text.aozora, AozoraMode::Off);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.at(0).contains(QStringLiteral("aozora=sometimes")));
}

TEST_F(ProcessingOptionsFileTest, AValueItCannotTakeKeepsItsDefaultAndIsNoted)
{
    // Two good keys stand around two bad ones: spreads and crop must still be taken, with one note
    // each for gamma and kernel.
    Write("[processing]\nspreads=split\ngamma=9\nkernel=bogus\ncrop=margins\n");
    QStringList notes;
    const ProcessingOptions options = LoadProcessingOptionsFile(Path(), &notes);
    EXPECT_EQ(options.spreads, SpreadHandling::Split);
    EXPECT_EQ(options.crop, CropMode::Margins);
    EXPECT_EQ(options.gamma, 1.0);
    EXPECT_EQ(options.kernel, DiffusionKernel::FloydSteinberg);
    ASSERT_EQ(notes.size(), 2);
    // The loader reads gamma before kernel, so its note comes first.
    EXPECT_TRUE(notes.at(0).contains(QStringLiteral("gamma=9")));
}

TEST_F(ProcessingOptionsFileTest, ADamagedFileGivesTheDefaultsAndANote)
{
    // The first case passes its length because a zero byte would otherwise end the string at once.
    // The second is sound INI, but its key stands in a group the loader does not read.
    const QByteArray cases[] = {
        QByteArray("\x00\xff\x13\x37garbage\n\x01\x02", 12),
        QByteArray("[other]\nspreads=split\n"),
    };
    for (const QByteArray& bytes : cases) {
        Write(bytes);
        QStringList notes;
        EXPECT_EQ(LoadProcessingOptionsFile(Path(), &notes), ProcessingOptions{});
        // One note for the whole file, not one for each key that was not found.
        EXPECT_EQ(notes.size(), 1);
    }
}

// The load turns the folder away as not a regular file, and the save refuses it before writing;
// the last check shows that it is still there.
TEST_F(ProcessingOptionsFileTest, AFolderInItsPlaceIsNotedAndNotReplaced)
{
    ASSERT_TRUE(QDir(m_root.path()).mkdir(QString::fromLatin1(kProcessingOptionsFileName)));
    QStringList notes;
    EXPECT_EQ(LoadProcessingOptionsFile(Path(), &notes), ProcessingOptions{});
    EXPECT_EQ(notes.size(), 1);
    QString error;
    EXPECT_FALSE(SaveProcessingOptionsFile(ProcessingOptions{}, Path(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(Path()).isDir());
}

TEST_F(ProcessingOptionsFileTest, ASaveIntoAMissingFolderWritesNothing)
{
    const QString path = m_root.path() + QStringLiteral("/gone/inkferry.conf");
    EXPECT_FALSE(SaveProcessingOptionsFile(ProcessingOptions{}, path));
    EXPECT_FALSE(QFileInfo::exists(path));
    // The save must not create the parent folder on its way to failing.
    EXPECT_FALSE(QFileInfo::exists(m_root.path() + QStringLiteral("/gone")));
}

} // namespace
