// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "convert/DevicePageSize.h"
#include "convert/PagePipeline.h"
#include "intake/BatchIntake.h"
#include "pagefolder/PageListing.h"
#include "processing/PageShaping.h"
#include "settings/PageSettings.h"
#include "testsupport/TestFiles.h"

namespace {

// A double page: textured halves of different colours and a white gutter off the middle.
QImage Spread(int seed)
{
    QImage image(420 + 10 * seed, 300, QImage::Format_RGB32);
    // For seed 1 the image is 430 wide and the gutter starts at 430 / 2 - 15 = 200. It covers
    // columns 200 to 211 and so ends short of the middle at 215; a cut at the exact middle would
    // differ from one at the gutter.
    const int gutter = image.width() / 2 - 15;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Stays between 40 and 239, so the gutter at 250 is brighter than any texture. The
            // seed shifts the pattern, and pages from different spreads do not match.
            const int shade = 40 + (x * 13 + y * 7 + seed) % 200;
            image.setPixel(x, y,
                           x >= gutter && x < gutter + 12 ? qRgb(250, 250, 250)
                           : x < gutter                   ? qRgb(shade, shade / 2, 30)
                                                          : qRgb(30, shade / 2, shade));
        }
    return image;
}

class ProcessedIntakeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString Save(const QString& name, const QImage& image) const
    {
        QString path = m_dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    IntakeReport Take(const QStringList& paths, const QString& work, const BatchOptions& options) const
    {
        EXPECT_TRUE(QDir().mkpath(m_dir.filePath(work)));
        // Counts from 0, so each call should be given a work folder name of its own.
        WorkFolder folder(m_dir.filePath(work), 0);
        return TakeInBatch(paths, m_settings, folder, options);
    }

    // The pages the picture file should give: its shapes, each converted with options.
    std::vector<QByteArray> Expected(const QString& path, const ProcessingOptions& options) const
    {
        // Loads, shapes and encodes directly, without WorkFolder or TakeInBatch, so the batch is
        // measured against the plain steps and not against itself.
        Raster source;
        EXPECT_EQ(source.Load(path), RasterLoadError::None);
        std::vector<QByteArray> pages;
        // The order of the shapes is the order of the pages, so the reading order in the options
        // is part of what is expected.
        for (const Raster& part :
             ShapePictures(source, options, QSize(kDevicePageWidth, kDevicePageHeight))) {
            QByteArray bytes;
            EXPECT_TRUE(EncodeLoadedPicture(part, m_settings.Dither, bytes, options).Written());
            pages.push_back(bytes);
        }
        return pages;
    }

    QTemporaryDir m_dir;
    // Take and Expected both use these settings; a different Dither on one side would break the
    // byte comparison.
    PageSettings m_settings = [] {
        PageSettings settings = DefaultPageSettings();
        settings.Dither = 1;
        return settings;
    }();
};

TEST_F(ProcessedIntakeTest, SplitSpreadsTakeTheirPlaceInTheOrderOnEveryCore)
{
    QStringList paths;
    paths << Save(QStringLiteral("a1.png"), Spread(1));
    // scaled ignores the aspect ratio by default, so the 440 by 300 spread becomes 200 by 300,
    // taller than wide, and is not split.
    paths << Save(QStringLiteral("a2.png"), Spread(2).scaled(200, 300)); // portrait: one page
    paths << Save(QStringLiteral("a3.png"), Spread(3));
    ProcessingOptions options;
    options.order = ReadingOrder::RightToLeft;
    options.spreads = SpreadHandling::Split;
    options.gamma = 1.6;
    options.kernel = DiffusionKernel::Atkinson;

    std::vector<QByteArray> expected;
    for (const QString& path : paths)
        for (const QByteArray& page : Expected(path, options))
            expected.push_back(page);
    // Two halves, one portrait page and two halves. This confirms the test data before the batch
    // is judged by it.
    ASSERT_EQ(expected.size(), 5u);

    // One job gives the pages in turn; six are more than the three files. Both must give the same
    // pages in the same order, whichever file is finished first.
    for (const int jobs : {1, 6}) {
        BatchOptions batch;
        batch.jobs = jobs;
        batch.processing = options;
        const IntakeReport report = Take(paths, QStringLiteral("work%1").arg(jobs), batch);
        ASSERT_EQ(report.entries.size(), 3);
        EXPECT_EQ(report.entries.at(0).pagesWritten.size(), 2);
        EXPECT_EQ(report.entries.at(1).pagesWritten.size(), 1);
        EXPECT_EQ(report.entries.at(2).pagesWritten.size(), 2);
        ASSERT_EQ(report.listing.pageCounter, 5) << jobs;
        // Gathered entry by entry, so a page filed under the wrong source would be out of place
        // here even if the folder held the right five files.
        std::vector<QByteArray> got;
        for (const IntakeEntry& entry : report.entries)
            for (const QString& page : entry.pagesWritten)
                got.push_back(ReadFile(page));
        // Compared inside EXPECT_TRUE, so a failure does not print the bytes of whole pages.
        EXPECT_TRUE(got == expected) << jobs;
    }
}

TEST_F(ProcessedIntakeTest, TextPagesKeepThePageRule)
{
    const QString text = m_dir.filePath(QStringLiteral("t.txt"));
    {
        // The inner block closes the file, so its text is on disk before the intake reads it.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Text keeps its own page.\n");
    }
    BatchOptions processed;
    // Gamma, kernel and crop are all moved at once: if any of them reached text pages, the
    // comparison below could fail.
    processed.processing.gamma = 2.5;
    processed.processing.kernel = DiffusionKernel::Bayer;
    processed.processing.crop = CropMode::Margins;
    // Each run has its own work folder, so both start from page 1 and neither sees the other's
    // file.
    const IntakeReport plain = Take({text}, QStringLiteral("plain"), {});
    const IntakeReport toned = Take({text}, QStringLiteral("toned"), processed);
    ASSERT_EQ(plain.entries.at(0).pagesWritten.size(), 1);
    ASSERT_EQ(toned.entries.at(0).pagesWritten.size(), 1);
    EXPECT_EQ(ReadFile(plain.entries.at(0).pagesWritten.at(0)),
              ReadFile(toned.entries.at(0).pagesWritten.at(0)));
}

} // namespace
