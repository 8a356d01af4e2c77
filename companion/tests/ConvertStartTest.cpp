// SPDX-License-Identifier: GPL-3.0-or-later
// convert of a JPEG or PNG into a .bmp page loads no Qt library (the launcher does the work),
// also with an options file that certainly changes no picture's page; every other request is
// handed to the full convert program (which loads QtGui), and both give the same page, byte for
// byte, with the same permissions. The libraries a run loads are read from the
// dynamic loader's own account of them (LD_DEBUG=files).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "settings/ProcessingOptionsFile.h"
#include "testsupport/CompanionRunner.h"
#include "testsupport/TestFiles.h"

namespace {

// An options file with a key the launcher does not know: it hands every request to the full
// program, whose loader passes over the key and keeps the page processing at its defaults.
const QByteArray kFullProgramOptions = "[processing]\nkernel=fs\nsharpen=1\n";

// The options file in home, as CompanionRunner's config folder holds it.
QString OptionsPath(const QTemporaryDir& home)
{
    return home.filePath(QStringLiteral("home/config/Vellumo/inkferry.conf"));
}

bool PlaceOptionsFile(const QTemporaryDir& home, const QByteArray& text)
{
    return QDir().mkpath(QFileInfo(OptionsPath(home)).path()) && WriteFile(OptionsPath(home), text);
}

// An old page whose permissions the new one keeps.
bool PlaceOldPage(const QString& page)
{
    return WriteFile(page, "old page") && ::chmod(QFile::encodeName(page).constData(), 0640) == 0;
}

// The libraries of Qt a run of the program loaded, by name, from the loader's lines.
QStringList QtLibrariesLoaded(const QByteArray& err)
{
    QStringList loaded;
    for (const QByteArray& line : err.split('\n')) {
        const qsizetype at = line.indexOf("file=libQt6");
        if (at >= 0) {
            const QString name = QString::fromUtf8(line.mid(at + 5).split(' ').first());
            if (!loaded.contains(name))
                loaded << name;
        }
    }
    return loaded;
}

// A small asymmetric picture: a bar of colour across a gradient.
QImage Picture(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(
                x, y, qRgba((x * 255) / width, (y * 255) / height, x < width / 3 ? 200 : 40, 150 + x % 100));
    return image;
}

struct StartCase {
    const char* name;
    const char* file; // the picture's file name: its ending chooses the format
    int width;
    int height;
    QImage::Format format;
    QStringList flags;
    bool loadsQt; // handed to the full program
};

void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConvertStartTest : public testing::TestWithParam<StartCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        const StartCase& c = GetParam();
        m_picture = m_home.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(Picture(c.width, c.height, c.format).save(m_picture));
    }

    // Runs convert with the loader's account on; the page at page.
    CompanionRun Convert(const QString& page, const QStringList& extra = {}) const
    {
        CompanionRunner runner(m_home.filePath(QStringLiteral("home")));
        runner.environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        return runner.Run(QStringList{QStringLiteral("convert")} + GetParam().flags + extra +
                          QStringList{m_picture, page});
    }

    QTemporaryDir m_home;
    QString m_picture;
};

TEST_P(ConvertStartTest, LoadsQtOnlyWhereTheRequestNeedsIt)
{
    const QString page = m_home.filePath(QStringLiteral("page.bmp"));
    const CompanionRun run = Convert(page);
    ASSERT_EQ(run.exitCode, 0) << run.Err().toStdString();
    ASSERT_TRUE(QFileInfo::exists(page));
    const QStringList loaded = QtLibrariesLoaded(run.err);
    if (GetParam().loadsQt)
        EXPECT_TRUE(loaded.contains(QStringLiteral("libQt6Gui.so.6"))) << loaded.join(u' ').toStdString();
    else
        EXPECT_TRUE(loaded.isEmpty()) << loaded.join(u' ').toStdString();
}

TEST_P(ConvertStartTest, TheFullProgramGivesTheSamePage)
{
    const QString first = m_home.filePath(QStringLiteral("first.bmp"));
    const QString full = m_home.filePath(QStringLiteral("full.bmp"));
    for (const QString& page : {first, full})
        ASSERT_TRUE(PlaceOldPage(page));
    for (const QString& dither : {QString(), QStringLiteral("--dither")}) {
        const QStringList extra = dither.isEmpty() ? QStringList{} : QStringList{dither};
        ASSERT_EQ(Convert(first, extra).exitCode, 0);
        ASSERT_TRUE(PlaceOptionsFile(m_home, kFullProgramOptions));
        const CompanionRun run = Convert(full, extra);
        ASSERT_EQ(run.exitCode, 0) << run.Err().toStdString();
        EXPECT_TRUE(QtLibrariesLoaded(run.err).contains(QStringLiteral("libQt6Gui.so.6")));
        EXPECT_EQ(ReadFile(first), ReadFile(full)) << dither.toStdString();
        EXPECT_EQ(QFileInfo(first).permissions(), QFileInfo(full).permissions());
        ASSERT_TRUE(QFile::remove(OptionsPath(m_home)));
    }
}

const StartCase kStartCases[] = {
    {"StretchedPng", "photo.png", 97, 61, QImage::Format_RGB32, {}, false},
    {"PageSizedPng", "page.png", 600, 700, QImage::Format_RGB32, {}, false},
    {"PngWithAlpha", "alpha.png", 33, 80, QImage::Format_ARGB32, {}, false},
    {"ThinStrip", "strip.png", 3000, 1, QImage::Format_RGB32, {}, false},
    {"Jpeg", "photo.jpg", 120, 90, QImage::Format_RGB32, {}, false},
    {"PageSizedJpeg", "page.jpg", 700, 600, QImage::Format_RGB32, {}, false},
    {"Ppm", "picture.ppm", 50, 40, QImage::Format_RGB32, {}, true},
    {"Bmp", "picture.bmp", 50, 40, QImage::Format_RGB32, {}, true},
    {"ProcessingFlag",
     "flagged.png",
     97,
     61,
     QImage::Format_RGB32,
     {QStringLiteral("--gamma"), QStringLiteral("1.4")},
     true},
};

