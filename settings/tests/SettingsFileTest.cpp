// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsFile.h"
#include "testsupport/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Exercises loading and saving a PageSettings record as init.data, often comparing raw bytes
// rather than fields. Each test works below its own temporary root, where the settings folder does
// not exist until WriteFile, mkpath or a load makes it. ImageOf turns a record into its bytes,
// Pattern supplies file contents of a chosen length, and OddRecord supplies values that any
// tidying on the way would change. The parameterized test joins these to check partial and
// overlong files, while the later tests provoke failures and check that the record or the old file
// survives.
QByteArray ImageOf(const PageSettings& settings)
{
    // QByteArray copies the bytes here, so the image stays valid after the record changes or goes.
    return QByteArray(reinterpret_cast<const char*>(&settings), int(kPageSettingsSize));
}

// Byte i depends on i alone, so a shorter pattern is the beginning of a longer one, which the
// length test relies on. For example, bytes 0 and 1 are 11 and 48, and byte 7 is 270 & 0xFF = 14.
QByteArray Pattern(int length)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 37 + 11) & 0xFF);
    return bytes;
}

// A record that no dialog would produce: out-of-range values, Reserved set, junk after the
// face name's terminator.
PageSettings OddRecord()
{
    PageSettings settings = DefaultPageSettings();
    settings.LeftMargin = -7;
    settings.BottomMargin = 100000;
    settings.Reserved = 0x5EC0DE;
    settings.TabCount = 0;
    settings.Font.lfHeight = -3;
    settings.Font.lfFaceName[8] = u'?';
    // A lone high surrogate does not survive a trip through UTF-8, so a save that converted the
    // name as text would show up.
    settings.Font.lfFaceName[31] = 0xD800;
    // Neither this value nor the next is 0 or 1; treating them as bool would turn both into 1.
    settings.LargeItems = 2;
    settings.Dither = -1;
    return settings;
}

