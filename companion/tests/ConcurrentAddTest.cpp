// SPDX-License-Identifier: GPL-3.0-or-later
// Several runs of inkferry-pages add into one work folder at the same moment: every run gets
// every page of its own, each page holds what its run printed it for, nothing is overwritten
// and no hand-over file is left behind.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "testsupport/CompanionRunner.h"

namespace {

// A page by its content, short enough to read in a failure: an MD5 of the bytes.
QString Digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(none)");
    return QString::fromLatin1(
        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex().left(12));
}

class ConcurrentAddTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_in));
    }

    QString In(const QString& name) const { return m_in + u'/' + name; }

    // The pages a run printed, by content, in the order printed.
    static QStringList PrintedPages(const CompanionRun& run)
    {
        QStringList pages;
        for (const QString& path : run.OutLines())
            pages.append(Digest(path));
        return pages;
    }

    // The pages the paths give when taken in alone, into a folder of their own.
    QStringList PagesAlone(const QStringList& paths, const QString& folder) const
    {
        const CompanionRun run = m_runner.Run(QStringList{"add", "--work", folder} + paths);
        EXPECT_EQ(run.exitCode, 0) << run.Err().toStdString();
        return PrintedPages(run);
    }

    static QStringList Leftovers(const QString& folder)
    {
        return QDir(folder).entryList({"~*", ".*"},
                                      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
    QString m_in = m_dir.filePath("in");
    CompanionRunner m_runner{m_dir.filePath("home")};
};

TEST_F(ConcurrentAddTest, TwoTextsLaidOutAtOnceKeepTheirOwnPages)
{
    QStringList texts;
    for (const char* word : {"alpha", "bravo"}) {
        QByteArray text;
        for (int line = 1; line <= 470; ++line) // 14 pages of 34 lines
            text += QByteArray(word) + ' ' + QByteArray::number(line) + '\n';
        const QString path = In(QString::fromLatin1(word) + ".txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        texts << path;
    }
    const QStringList alpha = PagesAlone({texts[0]}, m_dir.filePath("alpha"));
    const QStringList bravo = PagesAlone({texts[1]}, m_dir.filePath("bravo"));
    ASSERT_EQ(alpha.size(), 14);
    ASSERT_EQ(bravo.size(), 14);

    for (int round = 0; round < 3; ++round) {
        const QString work = m_dir.filePath(QStringLiteral("work%1").arg(round));
        const QList<CompanionRun> runs =
            m_runner.RunTogether({{"add", "--work", work, texts[0]}, {"add", "--work", work, texts[1]}});
        for (const CompanionRun& run : runs)
            EXPECT_EQ(run.exitCode, 0) << run.Err().toStdString();
        EXPECT_EQ(PrintedPages(runs[0]), alpha) << "round " << round;
        EXPECT_EQ(PrintedPages(runs[1]), bravo) << "round " << round;
        EXPECT_EQ(QDir(work).entryList({"*.bmp"}, QDir::Files).size(), 28) << "round " << round;
        EXPECT_TRUE(Leftovers(work).isEmpty()) << Leftovers(work).join(' ').toStdString();
    }
}

TEST_F(ConcurrentAddTest, FourRunsOfPicturesLoseNothing)
{
    constexpr int kRuns = 4;
    constexpr int kPictures = 40;
    QList<QStringList> batches;
    QStringList all;
    for (int run = 0; run < kRuns; ++run) {
        QStringList batch;
        for (int i = 0; i < kPictures; ++i) {
            // Each picture its own: a gradient whose direction and colour depend on both numbers.
            QImage picture(640, 480, QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    picture.setPixel(x, y,
                                     qRgb((x * (i + 1)) % 256, (y * (run + 1)) % 256, (x + y + 7 * i) % 256));
            const QString path = In(QStringLiteral("r%1-%2.jpg").arg(run).arg(i, 2, 10, QLatin1Char('0')));
            ASSERT_TRUE(picture.save(path, "JPEG", 90));
            batch << path;
        }
        batches << batch;
        all << batch;
    }
    // One run alone: all pictures in name order, run by run.
    const QStringList alone = PagesAlone(all, m_dir.filePath("alone"));
    ASSERT_EQ(alone.size(), kRuns * kPictures);

    const QString work = m_dir.filePath("work");
    QList<QStringList> commands;
    for (const QStringList& batch : batches)
        commands << (QStringList{"add", "--work", work} + batch);
    const QList<CompanionRun> runs = m_runner.RunTogether(commands);
    for (int run = 0; run < kRuns; ++run) {
        EXPECT_EQ(runs[run].exitCode, 0) << runs[run].Err().toStdString();
        EXPECT_EQ(PrintedPages(runs[run]), alone.mid(qsizetype(run) * kPictures, kPictures)) << "run " << run;
    }
    EXPECT_EQ(QDir(work).entryList({"*.bmp"}, QDir::Files).size(), kRuns * kPictures);
    EXPECT_TRUE(Leftovers(work).isEmpty()) << Leftovers(work).join(' ').toStdString();
}

} // namespace
