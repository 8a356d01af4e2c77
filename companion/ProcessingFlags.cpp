// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/ProcessingFlags.h"

#include <QCoreApplication>

#include "settings/ProcessingOptionsFile.h"

namespace {

// The help stays English, as every command's help does.
QString Help(const char* text)
{
    // fromUtf8 keeps any non-ASCII character in a help text intact; the flag names below are plain
    // ASCII and go through fromLatin1.
    return QString::fromUtf8(text);
}

// Joins the accepted names for the refusal sentence, so that two names "ltr" and "rtl" read
// "ltr|rtl".
QString Choices(const QStringList& names)
{
    return names.join(u'|');
}

// Giving the option a value name is what makes the parser expect a value after it; Switch leaves
// it out, so its flags stand alone.
QCommandLineOption Valued(const char* name, const QString& description, const char* valueName)
{
    return QCommandLineOption(QString::fromLatin1(name), description, QString::fromLatin1(valueName));
}

QCommandLineOption Switch(const char* name, const QString& description)
{
    return QCommandLineOption(QString::fromLatin1(name), description);
}

// Puts the value of one flag over field. A flag that was not given succeeds and leaves field as
// the file or the defaults set it. A value that parse refuses also leaves field alone, but fills
// error and returns false. When a flag is repeated, QCommandLineParser::value gives the last one.
template <typename Value, typename Parse>
bool TakeValue(const QCommandLineParser& parser, const char* name, Value& field, Parse parse,
               const QString& allowed, QString& error)
{
    const QString flag = QString::fromLatin1(name);
    if (!parser.isSet(flag))
        return true;
    const QString text = parser.value(flag);
    if (const std::optional<Value> value = parse(QStringView(text))) {
        field = *value;
        return true;
    }
    // The three-argument arg fills all places in one pass, so a "%1" typed by the user in text is
    // shown as typed and not replaced.
    error = QCoreApplication::translate("inkferry-pages", "--%1 %2: expected %3").arg(flag, text, allowed);
    return false;
}

// An option that the file can turn on needs a flag for each direction, so that one run can also
// turn it off. With neither flag given, field keeps its value.
bool TakeSwitch(const QCommandLineParser& parser, const char* on, const char* off, bool& field,
                QString& error)
{
    const QString onFlag = QString::fromLatin1(on);
    const QString offFlag = QString::fromLatin1(off);
    // Tested before field is touched, so a contradictory pair changes nothing and the order of the
    // two flags does not matter.
    if (parser.isSet(onFlag) && parser.isSet(offFlag)) {
        error = QCoreApplication::translate("inkferry-pages", "--%1 and --%2 exclude each other")
                    .arg(onFlag, offFlag);
        return false;
    }
    if (parser.isSet(onFlag))
        field = true;
    if (parser.isSet(offFlag))
        field = false;
    return true;
}

} // namespace

// The names here must be the same as those ProcessingFromFlags asks for: the parser answers "not
// set" for an option it was not given, so a misspelt name would make the flag do nothing.
QList<QCommandLineOption> ProcessingFlagOptions()
{
    return {
        Valued("order", Help("The reading order of a split double page's halves (default ltr)."), "ltr|rtl"),
        Valued("spreads",
               Help("A picture wider than tall becomes one turned page (turn, the default), the two pages "
                    "of its halves in reading order, cut at its gutter (split), or both, the turned whole "
                    "first."),
               "turn|split|both"),
        Valued("crop",
               Help("Crop margins of nearly only paper tone (margins), also ignoring page numbers and specks "
                    "near an edge (numbers), or nothing (off, the default); content is never cut."),
               "off|margins|numbers"),
        Valued("crop-strength", Help("How eagerly --crop takes noisy edges for margin, 0 to 3 (default 1)."),
               "0..3"),
        Switch("strips",
               Help("Cut a picture taller than 2.5 pages at the page's width (a vertical strip) into pages "
                    "at the gaps between its panels.")),
        Switch("no-strips", Help("Fit a long strip onto one page (the default).")),
        Valued("gamma", Help("Gamma of the greys, 0.5 to 3.0: above 1 darkens the mid-greys (default 1.0)."),
               "G"),
        Switch("autolevel",
               Help("Stretch the darkest and lightest 0.5 % of each picture to black and white.")),
        Switch("no-autolevel", Help("Leave the greys' range as it is (the default).")),
        Valued("contrast", Help("Contrast, -100 to 100 (default 0)."), "C"),
        Valued("kernel",
               Help("The quantiser that dithering uses: fs (Floyd-Steinberg, the default), atkinson, "
                    "sierra-lite, stucki, or bayer (ordered 8 x 8)."),
               "fs|atkinson|sierra-lite|stucki|bayer"),
        Switch("serpentine", Help("Diffuse every other row right to left.")),
        Switch("no-serpentine", Help("Diffuse every row left to right (the default).")),
    };
}

// Builds the options in layers: the defaults, then the file, then the flags.
std::optional<ProcessingOptions> ProcessingFromFlags(const QCommandLineParser& parser,
                                                     const QString& settingsFolder, QStringList& notes,
                                                     QString& error)
{
    ProcessingOptions options;
    // With an empty folder name no file is read and no note is added; the flags then go over the
    // defaults.
    if (!settingsFolder.isEmpty())
        options = LoadProcessingOptionsFile(ProcessingOptionsPath(settingsFolder), &notes);
    // The chain stops at the first refusal, so error holds the sentence of one flag. If --gamma is
    // refused, --contrast is not looked at, even when its value is bad too.
    const bool taken =
        TakeValue(parser, "order", options.order, ReadingOrderNamed, Choices(ReadingOrderNames()), error) &&
        TakeValue(parser, "spreads", options.spreads, SpreadHandlingNamed, Choices(SpreadHandlingNames()),
                  error) &&
        TakeValue(parser, "crop", options.crop, CropModeNamed, Choices(CropModeNames()), error) &&
        TakeValue(parser, "crop-strength", options.cropStrength, CropStrengthFrom,
                  QCoreApplication::translate("inkferry-pages", "a whole number from 0 to 3"), error) &&
        TakeSwitch(parser, "strips", "no-strips", options.strips, error) &&
        TakeValue(parser, "gamma", options.gamma, GammaFrom,
                  QCoreApplication::translate("inkferry-pages", "a number from 0.5 to 3.0"), error) &&
        TakeSwitch(parser, "autolevel", "no-autolevel", options.autolevel, error) &&
        TakeValue(parser, "contrast", options.contrast, ContrastFrom,
                  QCoreApplication::translate("inkferry-pages", "a whole number from -100 to 100"), error) &&
        TakeValue(parser, "kernel", options.kernel, DiffusionKernelNamed, Choices(DiffusionKernelNames()),
                  error) &&
        TakeSwitch(parser, "serpentine", "no-serpentine", options.serpentine, error);
    // By now some fields may already hold values from the flags before the refused one, so the
    // half-changed options are dropped and not returned.
    if (!taken)
        return std::nullopt;
    return options;
}
