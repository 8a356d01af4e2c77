// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages convert [--dither] SOURCE PAGE: one picture file into one device page file.

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <unistd.h>

#include "companion/CommandLine.h"
#include "companion/Subcommand.h"
#include "convert/PageConverter.h"
#include "imaging/Raster.h"

namespace {

// libpng prints its errors straight to stderr; while a picture decodes, stderr points at
// /dev/null, so that the command's own line is the only one.
class QuietStderr {
public:
    QuietStderr()
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (m_saved >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~QuietStderr()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int m_saved = -1;
};

} // namespace

int RunConvert(int argc, char** argv)
{
    // Picture work needs no platform plugin: a core application object is enough for QImage,
    // except for a vector drawing, whose text needs fonts (an offscreen GUI application).
    const QStringList raw = SubcommandArguments(argc, argv);
    const bool drawing = std::any_of(raw.cbegin() + 1, raw.cend(), [](const QString& argument) {
        return !argument.startsWith(u'-') && !argument.isEmpty() && PictureNeedsFonts(argument);
    });
    const auto application =
        drawing ? MakeOffscreenGuiApplication(argc, argv) : MakeCoreApplication(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Turns one picture into one device page (600 x 700, 16 greys, 4-bit BMP) at PAGE.\n"
                       "A PAGE ending in .png gets the same page as a 16-grey PNG instead (for a look at\n"
                       "it; the device takes only .bmp); any other ending is refused.\n"
                       "An existing PAGE is replaced only once the new page is complete."));
    const QCommandLineOption dither(QStringLiteral("dither"),
                                    QStringLiteral("Quantise with Floyd-Steinberg error diffusion."));
    parser.addOption(dither);
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("The picture file to convert."));
    parser.addPositionalArgument(QStringLiteral("PAGE"),
                                 QStringLiteral("The page file to write: .bmp, or .png for a PNG."));

    if (const std::optional<int> exitCode = ParseSubcommand(parser, SubcommandArguments(argc, argv)))
        return *exitCode;
    const QStringList paths = parser.positionalArguments();
    if (paths.size() != 2)
        return UsageError(parser, QCoreApplication::translate(
                                      "inkferry-pages", "inkferry-pages convert: expected SOURCE and PAGE."));
    if (paths.at(0).isEmpty() || paths.at(1).isEmpty())
        return UsageError(
            parser, QCoreApplication::translate(
                        "inkferry-pages", "inkferry-pages convert: an empty SOURCE or PAGE names no file."));

    ConvertOutcome outcome;
    try {
        const QuietStderr quiet;
        outcome = ConvertPicture(paths.at(0), paths.at(1), parser.isSet(dither) ? 1 : 0);
    } catch (const std::bad_alloc&) {
        PrintError(QCoreApplication::translate("inkferry-pages",
                                               "inkferry-pages convert: not enough memory to convert %1.")
                       .arg(paths.at(0)));
        return kExitFailure;
    }
    if (!outcome.Written()) {
        PrintError(
            QCoreApplication::translate("inkferry-pages", "inkferry-pages convert: %1").arg(outcome.message));
        return kExitFailure;
    }
    return kExitOk;
}
