/*
 * Takes in dropped files, pasted text and pasted pictures as pages of a work folder. Files are
 * handed to TakeInBatch with its progress thinned to one call per item. Pasted content is first
 * saved as a temporary file in the work folder, then taken in from there by the text or picture
 * helper, which fills in the IntakeEntry. The temporary file is removed when the call returns, so
 * the entry's sourcePath then names a file that is gone.
 */
#include "intake/Intake.h"

#include <QFile>
#include <vector>

#include "convert/Raster.h"
#include "intake/BatchIntake.h"
#include "pagefolder/NextPageWriter.h"
#include "text/TextPaginator.h"

namespace {

// Removes a temporary file when the step that made it ends, on every way out.
class TemporaryFile {
public:
    explicit TemporaryFile(QString path) : m_path(std::move(path)) {}
    ~TemporaryFile() { QFile::remove(m_path); }
    // Not copyable, since a copy's destructor would remove the file while the other still needs
    // it.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const QString& Path() const { return m_path; }

private:
    QString m_path;
};

void TakeInText(IntakeEntry& entry, const PageSettings& settings, WorkFolder& folder)
{
    entry.route = IntakeRoute::Text;
    PaginateReport report;
    const bool read = PaginateTextFile(entry.sourcePath, settings, folder, &report);
    // Copied before the error is looked at, so pages written ahead of a failure are still
    // reported.
    entry.pagesWritten = report.pagesWritten;
    entry.error = report.error;
    if (!entry.error.isEmpty())
        entry.refusal = read ? IntakeRefusal::CannotWrite : IntakeRefusal::CannotRead;
}

void TakeInPicture(IntakeEntry& entry, const PageSettings& settings, WorkFolder& folder)
{
    entry.route = IntakeRoute::Picture;
    const NextPageOutcome written = ConvertToNextPage(entry.sourcePath, settings.Dither, folder);
    if (!written.outcome.Written()) {
        entry.error = written.outcome.message;
        entry.refusal = RefusalOf(written.outcome.error, entry.sourcePath);
        return;
    }
    entry.pagesWritten.append(written.pagePath);
}

} // namespace

// Goes by the text after the last dot, in any case: notes.TXT is Text, scan.txt.png is Picture,
// and a name without a dot is Skipped. Picture is the answer for every other ending, not a finding
// that the file is one.
IntakeRoute RouteOf(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0)
        return IntakeRoute::Skipped;
    const QStringView extension = QStringView(path).mid(dot + 1);
    return extension.compare(u"txt", Qt::CaseInsensitive) == 0 ? IntakeRoute::Text : IntakeRoute::Picture;
}

IntakeReport TakeInFiles(const QStringList& paths, const PageSettings& settings, WorkFolder& folder,
                         const IntakeProgress& progress)
{
    BatchOptions options;
    // Capturing progress by reference holds because the batch runs its callbacks before
    // TakeInBatch returns.
    if (progress) {
        // Once per item, as the serial intake reported it, not once per page.
        options.progress = [&progress, reported = 0](const BatchProgress& step) mutable {
            // An item of three pages reports filesDone 0, 0, 0 and then 1; only the last differs
            // from reported and is passed on.
            if (step.filesDone == reported)
                return;
            reported = step.filesDone;
            progress(step.filesDone, step.fileCount);
        };
    }
    return TakeInBatch(paths, settings, folder, options);
}

IntakeEntry TakeInPastedText(const QString& text, const PageSettings& settings, WorkFolder& folder)
{
    IntakeEntry entry;
    entry.route = IntakeRoute::Text;
    // Declared before the QFile below, so on an early return the file is closed first and removed
    // after.
    const TemporaryFile file(folder.FilePath(QString::fromLatin1(kPastedTextFileName)));
    entry.sourcePath = file.Path();

    QFile out(file.Path());
    // The leading three bytes are the UTF-8 byte order mark, which tells the encoding of the text
    // that follows.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // QFile buffers its writes, so a full disk may show only at the flush.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
        !out.flush()) {
        entry.error = QStringLiteral("%1 cannot be written: %2").arg(file.Path(), out.errorString());
        return entry;
    }
    out.close();
    TakeInText(entry, settings, folder);
    return entry;
}

IntakeEntry TakeInPastedImage(const QImage& image, const PageSettings& settings, WorkFolder& folder)
{
    IntakeEntry entry;
    entry.route = IntakeRoute::Picture;
    const TemporaryFile file(folder.FilePath(QString::fromLatin1(kPastedImageFileName)));
    entry.sourcePath = file.Path();
    // Checked before converting, as a null image would stay null and be reported as too large
    // below.
    if (image.isNull()) {
        entry.error = QStringLiteral("The pasted picture is empty.");
        return entry;
    }

    // Alpha dropped, colours as stored: go through the non-premultiplied form first.
    Raster raster;
    raster.Image() = image.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32);
    // The image wasn't null before, so a null result means the conversion got no memory.
    if (raster.IsNull()) {
        entry.error = QStringLiteral("The pasted picture is too large to take in.");
        return entry;
    }
    QString error;
    if (!raster.Save(file.Path(), &error, true)) {
        entry.error = QStringLiteral("%1 cannot be written: %2").arg(file.Path(), error);
        return entry;
    }
    TakeInPicture(entry, settings, folder);
    return entry;
}
