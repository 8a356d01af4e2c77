// SPDX-License-Identifier: GPL-3.0-or-later
// The application object over a scratch home: the work folder is fixed and made at construction.
#include "gui/CVellumoApp.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "testsupport/TestMain.h"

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

std::unique_ptr<QCoreApplication> CreateTestApplication(int& /*argc*/, char** argv)
{
    // Everything the program names hangs off these, so nothing reaches the real home. The home
    // lives as long as the application, to the end of the run.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    QDir().mkpath(home.filePath("Documents"));
    auto application = std::make_unique<CVellumoApp>(argv[0]);
    g_home = &home;
    g_application = application.get();
    return application;
}
