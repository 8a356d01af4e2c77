// SPDX-License-Identifier: GPL-3.0-or-later
// What the paginator reads and writes besides the pages: only regular text files of a sane size
// are read, and the hand-over file is always a new file of its own, whatever stands in the work
// folder under the name earlier versions used.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "pagefolder/WorkFolder.h"
#include "settings/PageSettings.h"
#include "text/TextPaginator.h"

namespace {

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

enum class Planted { LinkToAFile, DanglingLink, Fifo, Folder, RegularFile };

struct PlantedCase {
    const char* label;
    Planted planted;
};

void PrintTo(const PlantedCase& c, std::ostream* out)
{
    *out << c.label;
}

class PlantedHandOverTest : public ::testing::TestWithParam<PlantedCase> {
protected:
};

// Before, every page was written through "~txt.png" as it stood: a link there sent the PNG bytes
// to its target, a pipe there blocked forever.
TEST_P(PlantedHandOverTest, NothingOutsideTheFolderIsWrittenAndNothingWaits)
{
    QTemporaryDir dir;
    const QString work = dir.filePath("work");
    ASSERT_TRUE(QDir().mkpath(work));
    const QString outside = dir.filePath("outside.txt");
    ASSERT_TRUE(Write(outside, "fourteen bytes"));
    const QString planted = work + "/~txt.png";
    const QByteArray name = QFile::encodeName(planted);
    switch (GetParam().planted) {
    case Planted::LinkToAFile:
        ASSERT_TRUE(QFile::link(outside, planted));
        break;
    case Planted::DanglingLink:
        ASSERT_TRUE(QFile::link(dir.filePath("nowhere.png"), planted));
        break;
    case Planted::Fifo:
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        break;
    case Planted::Folder:
        ASSERT_TRUE(QDir().mkdir(planted));
        break;
    case Planted::RegularFile:
        ASSERT_TRUE(Write(planted, "someone's"));
        break;
    }
    const QString source = dir.filePath("note.txt");
    ASSERT_TRUE(Write(source, QByteArray("line\n").repeated(40)));

    WorkFolder folder(work);
    PaginateReport report;
    ASSERT_TRUE(PaginateTextFile(source, DefaultPageSettings(), folder, &report));
    EXPECT_EQ(report.pagesWritten.size(), 2) << report.error.toStdString();
    EXPECT_TRUE(report.error.isEmpty()) << report.error.toStdString();
    EXPECT_EQ(Contents(outside), "fourteen bytes");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere.png")));
    const QFileInfo after(planted);
    EXPECT_TRUE(after.exists() || after.isSymLink()); // left as it stands
    if (GetParam().planted == Planted::RegularFile) {
        EXPECT_EQ(Contents(planted), "someone's");
    }
    // The hand-over file of the call is gone.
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
                             return std::string(info.param.label);
                         });

enum class Source { Fifo, LinkToZero, LinkToUrandom, Larger };

struct SourceCase {
    const char* label;
    Source source;
    const char* sentence;
};

void PrintTo(const SourceCase& c, std::ostream* out)
{
    *out << c.label;
}

class TextSourceTest : public ::testing::TestWithParam<SourceCase> {
protected:
};

// Before, a pipe blocked in open and a device was read until memory ran out.
TEST_P(TextSourceTest, RefusedAtOnceWithASentence)
{
    QTemporaryDir dir;
    const QString work = dir.filePath("work");
    ASSERT_TRUE(QDir().mkpath(work));
    const QString source = dir.filePath("source.txt");
    switch (GetParam().source) {
    case Source::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        break;
    case Source::LinkToZero:
        ASSERT_TRUE(QFile::link("/dev/zero", source));
        break;
    case Source::LinkToUrandom:
        ASSERT_TRUE(QFile::link("/dev/urandom", source));
        break;
    case Source::Larger: {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kMaxTextFileBytes + 1)); // sparse: takes no room
        break;
    }
    }
    WorkFolder folder(work);
    PaginateReport report;
    EXPECT_FALSE(PaginateTextFile(source, DefaultPageSettings(), folder, &report));
    EXPECT_TRUE(report.pagesWritten.isEmpty());
    EXPECT_EQ(folder.PageCounter(), 0);
    EXPECT_TRUE(report.error.contains(source)) << report.error.toStdString();
    EXPECT_TRUE(report.error.contains(QString::fromUtf8(GetParam().sentence))) << report.error.toStdString();
    EXPECT_TRUE(QDir(work).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

INSTANTIATE_TEST_SUITE_P(
    NotRegularOrTooLarge, TextSourceTest,
    ::testing::Values(SourceCase{"Fifo", Source::Fifo, "not a regular file"},
                      SourceCase{"LinkToZero", Source::LinkToZero, "not a regular file"},
                      SourceCase{"LinkToUrandom", Source::LinkToUrandom, "not a regular file"},
                      SourceCase{"Larger", Source::Larger, "text files up to 256 MB"}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.label); });

} // namespace
