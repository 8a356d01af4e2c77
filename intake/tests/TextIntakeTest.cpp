// SPDX-License-Identifier: GPL-3.0-or-later
// A text file taken in as the window and `add` take it: its pages numbered from the counter, the
// Dither switch reaching the converter, and nothing written through whatever stands in the work
// folder under the hand-over name earlier versions used.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "intake/BatchIntake.h"
#include "pagefolder/WorkFolder.h"
#include "settings/PageSettings.h"
#include "testsupport/TestFiles.h"

namespace {

// Takes text files in through TakeInBatch and checks what then stands on the disk: page names,
// counter, pixels and bytes. The numbering and dither tests use a fixture with a work folder ready
// made. The last test builds its own folder for each thing planted under the name "~txt.png", and
// afterwards looks both inside and outside the work folder. IsBlank tells a page with ink on it
// from a white one.
bool IsBlank(const QString& pagePath)
{
    const QImage page(pagePath);
    // A null image has no rows, so without this check the loops would call it blank.
    if (page.isNull())
        return false;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) != 255)
                return false;
    return true;
}

class TextIntakeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(m_work)); }

    // Sources go beside the work folder, not into it, so a listing of the work folder shows only
    // what the intake left there. EXPECT is used because ASSERT works only in functions returning
    // void.
    QString WriteSource(const QString& name, const QByteArray& bytes) const
    {
        QString path = m_dir.filePath(name);
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }

    QTemporaryDir m_dir;
    // Built from m_dir, so it must be declared after it.
    QString m_work = m_dir.filePath(QStringLiteral("work"));
    PageSettings m_settings = DefaultPageSettings();
};

TEST_F(TextIntakeTest, ThreePagesNumberedFromTheCounter)
{
    // The counter starts at 7 although the folder is empty, so the three pages must become 8, 9
    // and 10.
    WorkFolder folder(m_work, 7);
    const IntakeReport report = TakeInBatch(
        {WriteSource(QStringLiteral("three.txt"), QByteArray("x\n").repeated(69))}, m_settings, folder);
    ASSERT_EQ(report.entries.size(), 1);
    EXPECT_EQ(report.entries[0].pagesWritten,
              (QStringList{folder.PagePath(8), folder.PagePath(9), folder.PagePath(10)}));
    EXPECT_TRUE(report.entries[0].error.isEmpty()) << report.entries[0].error.toStdString();
    EXPECT_EQ(folder.PageCounter(), 10);
    // Hidden files are listed too, so a hidden temporary file left behind would fail this.
    EXPECT_EQ(QDir(m_work).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"00008.bmp", "00009.bmp", "00010.bmp"}));
    EXPECT_FALSE(IsBlank(folder.PagePath(10))); // the 69th line
}

TEST_F(TextIntakeTest, DitherSwitchReachesTheConverter)
{
    const QString source = WriteSource(QStringLiteral("dither.txt"),
                                       QString::fromUtf8("灰色の縁 gray edges\n").repeated(30).toUtf8());
    WorkFolder folder(m_work);
    // value(0) gives a default entry when there is none, which fails the size check instead of
    // indexing past the end.
    ASSERT_EQ(TakeInBatch({source}, m_settings, folder).entries.value(0).pagesWritten.size(), 1);
    // Nothing else changes between the two takes, so a difference between pages 1 and 2 comes from
    // this switch.
    m_settings.Dither = 1;
    ASSERT_EQ(TakeInBatch({source}, m_settings, folder).entries.value(0).pagesWritten.size(), 1);
    EXPECT_NE(ReadFile(folder.PagePath(1)), ReadFile(folder.PagePath(2)));
}

enum class Planted { LinkToAFile, DanglingLink, Fifo, Folder, RegularFile };

struct PlantedCase {
    const char* label;
    Planted planted;
};

// GoogleTest finds this through the argument's type and prints the label instead of the raw bytes
// of the case.
void PrintTo(const PlantedCase& c, std::ostream* out)
{
    *out << c.label;
}

class PlantedHandOverTest : public ::testing::TestWithParam<PlantedCase> {
protected:
};

// Earlier versions wrote every page through "~txt.png" as it stood: a link there sent the PNG bytes
// to its target, a pipe there blocked forever.
TEST_P(PlantedHandOverTest, NothingOutsideTheFolderIsWrittenAndNothingWaits)
{
    QTemporaryDir dir;
    const QString work = dir.filePath("work");
    ASSERT_TRUE(QDir().mkpath(work));
    const QString outside = dir.filePath("outside.txt");
    ASSERT_TRUE(WriteFile(outside, "fourteen bytes"));
    const QString planted = work + "/~txt.png";
    const QByteArray name = QFile::encodeName(planted);
    switch (GetParam().planted) {
    case Planted::LinkToAFile:
        ASSERT_TRUE(QFile::link(outside, planted));
        break;
    case Planted::DanglingLink:
        // Writing through this link would create nowhere.png, which is looked for below.
        ASSERT_TRUE(QFile::link(dir.filePath("nowhere.png"), planted));
        break;
    case Planted::Fifo:
        // Opening a pipe for writing normally waits until someone opens it for reading. Nobody
        // does here, so an intake writing through this name would hang.
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        break;
    case Planted::Folder:
        ASSERT_TRUE(QDir().mkdir(planted));
        break;
    case Planted::RegularFile:
        ASSERT_TRUE(WriteFile(planted, "someone's"));
        break;
    }
    const QString source = dir.filePath("note.txt");
    ASSERT_TRUE(WriteFile(source, QByteArray("line\n").repeated(40)));

    WorkFolder folder(work);
    const IntakeReport report = TakeInBatch({source}, DefaultPageSettings(), folder);
    ASSERT_EQ(report.entries.size(), 1);
    const IntakeEntry& entry = report.entries[0];
    EXPECT_EQ(entry.pagesWritten.size(), 2) << entry.error.toStdString();
    EXPECT_TRUE(entry.error.isEmpty()) << entry.error.toStdString();
    EXPECT_EQ(ReadFile(outside), "fourteen bytes");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere.png")));
    const QFileInfo after(planted);
    // exists() follows links and is false for the dangling one, hence isSymLink().
    EXPECT_TRUE(after.exists() || after.isSymLink()); // left as it stands
    if (GetParam().planted == Planted::RegularFile) {
        EXPECT_EQ(ReadFile(planted), "someone's");
    }
    // No hand-over file of ours is left.
    EXPECT_EQ(QDir(work).entryList({"~txt.*"}, QDir::AllEntries | QDir::System | QDir::Hidden),
              QStringList{"~txt.png"});
}

INSTANTIATE_TEST_SUITE_P(AtTheOlderName, PlantedHandOverTest,
                         ::testing::Values(PlantedCase{"LinkToAFile", Planted::LinkToAFile},
                                           PlantedCase{"DanglingLink", Planted::DanglingLink},
                                           PlantedCase{"Fifo", Planted::Fifo},
                                           PlantedCase{"Folder", Planted::Folder},
                                           PlantedCase{"RegularFile", Planted::RegularFile}),
                         [](const ::testing::TestParamInfo<PlantedCase>& info) {
                             // The labels become parts of test names, so they must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(info.param.label);
                         });

} // namespace
