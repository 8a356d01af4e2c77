// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window tests share: clean folders per test, page files made through the converter,
// and an opener that records instead of opening.

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "gui/Opener.h"
#include "testsupport/TestFiles.h"

struct TestFolders {
    QTemporaryDir root;
    QString work;     // the work folder, created
    QString settings; // the settings folder, not created

    TestFolders();
};

// A 6 x 7 picture of one colour: it fills a whole page, so the page shows that colour.
QImage PlainPicture(QColor colour);
// Writes picture as a device page at path; false when the converter refused it.
bool WritePage(const QString& path, const QImage& picture);
// Writes a text file (UTF-8).
bool WriteText(const QString& path, const QString& text);
// Grey of the page's centre pixel, 0 (black) .. 255 (white); -1 when it cannot be read.
int CentreGrey(const QString& pagePath);

class RecordingOpener : public Opener {
public:
    explicit RecordingOpener(QStringList& opened) : m_opened(opened) {}
    bool Open(const QString& path) override
    {
        m_opened << path;
        return true;
    }

private:
    QStringList& m_opened;
};
