// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ProcessingOptionsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "fileio/ErrorText.h"
#include "settings/ProcessingOptionsKeys.h"

namespace {

// Keeps a ProcessingOptions record as named text values in one INI group, and reads it back over
// the defaults. A load first turns away paths that are not readable regular files, then lets
// QSettings parse the file, enters the group, and sends key after key through KeyReader with a
// parser that returns nothing for text it does not know. A save checks the path, clears the old
// contents and writes the values under the same key constants, so both directions must change
// together. Failures are told through the optional notes or error argument, not thrown.
std::optional<bool> SwitchFrom(QStringView text)
{
    // Blanks around the value and its letter case do not matter: " TRUE " and "1" both give true,
    // while "yes" gives nothing and so leads to a note.
    const QStringView value = text.trimmed();
    if (value.compare(u"true", Qt::CaseInsensitive) == 0 || value == u"1")
        return true;
    if (value.compare(u"false", Qt::CaseInsensitive) == 0 || value == u"0")
        return false;
    return std::nullopt;
}

// Reads one key into field when present and understood; notes what it could not take.
class KeyReader {
public:
    // Keeps references to file and path and the bare notes pointer, so all of them must outlive
    // the reader. A null notes means that refused values go unreported.
    KeyReader(const QSettings& file, const QString& path, QStringList* notes)
        : m_file(file), m_path(path), m_notes(notes)
    {
    }

    // Value is deduced from field, and parse must give an optional of that type. The field is
    // assigned only after a successful parse, so an absent or refused key leaves what it held:
    // gamma=9 adds a note and gamma stays at 1.0.
    template <typename Value, typename Parse> void Read(const char* key, Value& field, Parse parse)
    {
        const QString name = QString::fromLatin1(key);
        // The name is looked up inside the group the caller has begun, so beginGroup must come
        // before any Read.
        if (!m_file.contains(name))
            return;
        const QString text = m_file.value(name).toString();
        if (const std::optional<Value> value = parse(QStringView(text))) {
            field = *value;
            return;
        }
        // The three-argument arg() fills the places in one pass, so a "%1" inside the path or the
        // value is not itself replaced.
        if (m_notes)
            m_notes->append(
                QCoreApplication::translate("ProcessingOptionsFile",
                                            "%1: %2=%3 is not a value it can take; the default is used.")
                    .arg(m_path, name, text));
    }

private:
    const QSettings& m_file;
    const QString& m_path;
    QStringList* m_notes;
};

} // namespace

// Only joins the two names; the folder is neither checked nor created here, and a save refuses a
// missing one.
QString ProcessingOptionsPath(const QString& settingsFolder)
{
    return settingsFolder + QLatin1Char('/') + QLatin1String(kProcessingOptionsFileName);
}

ProcessingOptions LoadProcessingOptionsFile(const QString& filePath, QStringList* notes)
{
    ProcessingOptions options;
    const QFileInfo info(filePath);
    // exists() follows links, so a dangling link counts as missing there. The isSymLink() test
    // sends it on to the note below instead of passing it off as no file.
    if (!info.exists() && !info.isSymLink())
        return options;
    // Only a regular file: a pipe or a device could block the read or never end it.
    if (!info.isFile() || !info.isReadable()) {
        if (notes)
            notes->append(
                QCoreApplication::translate("ProcessingOptionsFile",
                                            "%1 cannot be read; the page processing is the default.")
                    .arg(filePath));
        return options;
    }
    QSettings file(filePath, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        if (notes)
            notes->append(QCoreApplication::translate("ProcessingOptionsFile",
                                                      "%1 is damaged; the page processing is the default.")
                              .arg(filePath));
        return options;
    }
    // From here on contains(), value() and childKeys() are relative to this group.
    file.beginGroup(QString::fromLatin1(kProcessingGroup));
    // An INI reader takes nearly anything; a file with bytes in it but no group of ours is damaged.
    if (file.childKeys().isEmpty() && info.size() > 0) {
        if (notes)
            notes->append(QCoreApplication::translate("ProcessingOptionsFile",
                                                      "%1 is damaged; the page processing is the default.")
                              .arg(filePath));
        return options;
    }
    // Notes come in the order of these calls, whatever the order of the lines in the file.
    KeyReader keys(file, filePath, notes);
    keys.Read(kOrderKey, options.order, ReadingOrderNamed);
    keys.Read(kSpreadsKey, options.spreads, SpreadHandlingNamed);
    keys.Read(kCropKey, options.crop, CropModeNamed);
    keys.Read(kCropStrengthKey, options.cropStrength, CropStrengthFrom);
    keys.Read(kStripsKey, options.strips, SwitchFrom);
    keys.Read(kGammaKey, options.gamma, GammaFrom);
    keys.Read(kAutolevelKey, options.autolevel, SwitchFrom);
    keys.Read(kContrastKey, options.contrast, ContrastFrom);
    keys.Read(kKernelKey, options.kernel, DiffusionKernelNamed);
    keys.Read(kSerpentineKey, options.serpentine, SwitchFrom);
    keys.Read(kAozoraKey, options.text.aozora, AozoraModeNamed);
    keys.Read(kRubyKey, options.text.ruby, RubyModeNamed);
    // Must be read before kinsoku, whose starting value below is taken from it.
    keys.Read(kVerticalKey, options.text.vertical, SwitchFrom);
    // Without the key, kinsoku follows the direction of writing.
    bool kinsoku = false;
    // The presence of the key matters by itself: without it the optional stays unset and keeps
    // following vertical.
    if (file.contains(QString::fromLatin1(kKinsokuKey))) {
        // The optional is still unset here, so this gives vertical. With vertical=true and
        // kinsoku=maybe, Read adds a note and leaves true, which is then stored.
        kinsoku = options.text.Kinsoku();
        keys.Read(kKinsokuKey, kinsoku, SwitchFrom);
        options.text.kinsoku = kinsoku;
    }
    keys.Read(kReflowKey, options.reflow, SwitchFrom);
    keys.Read(kChapterBreaksKey, options.text.chapterBreaks, SwitchFrom);
    return options;
}

