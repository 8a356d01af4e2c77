// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one main() of every test binary (TestMain.cpp), built once per kind of application object.
// inkferry_test(... APPLICATION kind) picks it:
//
//   core     a QCoreApplication: libraries without fonts or pictures on screen (the default)
//   gui      a QGuiApplication: fonts, QImage painting, thumbnails
//   widgets  a QApplication, with QStandardPaths' test mode on so that a window never reaches
//            the user's own folders
//   own      whatever CreateTestApplication below returns (a test of CVellumoApp itself)
//
// The application is made after GoogleTest has taken its flags and lives for the whole run. When
// the tests are only being listed (ctest's discovery, run without the tests' environment, with no
// display), none is made. ctest sets QT_QPA_PLATFORM=offscreen for the runs themselves.

#include <QCoreApplication>
#include <memory>

// Defined by a test binary built with APPLICATION own.
std::unique_ptr<QCoreApplication> CreateTestApplication(int& argc, char** argv);
