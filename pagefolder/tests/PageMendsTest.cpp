// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "pagefolder/PageMends.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPictures.h"

namespace {

// A device page whose level at (x, y) is (x + 3 * y) % 16, so a turned pixel shows where it went.
QByteArray GradientPage()
{
    // A BMP's 14-byte file header, 40-byte info header and 16 palette entries of 4 bytes make 118.
    // A row of 600 pixels at 4 bits is 300 bytes, which divides by 4 and so needs no padding.
    QByteArray page(118 + 300 * 700, '\0');
    // BMP fields are little-endian, so the lowest byte goes first whatever the machine's own
    // order.
    auto put32 = [&page](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            page[at + i] = char(value >> (8 * i));
    };
    page[0] = 'B';
    page[1] = 'M';
    put32(2, quint32(page.size()));
    put32(10, 118);
    put32(14, 40);
    put32(18, 600);
    // A positive height means that the rows are stored from the bottom up, which is why the loop
    // below writes row y at 699 - y.
    put32(22, 700);
    page[26] = 1;
    page[28] = 4;
    for (int i = 0; i < 16; ++i)
        put32(54 + 4 * i, quint32(17 * i) * 0x010101u);
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 600; x += 2) {
            const int left = (x + 3 * y) % 16;
            const int right = (x + 1 + 3 * y) % 16;
            // Two pixels share a byte, the left one in the high half. For x = 2, y = 1 the levels
            // are 5 and 6, so the byte is 0x56.
            page[118 + (699 - y) * 300 + x / 2] = char(left << 4 | right);
        }
    return page;
}

class PageMendsTest : public ::testing::Test {
protected:
    QString Write(const char* name, const QByteArray& bytes) const
    {
        QString path = m_dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(PageMendsTest, AHalfTurnPutsEveryPixelOppositeAndTwoGiveThePageBack)
{
    const QByteArray original = GradientPage();
    const QString page = Write("00001.bmp", original);
    ASSERT_TRUE(TurnPageHalf(page));
    const std::vector<int> before = PageLevels(original);
    const std::vector<int> after = PageLevels(ReadFile(page));
    ASSERT_EQ(after.size(), before.size());
    // A half turn sends (x, y) to (599 - x, 699 - y), so (1, 2) must turn up at (598, 697).
    for (const QPoint point :
         {QPoint(0, 0), QPoint(599, 0), QPoint(1, 2), QPoint(300, 351), QPoint(599, 699)})
        EXPECT_EQ(LevelAt(after, 599 - point.x(), 699 - point.y()), LevelAt(before, point.x(), point.y()));
    ASSERT_TRUE(TurnPageHalf(page));
    // Comparing the whole file also shows that the headers and palette come through both turns
    // unchanged.
    EXPECT_EQ(ReadFile(page), original);
}

TEST_F(PageMendsTest, AFileThatIsNoDevicePageIsLeftAlone)
{
    // The second case has correct headers but only 5,000 of its 210,118 bytes, so checking the
    // headers alone would not be enough to refuse it.
    for (const QByteArray& bytes : {QByteArray("not a page"), GradientPage().left(5000)}) {
        const QString path = Write("x.bmp", bytes);
        QString error;
        EXPECT_FALSE(TurnPageHalf(path, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(ReadFile(path), bytes);
    }
    EXPECT_FALSE(TurnPageHalf(m_dir.filePath(QStringLiteral("missing.bmp"))));
}

TEST_F(PageMendsTest, ASwapGivesEachPageTheOthersPicture)
{
    const QByteArray a = GradientPage();
    QByteArray b = a;
    // This byte lies among the pixels and held 0x56 before, so the two pages really differ and the
    // swap can be seen.
    b[5000] = char(0x12);
    const QString first = Write("00001.bmp", a);
    const QString second = Write("00002.bmp", b);
    ASSERT_TRUE(SwapPages(first, second));
    EXPECT_EQ(ReadFile(first), b);
    EXPECT_EQ(ReadFile(second), a);
    // With one page missing the swap must fail as a whole, leaving the first page with the picture
    // it had.
    EXPECT_FALSE(SwapPages(first, m_dir.filePath(QStringLiteral("missing.bmp"))));
    EXPECT_EQ(ReadFile(first), b);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 2);
}

} // namespace