INSTANTIATE_TEST_SUITE_P(Pictures, ConvertStartTest, testing::ValuesIn(kStartCases),
                         [](const testing::TestParamInfo<StartCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ConvertStart, AnOptionsFileHandsTheRequestToTheFullProgram)
{
    QTemporaryDir home;
    const QString picture = home.filePath(QStringLiteral("in.png"));
    ASSERT_TRUE(Picture(40, 30, QImage::Format_RGB32).save(picture));
    const QString folder = home.filePath(QStringLiteral("home/config/Vellumo"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(WriteFile(folder + QStringLiteral("/inkferry.conf"), "[processing]\ngamma=1.5\n"));
    CompanionRunner runner(home.filePath(QStringLiteral("home")));
    runner.environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const CompanionRun run =
        runner.Run({QStringLiteral("convert"), picture, home.filePath(QStringLiteral("p.bmp"))});
    EXPECT_EQ(run.exitCode, 0) << run.Err().toStdString();
    EXPECT_TRUE(QtLibrariesLoaded(run.err).contains(QStringLiteral("libQt6Gui.so.6")));
}

struct OptionsFileCase {
    const char* name;
    QByteArray text;                        // the options file, unless saved is set
    std::optional<ProcessingOptions> saved; // the file as the settings dialog saves these
    QStringList flags;                      // the flags that stand for the file's picture options
    bool loadsQt;
};

void PrintTo(const OptionsFileCase& c, std::ostream* out)
{
    *out << c.name;
}

ProcessingOptions WithTextOptions()
{
    ProcessingOptions options;
    options.text = TextOptions{AozoraMode::Auto, RubyMode::Drop, true, false, false};
    options.reflow = true;
    return options;
}

class ConvertWithOptionsFileTest : public testing::TestWithParam<OptionsFileCase> {
protected:
    CompanionRun Convert(const QString& picture, const QString& page, const QStringList& flags) const
    {
        CompanionRunner runner(m_home.filePath(QStringLiteral("home")));
        runner.environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        return runner.Run(QStringList{QStringLiteral("convert")} + flags + QStringList{picture, page});
    }

    QTemporaryDir m_home;
};

TEST_P(ConvertWithOptionsFileTest, LoadsQtOnlyWhenTheFileMayChangeThePage)
{
    const OptionsFileCase& c = GetParam();
    const QString picture = m_home.filePath(QStringLiteral("in.png"));
    ASSERT_TRUE(Picture(97, 61, QImage::Format_RGB32).save(picture));
    const QString expected = m_home.filePath(QStringLiteral("expected.bmp"));
    const QString page = m_home.filePath(QStringLiteral("page.bmp"));
    for (const QStringList& dither : {QStringList{}, QStringList{QStringLiteral("--dither")}}) {
        ASSERT_TRUE(PlaceOldPage(expected) && PlaceOldPage(page));
        // The full program's page of the options that the file stands for.
        ASSERT_TRUE(PlaceOptionsFile(m_home, kFullProgramOptions));
        ASSERT_EQ(Convert(picture, expected, dither + c.flags).exitCode, 0);
        if (c.saved)
            ASSERT_TRUE(SaveProcessingOptionsFile(*c.saved, OptionsPath(m_home)));
        else
            ASSERT_TRUE(PlaceOptionsFile(m_home, c.text));
        const CompanionRun run = Convert(picture, page, dither);
        ASSERT_EQ(run.exitCode, 0) << run.Err().toStdString();
        const QStringList loaded = QtLibrariesLoaded(run.err);
        if (c.loadsQt)
            EXPECT_TRUE(loaded.contains(QStringLiteral("libQt6Gui.so.6"))) << loaded.join(u' ').toStdString();
        else
            EXPECT_TRUE(loaded.isEmpty()) << loaded.join(u' ').toStdString();
        EXPECT_EQ(ReadFile(page), ReadFile(expected)) << dither.join(u' ').toStdString();
        EXPECT_EQ(QFileInfo(page).permissions(), QFileInfo(expected).permissions());
    }
}

const OptionsFileCase kOptionsFileCases[] = {
    {"SavedDefaults", {}, ProcessingOptions{}, {}, false},
    {"SavedTextOptions", {}, WithTextOptions(), {}, false},
    {"TextKeysOnly", "[processing]\naozora=on\nvertical=true\n", std::nullopt, {}, false},
    {"Empty", "", std::nullopt, {}, false},
    {"Gamma",
     "[processing]\ngamma=1.8\n",
     std::nullopt,
     {QStringLiteral("--gamma"), QStringLiteral("1.8")},
     true},
    {"MalformedLine", "[processing]\ngamma=1\nnot a setting\n", std::nullopt, {}, true},
    {"UnknownKey", "[processing]\ngamma=1\nsharpen=1\n", std::nullopt, {}, true},
    {"TextValueTheLoaderNotes", "[processing]\nvertical=yes\n", std::nullopt, {}, true},
};

INSTANTIATE_TEST_SUITE_P(OptionsFiles, ConvertWithOptionsFileTest, testing::ValuesIn(kOptionsFileCases),
                         [](const testing::TestParamInfo<OptionsFileCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
