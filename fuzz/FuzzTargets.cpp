// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/FuzzTargets.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "convert/PageConverter.h"
#include "convert/PagePipeline.h"
#include "imaging/Raster.h"
#include "settings/PageSettings.h"
#include "settings/SettingsFile.h"
#include "text/PageFont.h"
#include "text/TextDecoding.h"
#include "text/TextLayout.h"

namespace {

// Counts what the layout does instead of drawing it; every character is as wide as width.
class CountingTarget final : public LayoutTarget {
public:
    explicit CountingTarget(int width) : m_width(width) {}
    int Measure(QStringView) override { return m_width; }
    void DrawCharacter(std::int64_t, std::int64_t, QStringView) override { ++m_drawn; }
    void NewTextPage() override { ++m_pages; }
    void SaveTextPage() override {}
    std::int64_t Pages() const { return m_pages; }

private:
    int m_width;
    std::int64_t m_drawn = 0;
    std::int64_t m_pages = 0;
};

// A folder of our own for the inputs that must be files.
const QString& ScratchFolder()
{
    static QTemporaryDir folder;
    static const QString path = folder.path();
    return path;
}

bool WriteInput(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

// Drawings are held to small sizes here: an input may claim a page of 65535 pixels a side, and
// that is a refusal only above the limits.
constexpr std::size_t kMaxInput = std::size_t(1) << 20;

} // namespace

void InitialiseFuzzing()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "inkferry-fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // lives until the process ends
}

int FuzzPictureLoader(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    InitialiseFuzzing();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    Raster picture;
    if (picture.LoadBytes(bytes) != RasterLoadError::None)
        return 0;
    // Whatever loads goes the whole way to a page, as a dropped picture would; large pictures
    // only as far as loading, to keep each input quick.
    if (qint64(picture.Width()) * picture.Height() > 4'000'000)
        return 0;
    QByteArray page;
    EncodeLoadedPicture(picture, int(size & 1), page);
    return 0;
}

int FuzzTextDecoder(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const DecodedText decoded = DecodeTextBytes(bytes);
    const QStringList lines = SplitTextLines(decoded.text);
    CountingTarget target(size > 0 ? 1 + data[0] % 40 : 8);
    LayOutLines(lines, LayoutRules::FromSettings(DefaultPageSettings()), target);
    return 0;
}

int FuzzSettingsLoader(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    InitialiseFuzzing();
    const QString path = ScratchFolder() + QStringLiteral("/init.data");
    if (!WriteInput(path, data, size))
        return 0;
    PageSettings settings = DefaultPageSettings();
    if (LoadPageSettingsFile(settings, path) != SettingsLoad::Loaded)
        return 0;
    // What a damaged record does to the layout and to the font made from it.
    const LayoutRules rules = LayoutRules::FromSettings(settings);
    CountingTarget target(std::clamp(settings.Font.lfHeight / 2, 1, 64));
    LayOutLines({QStringLiteral("The first\tline"), QString(), QStringLiteral("\t\tx")}, rules, target);
    PageFont font(settings.Font);
    font.Advance(u"M");
    font.Advance(u"\u3042");
    return 0;
}
