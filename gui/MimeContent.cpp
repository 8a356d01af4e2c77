// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/MimeContent.h"

#include <QMimeData>
#include <QUrl>
#include <algorithm>

namespace {

// Turns clipboard or drag data into one kind of content. Pasting and dropping share Read, which
// tries files, then text if allowed, then an image, and stops at the first that yields something.
// The check made for a drop in progress uses the same file and image sources without decoding a
// picture.
QStringList LocalFiles(const QMimeData& data)
{
    QStringList files;
    if (!data.hasUrls()) {
        return files;
    }
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) {
            files << url.toLocalFile();
        }
    }
    return files;
}

QImage ImageOf(const QMimeData& data)
{
    if (data.hasImage()) {
        QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull()) {
            return image;
        }
    }
    // Browsers offer the picture's own bytes under its type (image/png, image/jpeg, ...).
    for (const QString& format : data.formats()) {
        if (format.startsWith(QLatin1String("image/"))) {
            QImage image = QImage::fromData(data.data(format));
            if (!image.isNull()) {
                return image;
            }
        }
    }
    return {};
}

MimeContent Read(const QMimeData* data, bool takeText)
{
    MimeContent content;
    if (!data) {
        return content;
    }
    // Links that are not local, such as http URLs, leave this list empty, so the data can still be
    // taken as text or an image.
    content.files = LocalFiles(*data);
    if (!content.files.isEmpty()) {
        content.kind = MimeKind::Files;
        return content;
    }
    if (takeText && data->hasText()) {
        content.kind = MimeKind::Text;
        content.text = data->text();
        return content;
    }
    content.image = ImageOf(*data);
    if (!content.image.isNull()) {
        // Set only for a decoded image; otherwise kind stays Nothing, as it does for null data.
        content.kind = MimeKind::Image;
    }
    return content;
}

} // namespace

MimeContent ReadPasted(const QMimeData* data)
{
    return Read(data, true);
}

bool OffersDroppable(const QMimeData* data)
{
    if (!data) {
        return false;
    }
    if (data->hasImage()) {
        return true;
    }
    const QStringList formats = data->formats();
    if (std::any_of(formats.begin(), formats.end(),
                    [](const QString& format) { return format.startsWith(QLatin1String("image/")); })) {
        return true;
    }
    return !LocalFiles(*data).isEmpty();
}

MimeContent ReadDropped(const QMimeData* data)
{
    return Read(data, false);
}
