// SPDX-License-Identifier: GPL-3.0-or-later
// What the paginator reads: only regular text files of a sane size.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "settings/PageSettings.h"
#include "text/TextPaginator.h"

namespace {

// Hands the paginator four paths it has to turn down: a named pipe, links to two devices that
// never run out of bytes, and a file just past the size limit. Each case pairs a way of building
// the path with a fragment of the message expected for it. The parameterised test builds the path
// in a temporary directory, runs the paginator once, and checks the return value, the page
// callback and the report together.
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
    const QString source = dir.filePath("source.txt");
    switch (GetParam().source) {
    case Source::Fifo:
        // No writer ever opens this pipe, so a blocking open for reading would hang the test here
        // instead of failing it.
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
        // One byte over is the smallest size that has to be refused.
        ASSERT_TRUE(file.resize(kMaxTextFileBytes + 1)); // sparse: takes no room
        break;
    }
    }
    PaginateReport report;
    int handedOver = 0;
    EXPECT_FALSE(PaginateTextFile(
        source, DefaultPageSettings(),
        [&](const Raster&) {
            ++handedOver;
            return true;
        },
        &report));
    EXPECT_EQ(handedOver, 0);
    // For the two links this is the path as it was passed in, not the device it leads to.
    EXPECT_TRUE(report.error.contains(source)) << report.error.toStdString();
    EXPECT_TRUE(report.error.contains(QString::fromUtf8(GetParam().sentence))) << report.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    NotRegularOrTooLarge, TextSourceTest,
    ::testing::Values(SourceCase{"Fifo", Source::Fifo, "not a regular file"},
                      SourceCase{"LinkToZero", Source::LinkToZero, "not a regular file"},
                      SourceCase{"LinkToUrandom", Source::LinkToUrandom, "not a regular file"},
                      SourceCase{"Larger", Source::Larger, "text files up to 256 MB"}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.label); });

} // namespace
