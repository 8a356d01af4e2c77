// The application object over a scratch home: the work folder is fixed and made at construction.
#include "gui/CVellumoApp.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QTemporaryDir* g_home = nullptr;
CVellumoApp* g_application = nullptr;

TEST(CVellumoApp, FixesAndMakesTheWorkFolderInTheDocumentsFolder)
{
    const QString expected = g_home->filePath("Documents/Vellumo");
    EXPECT_EQ(g_application->Folder().Path(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(g_application->Folder().PageCounter(), 0);
}

TEST(CVellumoApp, CarriesTheNamesTheDesktopKnows)
{
    EXPECT_EQ(QCoreApplication::organizationName(), "Vellumo");
    EXPECT_EQ(QCoreApplication::applicationName(), "Vellumo");
    EXPECT_EQ(QGuiApplication::desktopFileName(), CVellumoApp::DesktopId());
    EXPECT_EQ(CVellumoApp::DesktopId(), "io.github.inkferry.Inkferry");
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest's discovery, run without the tests' environment) needs no display.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    QTemporaryDir home;
    // Everything the program names hangs off these, so nothing reaches the real home.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    QDir().mkpath(home.filePath("Documents"));
    CVellumoApp application(argv[0]);
    g_home = &home;
    g_application = &application;
    return RUN_ALL_TESTS();
}
