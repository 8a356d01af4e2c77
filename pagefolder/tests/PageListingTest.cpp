// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefolder/PageListing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <string>

#include "pagefolder/WorkFolder.h"

namespace {

// The text is UTF-16, so a case can hold characters such as full-width digits.
struct NumberCase {
    const char16_t* text;
    std::int32_t number;
};

// GoogleTest finds this overload through the type's namespace and shows the text itself in its
// output, not the raw bytes of the struct.
void PrintTo(const NumberCase& c, std::ostream* out)
{
    *out << QString::fromUtf16(c.text).toStdString();
}

class LeadingNumberTable : public ::testing::TestWithParam<NumberCase> {};

// Leading blanks are skipped, one sign is allowed, and reading stops at the first character that
// is no digit: "12ab3" gives 12. In "- 5" the blank after the sign ends the number before it
// starts, so the result is 0. Values out of range stop at the nearest limit: 2147483648 becomes
// INT_MAX.
TEST_P(LeadingNumberTable, ReadsAsWtoiDoes)
{
    EXPECT_EQ(LeadingNumber(QStringView(GetParam().text)), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LeadingNumberTable,
    ::testing::Values(NumberCase{u"00042", 42}, NumberCase{u"", 0}, NumberCase{u"zz", 0},
                      NumberCase{u"12ab3", 12}, NumberCase{u"100000", 100000}, NumberCase{u" \t7", 7},
                      NumberCase{u"-5", -5}, NumberCase{u"+3", 3}, NumberCase{u"- 5", 0},
                      NumberCase{u"\uFF11\uFF12", 0}, // full-width digits are not digits here
                      NumberCase{u"2147483647", INT_MAX}, NumberCase{u"2147483648", INT_MAX},
                      NumberCase{u"99999999999999999999", INT_MAX}, NumberCase{u"-2147483648", INT_MIN},
                      NumberCase{u"-99999999999999", INT_MIN}));

// A folder's contents and what the derivation makes of them.
struct ListingCase {
    // Also serves as the last part of the test's name, so it must be unique and hold only
    // characters GoogleTest allows there, such as letters and digits.
    const char* label;
    // Created empty, because the listing goes by names and not by contents.
    std::vector<const char*> files;
    std::vector<const char*> folders;
    // The expected pages in list order, which is by character code and not by number.
    std::vector<const char*> names;
    // The highest leading number among the listed names, wherever that name stands in the list;
    // names without a number count as 0.
    std::int32_t counter;
    // The file name NextPage should offer once it is given that counter.
    const char* next;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ListingCase& c, std::ostream* out)
{
    *out << c.label;
}

class ListingTable : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListingTable, NamesAndCounter)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const ListingCase& c = GetParam();
    for (const char* name : c.files) {
        QFile file(root.filePath(QString::fromUtf8(name)));
        // Opening for writing is enough to create the file, and it is closed at the end of each
        // round.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const char* name : c.folders)
        ASSERT_TRUE(QDir(root.path()).mkdir(QString::fromUtf8(name)));

    const PageListing listing = ListPages(root.path());
    QStringList expected;
    for (const char* name : c.names)
        expected.append(QString::fromUtf8(name));
    EXPECT_EQ(listing.names, expected);
    EXPECT_EQ(listing.pageCounter, c.counter);
    // The two steps are joined as in use: the counter the listing found is handed to the
    // WorkFolder, which picks the next name from it.
    const WorkFolder folder(root.path(), listing.pageCounter);
    EXPECT_EQ(folder.NextPage().path, root.filePath(QString::fromUtf8(c.next)));
}

// WidenedNumbers shows why the counter cannot come from the last name: '1' sorts before '9', so
// 99999.bmp is last, and counting on from it would give 100000.bmp, which is already there. The
// highest number leads to 100001.bmp, five digits being a minimum width and not a limit. In
// OrdinalOrder, likewise, 10.bmp is listed before 9.bmp but sets the counter to 10. In
// FoldersSkipped, a folder named 00009.bmp neither appears as a page nor raises the counter above
// 1.
INSTANTIATE_TEST_SUITE_P(
    Folders, ListingTable,
    ::testing::Values(
        ListingCase{"Empty", {}, {}, {}, 0, "00001.bmp"},
        ListingCase{"Gap",
                    {"00005.bmp", "00001.bmp", "00002.bmp"},
                    {},
                    {"00001.bmp", "00002.bmp", "00005.bmp"},
                    5,
                    "00006.bmp"},
        ListingCase{"AfterDeletingTheLast",
                    {"00001.bmp", "00002.bmp"},
                    {},
                    {"00001.bmp", "00002.bmp"},
                    2,
                    "00003.bmp"},
        ListingCase{"OtherFilesIgnored",
                    {"00001.bmp", "notes.txt", "00002.bmp.png", "~txt.png"},
                    {},
                    {"00001.bmp"},
                    1,
                    "00002.bmp"},
        // A stray name last in order must not send the counter back onto 00001.bmp.
        ListingCase{"StrayNameLast",
                    {"00001.bmp", "00002.bmp", "zz.bmp"},
                    {},
                    {"00001.bmp", "00002.bmp", "zz.bmp"},
                    2,
                    "00003.bmp"},
        ListingCase{"AnyCase",
                    {"00003.BMP", "00001.bmp", "00002.Bmp"},
                    {},
                    {"00001.bmp", "00002.Bmp", "00003.BMP"},
                    3,
                    "00004.bmp"},
        ListingCase{"FoldersSkipped", {"00001.bmp"}, {"00009.bmp", "sub"}, {"00001.bmp"}, 1, "00002.bmp"},
        ListingCase{"OrdinalOrder",
                    {"b.bmp", "a.bmp", "B.bmp", "9.bmp", "10.bmp"},
                    {},
                    {"10.bmp", "9.bmp", "B.bmp", "a.bmp", "b.bmp"},
                    10,
                    "00011.bmp"},
        ListingCase{"WidenedNumbers",
                    {"99999.bmp", "100000.bmp"},
                    {},
                    {"100000.bmp", "99999.bmp"},
                    100000,
                    "100001.bmp"},
        ListingCase{"HiddenAndDotted",
                    {".bmp", "a.b.bmp", "7.x.bmp"},
                    {},
                    {".bmp", "7.x.bmp", "a.b.bmp"},
                    7,
                    "00008.bmp"},
        ListingCase{"JapaneseNames",
                    {"亜.bmp", "あ.bmp", "ア.bmp"},
                    {},
                    {"あ.bmp", "ア.bmp", "亜.bmp"},
                    0,
                    "00001.bmp"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ListPages, MissingFolderOrEmptyPathGivesNothing)
{
    QTemporaryDir root;
    for (const QString& path : {root.filePath(QStringLiteral("missing")), QString()}) {
        const PageListing listing = ListPages(path);
        EXPECT_TRUE(listing.names.isEmpty());
        EXPECT_EQ(listing.pageCounter, 0);
    }
    // The number 0 says that there is no next page, as pages are numbered from 1.
    EXPECT_EQ(WorkFolder(QString()).NextPage().number, 0);
}

TEST(ListPages, LinksToFilesCountLinksToFoldersDoNot)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The target is a .png, so it is not listed itself; what makes the link a page is the link's
    // own name.
    QFile target(root.filePath(QStringLiteral("target.png")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(
        QFile::link(root.filePath(QStringLiteral("target.png")), root.filePath(QStringLiteral("00004.bmp"))));
    ASSERT_TRUE(
        QFile::link(root.filePath(QStringLiteral("sub")), root.filePath(QStringLiteral("00008.bmp"))));
    const PageListing listing = ListPages(root.path());
    EXPECT_EQ(listing.names, QStringList{QStringLiteral("00004.bmp")});
    // The folder link 00008.bmp does not raise the counter to 8, just as it is not listed.
    EXPECT_EQ(listing.pageCounter, 4);
    // The link to a folder still holds its name: the next page steps over it.
    const WorkFolder folder(root.path(), 7);
    // After 7 comes 8, whose name is taken by the link, so 9 is offered.
    EXPECT_EQ(folder.NextPage().number, 9);
}

TEST(ListPages, AHugeNumberSaturatesAndNoNumberIsLeft)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The number is far above what 32 bits hold. If it wrapped round, the counter could fall back
    // onto low numbers already in use.
    QFile file(root.filePath(QStringLiteral("99999999999.bmp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const PageListing listing = ListPages(root.path());
    EXPECT_EQ(listing.pageCounter, INT_MAX);
    // No number follows INT_MAX, so the answer is 0 again and not an overflowed one.
    EXPECT_EQ(WorkFolder(root.path(), listing.pageCounter).NextPage().number, 0);
}

} // namespace
