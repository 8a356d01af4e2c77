// SPDX-License-Identifier: GPL-3.0-or-later
// Only pages are sent: a file under a page's name that is a pipe, a device (through a link) or far
// larger than a page stays behind with a reason, and the pages beside it still arrive.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "device/PageCopier.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestVolume.h"

namespace {

enum class Kind { LinkToZero, LinkToUrandom, Fifo, Oversized };

struct FilterCase {
    const char* label;
    Kind kind;
    const char* reason; // empty: not even listed as a page
};

void PrintTo(const FilterCase& c, std::ostream* out)
{
    *out << c.label;
}

class SendFilterTest : public ::testing::TestWithParam<FilterCase> {};

// Before, a link to /dev/zero among the pages streamed into IMPORT until the device was full.
TEST_P(SendFilterTest, TheOddOneStaysAndThePagesArrive)
{
    const FilterCase& c = GetParam();
    QTemporaryDir work;
    QTemporaryDir device;
    ASSERT_TRUE(MakeDeviceFolders(device.path() + u'/'));
    const QString import = device.filePath("IMPORT");
    ASSERT_TRUE(WriteFile(work.filePath("00001.bmp"), PageBytes(1, 210118)));
    ASSERT_TRUE(WriteFile(work.filePath("00003.bmp"), PageBytes(3, 210118)));
    const QString odd = work.filePath("00002.bmp");
    switch (c.kind) {
    case Kind::LinkToZero:
        ASSERT_TRUE(QFile::link("/dev/zero", odd));
        break;
    case Kind::LinkToUrandom:
        ASSERT_TRUE(QFile::link("/dev/urandom", odd));
        break;
    case Kind::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(odd).constData(), 0600), 0);
        break;
    case Kind::Oversized: {
        QFile file(odd);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(64) << 20)); // sparse
        break;
    }
    }

    const SendReport report = SendPages(work.path(), import, {});
    EXPECT_EQ(report.copied, (QStringList{"00001.bmp", "00003.bmp"}));
    if (*c.reason == '\0') {
        EXPECT_TRUE(report.failed.isEmpty());
        EXPECT_EQ(QDir(import).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  (QStringList{"00001.bmp", "00003.bmp"}));
        return;
    }
    ASSERT_EQ(report.failed.size(), 1);
    EXPECT_EQ(report.failed[0].name, "00002.bmp");
    EXPECT_EQ(report.failed[0].failure, CopyFailure::CannotRead);
    EXPECT_TRUE(report.failed[0].reason.contains(QString::fromUtf8(c.reason)))
        << report.failed[0].reason.toStdString();
    EXPECT_EQ(QDir(import).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{"00001.bmp", "00003.bmp"}));
    EXPECT_EQ(ReadFile(import + "/00003.bmp"), PageBytes(3, 210118));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SendFilterTest,
    ::testing::Values(FilterCase{"LinkToZero", Kind::LinkToZero, "not a regular file"},
                      FilterCase{"LinkToUrandom", Kind::LinkToUrandom, "not a regular file"},
                      FilterCase{"Fifo", Kind::Fifo, ""},
                      FilterCase{"Oversized", Kind::Oversized, "more than a page can be"}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.label); });

} // namespace
