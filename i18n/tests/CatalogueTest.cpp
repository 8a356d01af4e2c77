// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogues are complete: every text the window and its templates put through tr() has an
// English entry, every text of the companion and every core sentence a Japanese one, and each
// entry keeps its source's %1, %2, ... markers.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// Checks the two .ts catalogues against the sources and against themselves, reading them through
// ReadCatalogue into Message records. The first test lets lupdate merge the current source texts
// into a copy, where a text that has no entry yet turns up as unfinished. The second reads the
// catalogue in the tree directly and compares the Markers of each source and translation. Both run
// once for each Catalogue row, whose paths come from macros set by the build.
struct Message {
    QString context;
    QString source;
    QString translation;
    QString type; // "", "unfinished", "vanished", "obsolete"
};

// Relies on the order of a .ts file: a context's name comes before its messages, and a source
// before its translation. A file that cannot be opened gives an empty list; broken XML ends the
// loop and gives the messages read so far.
QList<Message> ReadCatalogue(const QString& path)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starting afresh keeps a source or type from carrying over from the message before.
            message = Message{context, {}, {}, {}};
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
            // The translation is the last part needed, so the message is complete here.
            messages << message;
        }
    }
    return messages;
}

// A set ignores order and repeats: "%1 of %2" and "%2: %1" both give {%1, %2}. The greedy digits
// make %10 one marker, not %1 and a 0.
QSet<QString> Markers(const QString& text)
{
    QSet<QString> markers;
    static const QRegularExpression marker(QStringLiteral("%[0-9]+"));
    for (const QRegularExpressionMatch& match : marker.globalMatch(text)) {
        markers << match.captured();
    }
    return markers;
}

struct Catalogue {
    const char* name;
    const char* path;
    const char* sourcesList; // the files whose texts it translates
    const char* sourceLanguage;
    const char* targetLanguage;
};

class CatalogueTest : public ::testing::TestWithParam<Catalogue> {};

TEST_P(CatalogueTest, HasAFinishedEntryForEveryText)
{
    const Catalogue& catalogue = GetParam();
    // lupdate over a copy, so that the catalogue in the tree is only read.
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("catalogue.ts"));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(catalogue.path), copy));
    // The copy takes over the permissions of the original, and lupdate could not write to it if
    // the source tree is read-only.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    // The @ makes lupdate read the file names from the list. -no-obsolete drops entries whose text
    // has left the sources, so what remains is in use and must be translated.
    lupdate.start(QStringLiteral(LUPDATE),
                  {QStringLiteral("@") + QString::fromUtf8(catalogue.sourcesList), QStringLiteral("-ts"),
                   copy, QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-no-obsolete"),
                   QStringLiteral("-source-language"), QString::fromUtf8(catalogue.sourceLanguage),
                   QStringLiteral("-target-language"), QString::fromUtf8(catalogue.targetLanguage)});
    // Waits up to two minutes; a program that could not be started fails here too.
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    const QList<Message> messages = ReadCatalogue(copy);
    // Without this, an unreadable or empty catalogue would pass as having nothing missing.
    ASSERT_FALSE(messages.isEmpty());
    QStringList missing;
    for (const Message& message : messages) {
        // An entry marked as finished but left empty counts as missing as well.
        if (message.type == QLatin1String("unfinished") || message.translation.isEmpty()) {
            missing << message.context + QStringLiteral(": ") + message.source;
        }
    }
    EXPECT_TRUE(missing.isEmpty())
        << "Texts without an entry (run `cmake --build build --target update_translations` and fill in "
        << catalogue.path << "):\n"
        << missing.join(u'\n').toStdString();
}

TEST_P(CatalogueTest, EntriesKeepTheirMarkers)
{
    // An entry with markers in its source and no translation yet fails here too, as the empty text
    // has none.
    for (const Message& message : ReadCatalogue(QString::fromUtf8(GetParam().path))) {
        EXPECT_EQ(Markers(message.source), Markers(message.translation))
            << message.context.toStdString() << ": " << message.source.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Catalogues, CatalogueTest,
    ::testing::Values(Catalogue{"English", ENGLISH_CATALOGUE, JAPANESE_SOURCES, "ja", "en"},
                      Catalogue{"Japanese", JAPANESE_CATALOGUE, ENGLISH_SOURCES, "en", "ja"}),
    [](const ::testing::TestParamInfo<Catalogue>& info) { return std::string(info.param.name); });

} // namespace
