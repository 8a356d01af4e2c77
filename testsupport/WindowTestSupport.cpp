// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/WindowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "convert/PageConverter.h"

// Gives window tests temporary folders and single-colour device pages, and reads a page's centre
// back as grey, so a test can tell which picture a page came from.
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

bool WritePage(const QString& path, const QImage& picture)
{
    QTemporaryDir scratch;
    const QString source = scratch.filePath(QStringLiteral("picture.png"));
    // The converter reads a file, so the picture passes through a PNG in a folder deleted on
    // return; any converter result but 1 counts as failure.
    return picture.save(source) && ConvertToDevicePage(source, path, 0) == 1;
}

bool WriteText(const QString& path, const QString& text)
{
    return WriteFile(path, text.toUtf8());
}

int CentreGrey(const QString& pagePath)
{
    const QImage page(pagePath);
    if (page.isNull()) {
        return -1;
    }
    return qGray(page.pixel(page.width() / 2, page.height() / 2));
}
