// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/IntakeNotice.h"

#include <QFileInfo>
#include <QStringList>

namespace {

constexpr int kNoticeLines = 10; // files named in the box itself; all of them in its details
// An archive may skip a hundred thousand entries: a few are named, the rest counted, so that the
// box stays on the screen and is laid out at once.
constexpr int kSkippedNamesInText = 5;
constexpr int kSkippedNamesInDetails = 100;

} // namespace

bool IntakeNotice::Refused(const IntakeEntry& entry)
{
    return entry.refusal != IntakeRefusal::None && entry.refusal != IntakeRefusal::Stopped;
}

QString IntakeNotice::NameOf(const IntakeEntry& entry, bool pasted)
{
    // A paste travels through a temporary of ours; the user knows it as what was pasted.
    if (pasted)
        return tr("貼り付けた内容");
    const QString name = QFileInfo(entry.sourcePath).fileName();
    return name.isEmpty() ? entry.sourcePath : name;
}

QString IntakeNotice::Reason(IntakeRefusal refusal)
{
    switch (refusal) {
    case IntakeRefusal::None:
    case IntakeRefusal::Stopped:
        break;
    case IntakeRefusal::NotAPicture:
        return tr("画像ではありません");
    case IntakeRefusal::Damaged:
        return tr("ファイルが壊れています");
    case IntakeRefusal::TooLarge:
        return tr("大きすぎます");
    case IntakeRefusal::NoExtension:
        return tr("拡張子がありません");
    case IntakeRefusal::Folder:
        // A folder is taken as its files; this one held none that could be taken.
        return tr("取り込めるファイルのないフォルダーです");
    case IntakeRefusal::CannotRead:
        return tr("読み込めません");
    case IntakeRefusal::CannotWrite:
        return tr("ページを書き込めません（ディスクの空き容量などを確かめてください）");
    case IntakeRefusal::Protected:
        return tr("パスワードで保護されています");
    case IntakeRefusal::NoPages:
        return tr("ページがありません");
    }
    return {};
}

QString IntakeNotice::SkippedNames(const QStringList& names, int shown, const QString& separator)
{
    if (names.size() <= shown)
        return names.join(separator);
    return names.mid(0, shown).join(separator) + separator + tr("ほか %1 個").arg(names.size() - shown);
}

QString IntakeNotice::Text(const IntakeReport& report, bool pasted)
{
    QStringList lines;
    QStringList skipped;
    QStringList guessed;
    for (const IntakeEntry& entry : report.entries) {
        if (!entry.guessedEncoding.isEmpty())
            guessed << tr("%1: %2").arg(NameOf(entry, pasted), entry.guessedEncoding);
        if (Refused(entry))
            lines << tr("%1: %2").arg(NameOf(entry, pasted), Reason(entry.refusal));
        if (!entry.skipped.isEmpty())
            skipped << tr("%1: %2").arg(
                NameOf(entry, pasted),
                SkippedNames(entry.skipped, kSkippedNamesInText, QStringLiteral(", ")));
    }
    QStringList parts;
    // Nothing was taken in at all: the system gave no thread for it.
    if (!report.error.isEmpty())
        parts << tr("取り込みを始められませんでした。") + QStringLiteral("\n\n") + report.error;
    if (!lines.isEmpty()) {
        const qsizetype refused = lines.size();
        if (lines.size() > kNoticeLines) {
            lines = lines.mid(0, kNoticeLines);
            lines << tr("ほか %1 個").arg(refused - kNoticeLines);
        }
        parts << tr("次の %1 個のファイルからはページを作れませんでした。").arg(refused) +
                     QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
    }
    // An archive's entries that are no pictures are left out on purpose, but the user is told which.
    if (!skipped.isEmpty()) {
        const qsizetype archives = skipped.size();
        if (skipped.size() > kNoticeLines) {
            skipped = skipped.mid(0, kNoticeLines);
            skipped << tr("ほか %1 個").arg(archives - kNoticeLines);
        }
        parts << tr("次のアーカイブの画像でない項目は飛ばしました。") + QStringLiteral("\n\n") +
                     skipped.join(QLatin1Char('\n'));
    }
    // A text in an encoding that was only guessed may show the wrong characters.
    if (!guessed.isEmpty()) {
        const qsizetype texts = guessed.size();
        if (guessed.size() > kNoticeLines) {
            guessed = guessed.mid(0, kNoticeLines);
            guessed << tr("ほか %1 個").arg(texts - kNoticeLines);
        }
        parts << tr("次のテキストは文字コードを推測して読みました。正しく読めていないかもしれません。") +
                     QStringLiteral("\n\n") + guessed.join(QLatin1Char('\n'));
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString IntakeNotice::Details(const IntakeReport& report)
{
    QStringList lines;
    for (const IntakeEntry& entry : report.entries) {
        if (Refused(entry))
            lines << QStringLiteral("%1\n    %2 (%3)")
                         .arg(entry.sourcePath, Reason(entry.refusal), entry.error);
        if (!entry.skipped.isEmpty())
            lines << QStringLiteral("%1\n    %2")
                         .arg(entry.sourcePath,
                              SkippedNames(entry.skipped, kSkippedNamesInDetails, QStringLiteral("\n    ")));
    }
    return lines.join(QLatin1Char('\n'));
}
