// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/MimeContent.h"

#include <QBuffer>
#include <QMimeData>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fills a fresh QMimeData in one way per case and checks what kind of content it is read as when
// pasted and when dropped, and whether it would be offered as droppable. Paste and drop have
// separate expectations because they can differ: text alone can be pasted but not dropped, and a
// web address with a picture is pasted as text but dropped as the picture. A separate test covers
// which files are kept from a mixed list, and in what order.
struct MimeCase {
    const char* name;
    std::function<void(QMimeData&)> fill;
    MimeKind pasted;
    MimeKind dropped;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const MimeCase& c, std::ostream* out)
{
    *out << c.name;
}

// Gives encoded PNG bytes, so a case can offer image/png data without also setting a decoded
// image.
QByteArray PngBytes()
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

class MimeContentTest : public ::testing::TestWithParam<MimeCase> {};

TEST_P(MimeContentTest, RoutesAsTheWindowTakesIt)
{
    QMimeData data;
    GetParam().fill(data);
    EXPECT_EQ(ReadPasted(&data).kind, GetParam().pasted);
    EXPECT_EQ(ReadDropped(&data).kind, GetParam().dropped);
    // Damaged picture data is only found out when it is decoded, at the drop.
    if (GetParam().dropped != MimeKind::Nothing || !data.formats().contains("image/png")) {
        // Skipped only for DamagedPngBytes, which offers image/png yet drops as Nothing. Empty and
        // TextAlone also drop as Nothing but have no image/png, so they must be refused here.
        EXPECT_EQ(OffersDroppable(&data), GetParam().dropped != MimeKind::Nothing);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contents, MimeContentTest,
    ::testing::Values(
        MimeCase{"FilesWithTheirPathsAsText",
                 [](QMimeData& data) {
                     // Neither file is created by the test: local URLs are enough for Files, and
                     // they win over the text set beside them.
                     data.setUrls({QUrl::fromLocalFile("/tmp/b.png"), QUrl::fromLocalFile("/tmp/a.txt")});
                     data.setText("/tmp/b.png\n/tmp/a.txt");
                 },
                 MimeKind::Files, MimeKind::Files},
        MimeCase{"TextAlone", [](QMimeData& data) { data.setText("文"); }, MimeKind::Text, MimeKind::Nothing},
        MimeCase{"WebAddressWithPicture",
                 [](QMimeData& data) {
                     data.setUrls({QUrl("https://example.org/p.png")});
                     data.setImageData(QImage(4, 4, QImage::Format_RGB32));
                 },
                 MimeKind::Text, MimeKind::Image},
        MimeCase{"PngBytesOnly", [](QMimeData& data) { data.setData("image/png", PngBytes()); },
                 MimeKind::Image, MimeKind::Image},
        MimeCase{"DamagedPngBytes", [](QMimeData& data) { data.setData("image/png", "PNG?"); },
                 MimeKind::Nothing, MimeKind::Nothing},
        MimeCase{"Empty", [](QMimeData&) {}, MimeKind::Nothing, MimeKind::Nothing}),
    [](const ::testing::TestParamInfo<MimeCase>& info) { return std::string(info.param.name); });

TEST(MimeContent, FilesKeepTheOrderGiven)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/z.png"), QUrl("https://example.org/x.png"),
                  QUrl::fromLocalFile("/tmp/a.png")});
    // The web address in the middle is left out, and z before a shows that the list is not sorted.
    EXPECT_EQ(ReadDropped(&data).files, (QStringList{"/tmp/z.png", "/tmp/a.png"}));
}

} // namespace
