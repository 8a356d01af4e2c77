// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-pages convert [--dither] [processing flags] SOURCE PAGE: one picture file into its device
// page file (or, split or cut, several: PAGE, then PAGE-2 and so on beside it).

#include <algorithm>
#include <cstdio>
#include <new>

#include "companion/CommandLine.h"
#include "companion/ProcessingFlags.h"
#include "companion/QuietStderr.h"
#include "companion/Subcommand.h"
#include "convert/PageConverter.h"
#include "imaging/Raster.h"
#include "settings/SettingsFile.h"

// Takes one conversion from raw arguments to written pages: it picks an application object, parses
// the options, merges the settings folder with the processing flags, then calls
// ConvertPictureToPages. Each stage can end the run, and only the last one produces pages.
// Mistakes in the arguments or flags give kExitUsage, while lack of memory or an outcome that is
// not Written() gives kExitFailure. Messages go to standard error, so standard output carries
// nothing but page paths, and those only when there are several.
int RunConvert(int argc, char** argv)
{
    // Picture work needs no platform plugin: a core application object is enough for QImage,
    // except for a vector drawing, whose text needs fonts (an offscreen GUI application).
    const QStringList raw = SubcommandArguments(argc, argv);
    // The kind of application must be settled before one exists, so this scans the raw arguments
    // instead of parsed ones. The + 1 passes over the first entry, which is the command's own
    // name. PAGE, or a flag's value given as a separate word, is tested as well as SOURCE, and one
    // match is enough to choose the GUI object.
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
                       "An existing PAGE is replaced only once the new page is complete.\n"
                       "The picture is processed as the options file ~/.config/Vellumo/inkferry.conf says;\n"
                       "the flags below override it for this run. A picture split or cut into several\n"
                       "pages gives PAGE and, beside it, PAGE-2, PAGE-3, ... (e.g. p.bmp, p-2.bmp), whose\n"
                       "paths are printed."));
    const QCommandLineOption dither(QStringLiteral("dither"),
                                    QStringLiteral("Quantise with Floyd-Steinberg error diffusion."));
    parser.addOption(dither);
    parser.addOptions(ProcessingFlagOptions());
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("The picture file to convert."));
    parser.addPositionalArgument(QStringLiteral("PAGE"),
                                 QStringLiteral("The page file to write: .bmp, or .png for a PNG."));

    // A value here means "stop", not "error": after --help or --version it is kExitOk, so the test
    // is for presence and not for a non-zero code.
    if (const std::optional<int> exitCode = ParseSubcommand(parser, SubcommandArguments(argc, argv)))
        return *exitCode;
    const QStringList paths = parser.positionalArguments();
    if (paths.size() != 2)
        return UsageError(parser, QCoreApplication::translate(
                                      "inkferry-pages", "inkferry-pages convert: expected SOURCE and PAGE."));
    // An empty string still counts as a positional argument, so convert "" p.bmp passes the count
    // of two above and is stopped here.
    if (paths.at(0).isEmpty() || paths.at(1).isEmpty())
        return UsageError(
            parser, QCoreApplication::translate(
                        "inkferry-pages", "inkferry-pages convert: an empty SOURCE or PAGE names no file."));

    QStringList notes;
    QString flagError;
    const std::optional<ProcessingOptions> processing =
        ProcessingFromFlags(parser, DefaultSettingsFolder(), notes, flagError);
    // Without options the run ends on flagError alone; the notes are printed only when processing
    // goes ahead.
    if (!processing)
        return UsageError(parser, QStringLiteral("inkferry-pages convert: ") + flagError);
    for (const QString& note : notes)
        PrintError(QStringLiteral("inkferry-pages convert: ") + note);

    ConvertOutcome outcome;
    QStringList written;
    // quiet lives inside the try block and is destroyed on the way out, by unwinding too, before
    // the handler's body runs. The PrintError calls in the handler and further down therefore
    // happen after it is gone; outcome and written are declared outside so that they outlast it.
    try {
        const QuietStderr quiet;
        outcome = ConvertPictureToPages(paths.at(0), paths.at(1), parser.isSet(dither) ? 1 : 0, *processing,
                                        &written);
    } catch (const std::bad_alloc&) {
        PrintError(QCoreApplication::translate("inkferry-pages",
                                               "inkferry-pages convert: not enough memory to convert %1.")
                       .arg(paths.at(0)));
        return kExitFailure;
    }
    // A single page is not echoed, since the user named its path; with three pages, three lines
    // are printed. This comes before the outcome is checked, so pages recorded in written are
    // listed even when the run then ends in failure.
    if (written.size() > 1) {
        for (const QString& page : written)
            PrintLine(page);
    }
    if (!outcome.Written()) {
        PrintError(
            QCoreApplication::translate("inkferry-pages", "inkferry-pages convert: %1").arg(outcome.message));
        return kExitFailure;
    }
    return kExitOk;
}
