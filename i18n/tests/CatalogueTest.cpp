// SPDX-License-Identifier: GPL-3.0-or-later
// The English catalogue is complete: every text the window, its templates and the companion put
// through tr() has an English entry, and each entry keeps its source's %1, %2, ... markers.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

struct Message {
    QString context;
    QString source;
    QString translation;
    QString type; // "", "unfinished", "vanished", "obsolete"
};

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
            message = Message{context, {}, {}, {}};
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
            messages << message;
        }
    }
    return messages;
}

QSet<QString> Markers(const QString& text)
{
    QSet<QString> markers;
    static const QRegularExpression marker(QStringLiteral("%[0-9]+"));
    for (const QRegularExpressionMatch& match : marker.globalMatch(text)) {
        markers << match.captured();
    }
    return markers;
}

TEST(EnglishCatalogue, HasAFinishedEntryForEveryText)
{
    // lupdate over a copy, so that the catalogue in the tree is only read.
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("inkferry_en.ts"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CATALOGUE), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    lupdate.start(QStringLiteral(LUPDATE),
                  {QStringLiteral("@" SOURCES_LIST), QStringLiteral("-ts"), copy,
                   QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-no-obsolete"),
                   QStringLiteral("-source-language"), QStringLiteral("ja"),
                   QStringLiteral("-target-language"), QStringLiteral("en")});
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    const QList<Message> messages = ReadCatalogue(copy);
    ASSERT_FALSE(messages.isEmpty());
    QStringList missing;
    for (const Message& message : messages) {
        if (message.type == QLatin1String("unfinished") || message.translation.isEmpty()) {
            missing << message.context + QStringLiteral(": ") + message.source;
        }
    }
    EXPECT_TRUE(missing.isEmpty())
        << "Texts without an English entry (run `cmake --build build --target update_translations` "
           "and fill in i18n/inkferry_en.ts):\n"
        << missing.join(u'\n').toStdString();
}

TEST(EnglishCatalogue, EntriesKeepTheirMarkers)
{
    for (const Message& message : ReadCatalogue(QStringLiteral(CATALOGUE))) {
        EXPECT_EQ(Markers(message.source), Markers(message.translation))
            << message.context.toStdString() << ": " << message.source.toStdString();
    }
}

} // namespace