// The temporary root is removed with the fixture, which gtest builds anew for each test.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    QString Folder() const { return m_root.filePath(QStringLiteral("Vellumo")); }
    QString FilePath() const { return Folder() + QStringLiteral("/init.data"); }

    // Makes the folder if needed and replaces any earlier file. The file closes on return, so a
    // following load sees all the bytes. A failed ASSERT leaves only this helper, not the calling
    // test.
    void WriteFile(const QByteArray& bytes) const
    {
        QDir().mkpath(Folder());
        QFile file(FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A missing file and an empty one both come back as an empty array.
    QByteArray ReadFile() const
    {
        QFile file(FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Hidden entries are listed too, so a leftover temporary with a dot name would be noticed.
    QStringList FolderEntries() const
    {
        return QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_root;
};

TEST_F(SettingsFile, DefaultFolderIsTheConfigFolderPlusVellumo)
{
    EXPECT_TRUE(DefaultSettingsFolder().endsWith(QStringLiteral("/Vellumo")));
}

TEST_F(SettingsFile, FirstRunCreatesTheFolderAndTheNextRunLoadsTheSave)
{
    PageSettings first = DefaultPageSettings();
    // The first load reports NoFile and makes the folder, but leaves both the record and the
    // folder's contents alone.
    EXPECT_EQ(LoadPageSettings(first, Folder()), SettingsLoad::NoFile);
    EXPECT_TRUE(QFileInfo(Folder()).isDir());
    EXPECT_EQ(first, DefaultPageSettings());
    EXPECT_TRUE(FolderEntries().isEmpty());

    first.Dither = 1;
    first.Font.lfHeight = 24;
    ASSERT_TRUE(SavePageSettings(first, Folder()));
    // The literal pins the size on disk, independently of kPageSettingsSize.
    EXPECT_EQ(ReadFile().size(), 128);

    PageSettings second = DefaultPageSettings();
    EXPECT_EQ(LoadPageSettings(second, Folder()), SettingsLoad::Loaded);
    EXPECT_EQ(second, first);
}

// Two levels are missing here. Saving does not create folders, so the load has to make the whole
// path.
TEST_F(SettingsFile, LoadCreatesMissingParentsSoTheSaveAtExitLands)
{
    const QString deep = m_root.filePath(QStringLiteral("missing/Vellumo"));
    PageSettings settings = DefaultPageSettings();
    EXPECT_EQ(LoadPageSettings(settings, deep), SettingsLoad::NoFile);
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(SavePageSettings(settings, deep));
}

TEST_F(SettingsFile, NoFolderNamedKeepsDefaultsAndSavesNothing)
{
    PageSettings settings = DefaultPageSettings();
    EXPECT_EQ(LoadPageSettings(settings, QString()), SettingsLoad::NoFolder);
    EXPECT_EQ(settings, DefaultPageSettings());
    QString error;
    EXPECT_FALSE(SavePageSettings(settings, QString(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(SettingsFile, SaveIntoMissingFolderWritesNothingAndMakesNoFolder)
{
    QString error;
    EXPECT_FALSE(SavePageSettings(DefaultPageSettings(), Folder(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Folder()));
}

TEST_F(SettingsFile, SaveThenLoadIsBitForBit)
{
    // The save needs an existing folder, and no load has run here to make it.
    QDir().mkpath(Folder());
    const PageSettings odd = OddRecord();
    ASSERT_TRUE(SavePageSettings(odd, Folder()));
    // The file is the record's bare image, with nothing added before or after it.
    EXPECT_EQ(ReadFile(), ImageOf(odd));

    PageSettings loaded = DefaultPageSettings();
    EXPECT_EQ(LoadPageSettings(loaded, Folder()), SettingsLoad::Loaded);
    EXPECT_EQ(ImageOf(loaded), ImageOf(odd)); // Reserved, odd values and the units after the NUL
}

// A file of any length: its first bytes (128 at most) replace the record's, the rest keep the
// defaults, and the next save writes exactly the record's 128 bytes.
class SettingsFileLength : public SettingsFile, public ::testing::WithParamInterface<int> {};

TEST_P(SettingsFileLength, LeadingBytesReplacedThenSavedWhole)
{
    const int length = GetParam();
    WriteFile(Pattern(length));

    PageSettings settings = DefaultPageSettings();
    EXPECT_EQ(LoadPageSettings(settings, Folder()), SettingsLoad::Loaded);
    const int taken = std::min(length, 128);
    // With length 20, this is 20 pattern bytes followed by default bytes 20 to 127. With length
    // 200, taken is 128 and mid(128) adds nothing. With length 0 the defaults remain whole, yet
    // the load still reports Loaded.
    const QByteArray expected = Pattern(taken) + ImageOf(DefaultPageSettings()).mid(taken);
    EXPECT_EQ(ImageOf(settings), expected);

    // Saving brings a short file up to 128 bytes and cuts a long one down to 128.
    ASSERT_TRUE(SavePageSettings(settings, Folder()));
    EXPECT_EQ(ReadFile(), expected);
}

// Covers an empty file, a cut after the fifth field, both sides of the full size and a clearly
// overlong file.
INSTANTIATE_TEST_SUITE_P(Lengths, SettingsFileLength, ::testing::Values(0, 1, 20, 127, 128, 129, 200));

TEST_F(SettingsFile, TwentyBytesReplaceMarginsAndSpacingOnly)
{
    PageSettings source = DefaultPageSettings();
    source.LeftMargin = 10;
    source.RightMargin = 11;
    source.TopMargin = 12;
    source.BottomMargin = 13;
    source.LineSpacing = 14;
    // Five fields of four bytes each make up the 20 bytes; TabCount and the font lie beyond the
    // cut.
    WriteFile(ImageOf(source).left(20));

    PageSettings settings = DefaultPageSettings();
    settings.Reserved = 99; // whatever lay there before stays
    ASSERT_EQ(LoadPageSettings(settings, Folder()), SettingsLoad::Loaded);
    EXPECT_EQ(settings.LeftMargin, 10);
    EXPECT_EQ(settings.LineSpacing, 14);
    EXPECT_EQ(settings.Reserved, 99);
    EXPECT_EQ(settings.TabCount, 4);
    EXPECT_EQ(settings.Font, DefaultPageSettings().Font);
}

TEST_F(SettingsFile, UnopenableFileKeepsTheRecord)
{
    QDir().mkpath(FilePath()); // a folder where the file should be
    // Starting from odd values shows that a failed load does not reset the record to defaults.
    PageSettings settings = OddRecord();
    QString error;
    EXPECT_EQ(LoadPageSettings(settings, Folder(), &error), SettingsLoad::CannotOpen);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(settings, OddRecord());
}

TEST_F(SettingsFile, UnreadableFileKeepsTheRecord)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    WriteFile(Pattern(128));
    // Without read permission the file still exists, so the result must be CannotOpen and not
    // NoFile.
    QFile::setPermissions(FilePath(), QFileDevice::WriteOwner);
    PageSettings settings = DefaultPageSettings();
    EXPECT_EQ(LoadPageSettings(settings, Folder()), SettingsLoad::CannotOpen);
    EXPECT_EQ(settings, DefaultPageSettings());
}

TEST_F(SettingsFile, ExplicitFileLoadsLikeTheFolderOne)
{
    WriteFile(ImageOf(OddRecord()));
    PageSettings settings = DefaultPageSettings();
    EXPECT_EQ(LoadPageSettingsFile(settings, FilePath()), SettingsLoad::Loaded);
    EXPECT_EQ(settings, OddRecord());
    EXPECT_EQ(LoadPageSettingsFile(settings, FilePath() + QStringLiteral(".gone")), SettingsLoad::NoFile);
}

TEST_F(SettingsFile, FailedSaveLeavesTheOldFileWhole)
{
    const QByteArray old = Pattern(128);
    WriteFile(old);
    QString error;
    // Starts as true so that only a false returned by the save can satisfy the check below.
    bool saved = true;
    {
        // 40 bytes is less than the 128 to be written, so the save must fail partway. The block
        // ends the limiter's life before the results are checked.
        FileSizeLimit limit(40);
        ASSERT_TRUE(limit.Active());
        saved = SavePageSettings(OddRecord(), Folder(), &error);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadFile(), old);
    EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("init.data")}); // no temporary left behind
}

} // namespace
