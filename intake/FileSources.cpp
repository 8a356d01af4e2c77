#include "intake/FileSources.h"

#include <QFileInfo>
#include <new>

#include "convert/PagePipeline.h"
#include "text/TextPaginator.h"

SourceOutcome PictureFileSource::Produce(PageSink& sink)
{
    Raster picture;
    RasterLoadError loaded = RasterLoadError::None;
    try {
        loaded = picture.Load(m_path);
    } catch (const std::bad_alloc&) {
        picture.Destroy();
        return {IntakeRefusal::TooLarge,
                QStringLiteral("%1 is too large for the memory available.").arg(m_path)};
    }
    if (loaded != RasterLoadError::None) {
        const ConvertOutcome outcome = DescribeLoadFailure(loaded, m_path);
        return {RefusalOf(outcome.error, m_path), outcome.message};
    }
    sink.TakePicture(picture);
    return {};
}

SourceOutcome TextFileSource::Produce(PageSink& sink)
{
    PaginateReport report;
    const bool read = PaginateTextFile(
        m_path, m_settings, [&sink](const Raster& page) { return sink.TakePicture(page); }, &report);
    if (!read)
        return {QFileInfo(m_path).isDir() ? IntakeRefusal::Folder : IntakeRefusal::CannotRead, report.error};
    if (!report.error.isEmpty())
        return {IntakeRefusal::CannotWrite, report.error};
    return {};
}
