// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/TestMain.h"

#include <gtest/gtest.h>

#if INKFERRY_TEST_APPLICATION == 2
#include <QGuiApplication>
#elif INKFERRY_TEST_APPLICATION == 3
#include <QApplication>
#include <QStandardPaths>
#endif

namespace {

// Makes the one application object of the kind fixed at compile time by INKFERRY_TEST_APPLICATION,
// and main runs the tests while it exists.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv)
{
#if INKFERRY_TEST_APPLICATION == 1
    return std::make_unique<QCoreApplication>(argc, argv);
#elif INKFERRY_TEST_APPLICATION == 2
    return std::make_unique<QGuiApplication>(argc, argv);
#elif INKFERRY_TEST_APPLICATION == 3
    // Nothing a window test does may reach the real home folders.
    QStandardPaths::setTestModeEnabled(true);
    return std::make_unique<QApplication>(argc, argv);
#elif INKFERRY_TEST_APPLICATION == 0
    return CreateTestApplication(argc, argv);
#else
#error "INKFERRY_TEST_APPLICATION must be 0 (own), 1 (core), 2 (gui) or 3 (widgets)"
#endif
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has to come first: it sets the flag read here and takes its own arguments out
    // of argv before Qt sees them.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Held by main, so it is destroyed after RUN_ALL_TESTS has returned.
    const std::unique_ptr<QCoreApplication> application = MakeApplication(argc, argv);
    return RUN_ALL_TESTS();
}
