// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/RepeatedPages.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <unistd.h>

#include "convert/PageConverter.h"
#include "pagefolder/WorkFolder.h"

namespace {

// Fills a work folder with equal device pages. MakeRepeatedPages draws a picture, saves it as a
// PNG and converts it once into page 1; Repeat then puts that page under each further name, so the
// costly conversion does not grow with the count.
QImage ShapesPicture()
{
    QImage picture(480, 640, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.fillRect(40, 60, 200, 300, Qt::black);
    painter.setBrush(Qt::gray);
    painter.drawEllipse(QPoint(330, 420), 120, 160);
    return picture;
}

bool Repeat(const QString& first, const QString& path, PageRepeat repeat)
{
    // Neither way replaces an existing file, so a page left in the folder from before makes the
    // call fail. Hard links also need both names on one file system.
    if (repeat == PageRepeat::Copies)
        return QFile::copy(first, path);
    return ::link(QFile::encodeName(first).constData(), QFile::encodeName(path).constData()) == 0;
}

} // namespace

QStringList MakeRepeatedPages(const QString& scratch, const QString& work, int count, PageRepeat repeat)
{
    const WorkFolder folder(work);
    if (count < 1 || !folder.EnsureExists())
        return {};
    const QString source = QDir(scratch).filePath(QStringLiteral("picture.png"));
    const QString first = folder.PagePath(1);
    if (!ShapesPicture().save(source) || !ConvertToDevicePage(source, first, 1))
        return {};
    QStringList paths{first};
    paths.reserve(count);
    for (int page = 2; page <= count; ++page) {
        const QString path = folder.PagePath(page);
        if (!Repeat(first, path, repeat))
            return {};
        paths << path;
    }
    return paths;
}