bool SaveProcessingOptionsFile(const ProcessingOptions& options, const QString& filePath, QString* error)
{
    const QFileInfo info(filePath);
    // A missing file is fine, as the save creates it; a folder or a device under that name is
    // refused before QSettings touches it.
    if (info.exists() && !info.isFile()) {
        SetError(error, QCoreApplication::translate(
                            "ProcessingOptionsFile",
                            "%1 is not a regular file, so the page processing was not saved.")
                            .arg(filePath));
        return false;
    }
    // dir() is the folder that holds the file. Testing it first gives the user the real reason and
    // leaves the missing folder uncreated.
    if (!info.dir().exists()) {
        SetError(error, QCoreApplication::translate(
                            "ProcessingOptionsFile",
                            "The folder of %1 does not exist, so the page processing was not saved.")
                            .arg(filePath));
        return false;
    }
    {
        // QSettings writes the file beside and renames it over the old one (QSaveFile).
        QSettings file(filePath, QSettings::IniFormat);
        // Drops every key the file held, hand-written ones and other groups included. Without it,
        // a kinsoku line from an earlier save would outlive an option that is now unset.
        file.clear();
        file.beginGroup(QString::fromLatin1(kProcessingGroup));
        file.setValue(QString::fromLatin1(kOrderKey), NameOf(options.order));
        file.setValue(QString::fromLatin1(kSpreadsKey), NameOf(options.spreads));
        file.setValue(QString::fromLatin1(kCropKey), NameOf(options.crop));
        file.setValue(QString::fromLatin1(kCropStrengthKey), options.cropStrength);
        file.setValue(QString::fromLatin1(kStripsKey), options.strips);
        // Six significant digits with a point in any locale: 1.8 is written as "1.8" and 1.0 as
        // "1". A finer value is rounded, so 1.23456789 loads back as 1.23457.
        file.setValue(QString::fromLatin1(kGammaKey), QString::number(options.gamma, 'g', 6));
        file.setValue(QString::fromLatin1(kAutolevelKey), options.autolevel);
        file.setValue(QString::fromLatin1(kContrastKey), options.contrast);
        file.setValue(QString::fromLatin1(kKernelKey), NameOf(options.kernel));
        file.setValue(QString::fromLatin1(kSerpentineKey), options.serpentine);
        file.setValue(QString::fromLatin1(kAozoraKey), NameOf(options.text.aozora));
        file.setValue(QString::fromLatin1(kRubyKey), NameOf(options.text.ruby));
        file.setValue(QString::fromLatin1(kVerticalKey), options.text.vertical);
        // Written only when set, since writing the effective value would fix it and stop it
        // following the direction after the next load.
        if (options.text.kinsoku)
            file.setValue(QString::fromLatin1(kKinsokuKey), *options.text.kinsoku);
        file.setValue(QString::fromLatin1(kReflowKey), options.reflow);
        file.setValue(QString::fromLatin1(kChapterBreaksKey), options.text.chapterBreaks);
        file.endGroup();
        // Forces the write now, so that status() tells its outcome; left to the destructor, a
        // failure would come too late to be returned.
        file.sync();
        if (file.status() != QSettings::NoError) {
            SetError(
                error,
                QCoreApplication::translate("ProcessingOptionsFile", "%1 cannot be written.").arg(filePath));
            return false;
        }
    }
    return true;
}
