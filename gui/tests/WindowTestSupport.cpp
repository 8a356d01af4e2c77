/*
 * Gives the window tests their temporary folders, small page files made by the program's own
 * converter, ways to read results back, and a main() unless WINDOW_TEST_OWN_MAIN is defined.
 */
#include "WindowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "convert/PageConverter.h"

// Only the parent of the settings folder is created, so a window starts without a settings folder,
// as on a first run.
TestFolders::TestFolders()
{
    work = root.filePath(QStringLiteral("Vellumo"));
    settings = root.filePath(QStringLiteral("config/Vellumo"));
    QDir().mkpath(work);
    QDir().mkpath(root.filePath(QStringLiteral("config")));
}

QImage PlainPicture(QColor colour)
{
    QImage picture(6, 7, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The converter reads from a file, so the picture passes through a PNG in a scratch folder that is
// removed on return.
bool WritePage(const QString& path, const QImage& picture)
{
    QTemporaryDir scratch;
    const QString source = scratch.filePath(QStringLiteral("picture.png"));
    return picture.save(source) && ConvertToDevicePage(source, path, 0) == 1;
}

bool WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

int CentreGrey(const QString& pagePath)
{
    const QImage page(pagePath);
    if (page.isNull()) {
        // -1 lies outside the greys 0 to 255, so an unreadable page is not mistaken for a black
        // one.
        return -1;
    }
    return qGray(page.pixel(page.width() / 2, page.height() / 2));
}

QStringList FileNames(const QString& folder)
{
    // Hidden files are listed too, so that a leftover dot file shows up.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

#ifndef WINDOW_TEST_OWN_MAIN
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest's discovery, run without the tests' environment) needs no display.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    // Nothing a test does may reach the real home folders.
    QStandardPaths::setTestModeEnabled(true);
    // Widgets need a QApplication, and it must outlive the test run.
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
#endif
