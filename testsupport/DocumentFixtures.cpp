// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/DocumentFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <archive.h>
#include <archive_entry.h>
#include <libheif/heif.h>
#include <memory>

// Builds small PDF, archive, PNG and HEIF samples for tests and finds dark pixels in images.
// WritePdf draws pages through QPainter, while LockedPdf and RotatedPdf pass hand-written objects
// to PdfOf, which works out the file offsets. WritePdf and WriteArchive write to a path and return
// false on failure; the other builders return the bytes. DarkBounds applies IsDark to each pixel
// to find where something was drawn.
bool WritePdf(const QString& path, const QList<PdfPage>& pages)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so drawing coordinates match the page
    // sizes given in points.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QPageSize size(pages[i].size, QPageSize::Point);
        const QPageLayout layout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
        if (i == 0) {
            // The first page's layout must be in place before begin opens that page. Later pages
            // set theirs before newPage for the same reason.
            writer.setPageLayout(layout);
            if (!painter.begin(&writer))
                return false;
        } else {
            writer.setPageLayout(layout);
            if (!writer.newPage())
                return false;
        }
        // A page without a draw function stays blank. One painter serves all pages, so a pen or
        // transform changed here carries over to the next page unless draw restores it.
        if (pages[i].draw)
            pages[i].draw(painter);
    }
    // With no pages the loop never began the painter, and end() returns false on an inactive one.
    if (pages.isEmpty() && !painter.begin(&writer))
        return false;
    return painter.end();
}

namespace {

// A PDF file of these objects (numbered from 1, the first the catalogue), with its cross-reference
// table; trailerExtra goes into the trailer dictionary.
QByteArray PdfOf(const QList<QByteArray>& objects, const QByteArray& trailerExtra = {})
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at the object's number. The header is
        // 9 bytes long, so object 1 is at offset 9.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count includes the free entry 0, so three objects give "0 4".
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, because readers find entries by multiplication. Offset
    // 9 becomes "0000000009 00000 n " plus the newline.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R " + trailerExtra +
           " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

// The trailer points to object 4 as the encryption dictionary. It also carries an ID because the
// standard handler mixes the first ID string into the key.
QByteArray LockedPdf()
{
    // The standard security handler with an owner and user entry that no empty password opens.
    return PdfOf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
         "<< /Filter /Standard /V 1 /R 2 /O <" + QByteArray(32, 'a').toHex() + "> /U <" +
             QByteArray(32, 'b').toHex() + "> /P -4 >>"},
        "/Encrypt 4 0 R /ID [<00112233445566778899aabbccddeeff> <00112233445566778899aabbccddeeff>]");
}

// Paints a black 50 by 50 square in the lower left corner of the unrotated page, so its place in a
// rendering reveals the rotation. With a 200 by 100 box and rotate 90, the page shows as 100 by
// 200 with the square at the upper left. PDF requires rotate to be a multiple of 90.
QByteArray RotatedPdf(const QSizeF& mediaBox, int rotate)
{
    const QByteArray content = "0 0 0 rg 0 0 50 50 re f";
    return PdfOf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(mediaBox.width()) + " " +
             QByteArray::number(mediaBox.height()) + "] /Rotate " + QByteArray::number(rotate) +
             " /Contents 4 0 R >>",
         "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream"});
}

bool WriteArchive(const QString& path, const char* format, const QList<ArchiveFile>& files,
                  const QStringList& folders, const char* passphrase)
{
    // The deleter frees the writer on every early return.
    const std::unique_ptr<archive, int (*)(archive*)> writer(archive_write_new(), archive_write_free);
    if (archive_write_set_format_by_name(writer.get(), format) != ARCHIVE_OK)
        return false;
    // Options and passphrase must be set before the archive is opened. The option is addressed to
    // the zip writer, so a passphrase calls for the zip format; null leaves the archive
    // unencrypted.
    if (passphrase && (archive_write_set_options(writer.get(), "zip:encryption=zipcrypt") != ARCHIVE_OK ||
                       archive_write_set_passphrase(writer.get(), passphrase) != ARCHIVE_OK))
        return false;
    if (archive_write_open_filename(writer.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK)
        return false;
    // Folder entries come before all files, and they carry no data.
    for (const QString& folder : folders) {
        const std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                             archive_entry_free);
        archive_entry_set_pathname_utf8(entry.get(), folder.toUtf8().constData());
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        archive_entry_set_perm(entry.get(), 0755);
        if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK)
            return false;
    }
    for (const ArchiveFile& file : files) {
        const std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                             archive_entry_free);
        archive_entry_set_pathname_utf8(entry.get(), file.name.toUtf8().constData());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        // The size has to be known before the header is written, since formats may store it there.
        archive_entry_set_size(entry.get(), file.bytes.size());
        if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK)
            return false;
        // The call returns the number of bytes taken or a negative error, so a short write also
        // counts as failure.
        if (archive_write_data(writer.get(), file.bytes.constData(), size_t(file.bytes.size())) !=
            file.bytes.size())
            return false;
    }
    // Closing writes the archive's end records, so it can still fail. Leaving it to the deleter
    // would lose that result.
    return archive_write_close(writer.get()) == ARCHIVE_OK;
}

// The buffer writes straight into bytes. A null image cannot be saved and gives an empty array.
QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

namespace {

// Receives the encoded file from libheif; target is the QByteArray handed to heif_context_write.
// It appends, so output arriving in several pieces stays in order.
heif_error AppendBytes(heif_context*, const void* data, size_t size, void* target)
{
    static_cast<QByteArray*>(target)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

} // namespace

// Encodes as AV1 or HEVC and returns an empty array when libheif has no encoder for the chosen
// format. The encoding is lossy, so decoded pixels may differ slightly from the image.
QByteArray HeifBytes(const QImage& image, bool av1)
{
    const std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(),
                                                                         heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), av1 ? heif_compression_AV1 : heif_compression_HEVC,
                                            &rawEncoder)
            .code != heif_error_Ok)
        return {};
    // Ownership is taken only after the call succeeded; the raw pointer remains in use for the
    // calls below.
    const std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoder(rawEncoder, heif_encoder_release);
    heif_encoder_set_lossy_quality(rawEncoder, 90);

    heif_image* rawImage = nullptr;
    if (heif_image_create(image.width(), image.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                          &rawImage)
            .code != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_image, void (*)(const heif_image*)> picture(rawImage, heif_image_release);
    heif_image_add_plane(rawImage, heif_channel_interleaved, image.width(), image.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(rawImage, heif_channel_interleaved, &stride);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // Rows are copied one by one because the two sides may pad them differently. At width 10 a row
    // has 30 bytes of pixels, while QImage aligns its lines to 32.
    for (int y = 0; y < image.height(); ++y)
        memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(image.width()) * 3);
    if (heif_context_encode_image(context.get(), rawImage, rawEncoder, nullptr, nullptr).code !=
        heif_error_Ok)
        return {};
    QByteArray bytes;
    heif_writer writer{1, AppendBytes};
    if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok)
        return {};
    return bytes;
}

// All three channels must be below 128, so gray 127 is dark while gray 128 and pure red are not.
// The point must lie inside the image.
bool IsDark(const QImage& image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return qRed(pixel) < 128 && qGreen(pixel) < 128 && qBlue(pixel) < 128;
}

// Returns the smallest rectangle around all dark pixels, or a null one when there are none. Dark
// pixels at (2, 3) and (5, 4) give x 2, y 3, width 4, height 2.
QRect DarkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsDark(image, x, y))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}
