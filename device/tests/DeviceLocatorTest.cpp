// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DeviceLocator.h"
#include "testsupport/TestVolume.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// How one drive of a case is laid out: which of the three names exist, and as what.
enum class Entry { None, Folder, File };
// The cases fill these members by position, so {Folder, None, Folder} is a drive that lacks only
// EXPORT. Reordering them would quietly change what the cases lay out.
struct Drive {
    Entry import = Entry::None;
    Entry exportEntry = Entry::None;
    Entry backup = Entry::None;
};
constexpr Drive kBare{};
constexpr Drive kDevice{Entry::Folder, Entry::Folder, Entry::Folder};

struct LocateCase {
    const char* name;
    std::vector<Drive> drives; // made as roots "0/", "1/", ... under a temporary folder
    const char* folderName;
    LocateResult result;
    int deviceDrive; // index of the drive expected, -1 for none
};

// GoogleTest finds this overload through the argument's type and prints the case's name in its
// messages, not the raw bytes of the struct.
void PrintTo(const LocateCase& c, std::ostream* out)
{
    *out << c.name;
}

class LocateDeviceTable : public testing::TestWithParam<LocateCase> {};

// Entry::None makes nothing and still counts as success, so the test can assert all three names of
// a drive alike.
bool Make(const QString& path, Entry entry)
{
    switch (entry) {
    case Entry::None:
        return true;
    case Entry::Folder:
        return QDir().mkpath(path);
    case Entry::File:
        return WriteFile(path, "not a folder");
    }
    return false;
}

// Lays out the drives of one case on disk, passes their roots in order to LocateDevice, and checks
// both the result and the path written.
TEST_P(LocateDeviceTable, FindsTheFirstRootWithAllThreeNames)
{
    const LocateCase& c = GetParam();
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    QStringList roots;
    for (size_t i = 0; i < c.drives.size(); ++i) {
        // The drive's index is its folder name, which ties deviceDrive to a root. The closing
        // slash lets the names below be appended directly.
        const QString root = base.filePath(QString::number(i)) + QLatin1Char('/');
        // A bare drive needs its root made here, because Make creates nothing for Entry::None and
        // the root would otherwise be missing instead of empty.
        ASSERT_TRUE(QDir().mkpath(root));
        ASSERT_TRUE(Make(root + QStringLiteral("IMPORT"), c.drives[i].import));
        ASSERT_TRUE(Make(root + QStringLiteral("EXPORT"), c.drives[i].exportEntry));
        ASSERT_TRUE(Make(root + QStringLiteral("BACKUP"), c.drives[i].backup));
        roots << root;
    }

    // Starts out filled so that a search without a find has to clear it: the cases with
    // deviceDrive -1 expect an empty path.
    QString path = QStringLiteral("/stale/path/from/before");
    EXPECT_EQ(LocateDevice(roots, QString::fromUtf8(c.folderName), &path), c.result);
    // Drive 1 with "IMPORT" gives ".../1/IMPORT". An empty folder name leaves the root itself,
    // ".../1/", with its slash.
    const QString expected =
        c.deviceDrive < 0 ? QString() : roots.at(c.deviceDrive) + QString::fromUtf8(c.folderName);
    EXPECT_EQ(path, expected);
}

// Each "Lacks" case removes one name and asks for a folder that does exist; LacksImport therefore
// asks for EXPORT, so the search must check all three names and not just the one wanted. An empty
// list of roots has a result of its own, NoRoots, apart from NotFound for drives that hold no
// device.
INSTANTIATE_TEST_SUITE_P(
    Drives, LocateDeviceTable,
    testing::Values(
        LocateCase{"DeviceOnSecondDrive", {kBare, kDevice}, "IMPORT", LocateResult::Found, 1},
        LocateCase{
            "FirstOfTwoDevicesWins", {kBare, kDevice, kBare, kDevice}, "IMPORT", LocateResult::Found, 1},
        LocateCase{"LacksBackup",
                   {{Entry::Folder, Entry::Folder, Entry::None}},
                   "IMPORT",
                   LocateResult::NotFound,
                   -1},
        LocateCase{"LacksExport",
                   {{Entry::Folder, Entry::None, Entry::Folder}},
                   "IMPORT",
                   LocateResult::NotFound,
                   -1},
        LocateCase{"LacksImport",
                   {{Entry::None, Entry::Folder, Entry::Folder}},
                   "EXPORT",
                   LocateResult::NotFound,
                   -1},
        LocateCase{"ImportAsPlainFileCounts",
                   {{Entry::File, Entry::Folder, Entry::Folder}},
                   "IMPORT",
                   LocateResult::Found,
                   0},
        LocateCase{"AllThreeAsFilesCount",
                   {{Entry::File, Entry::File, Entry::File}},
                   "BACKUP",
                   LocateResult::Found,
                   0},
        LocateCase{"ExportFolderName", {kDevice}, "EXPORT", LocateResult::Found, 0},
        LocateCase{"NoFolderNameGivesTheRoot", {kBare, kDevice}, "", LocateResult::Found, 1},
        LocateCase{"DrivesButNoDevice", {kBare, kBare}, "IMPORT", LocateResult::NotFound, -1},
        LocateCase{"NoDrivesAtAll", {}, "IMPORT", LocateResult::NoRoots, -1}),
    [](const testing::TestParamInfo<LocateCase>& info) { return std::string(info.param.name); });

// Puts a root that was never created and an empty string ahead of the device, so neither may end
// the search or be taken for a find.
TEST(LocateDevice, SkipsRootsThatDoNotExistAndTakesNoSeparator)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString device = base.filePath(QStringLiteral("WG")) + QLatin1Char('/');
    ASSERT_TRUE(MakeDeviceFolders(device));
    QString path;
    EXPECT_EQ(LocateDevice({base.filePath(QStringLiteral("gone/")), QString(), device},
                           QStringLiteral("IMPORT"), &path),
              LocateResult::Found);
    // Spelled out from the base path to show that the root's own slash is the only separator:
    // ".../WG/" and "IMPORT" join without a doubled slash.
    EXPECT_EQ(path, base.path() + QStringLiteral("/WG/IMPORT"));
}

TEST(MountedVolumeRoots, ListsAMountedDeviceAsARootEndingInSlashInAscendingOrder)
{
    TmpfsVolume volume(1 << 20);
    // Mounting takes rights that a test run may not have, so a refused mount skips the test and
    // does not fail it.
    if (!volume.IsMounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << volume.Error().toStdString();
    ASSERT_TRUE(MakeDeviceFolders(volume.Root()));

    const QStringList roots = MountedVolumeRoots();
    EXPECT_TRUE(roots.contains(QStringLiteral("/")));
    EXPECT_TRUE(roots.contains(volume.Root())) << roots.join(QLatin1Char(' ')).toStdString();
    for (const QString& root : roots)
        EXPECT_TRUE(root.endsWith(QLatin1Char('/'))) << root.toStdString();
    // A sorted copy is compared with the list as returned, which checks the order without knowing
    // what else this machine has mounted.
    QStringList sorted = roots;
    sorted.sort();
    EXPECT_EQ(roots, sorted);
    // Other volumes may hold a device too (tests run in parallel), so only ask that it counts.
    EXPECT_TRUE(IsDeviceRoot(volume.Root()));
}

} // namespace
