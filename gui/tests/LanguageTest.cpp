// SPDX-License-Identifier: GPL-3.0-or-later
// The language the program starts in, per environment: its own texts Japanese under C, POSIX,
// Japanese and any other language, English under English; Qt's own texts and the system's error
// texts inside messages match the window.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QStringList environment; // besides HOME and the offscreen platform
    QStringList expected;    // send button, Qt's Yes button, the device warning, a failure
};

const QStringList kJapanese{QStringLiteral("送る"), QStringLiteral("はい(&Y)"),
                            QStringLiteral("WG-N10が見つかりません。"),
                            QStringLiteral("WG-N10に書き込めません（読み取り専用のファイルシステムです）。")};
const QStringList kEnglish{QStringLiteral("Send"), QStringLiteral("&Yes"),
                           QStringLiteral("WG-N10 not found."),
                           QStringLiteral("Cannot write to the WG-N10 (Read-only file system).")};

class LanguageTest : public ::testing::TestWithParam<Case> {};

TEST_P(LanguageTest, TheWindowSpeaksOneLanguage)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& entry : GetParam().environment)
        environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(LANGUAGE_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, LanguageTest,
    ::testing::Values(Case{"Unset", {}, kJapanese}, Case{"C", {"LANG=C"}, kJapanese},
                      Case{"Posix", {"LC_ALL=POSIX"}, kJapanese},
                      Case{"CWithLanguageEnglish", {"LANG=C.UTF-8", "LANGUAGE=en"}, kJapanese},
                      Case{"Japanese", {"LANG=ja_JP.UTF-8"}, kJapanese},
                      Case{"French", {"LANG=fr_FR.UTF-8"}, kJapanese},
                      Case{"English", {"LANG=en_US.UTF-8"}, kEnglish},
                      Case{"BritishMessages", {"LANG=ja_JP.UTF-8", "LC_MESSAGES=en_GB.UTF-8"}, kEnglish},
                      Case{"LanguageEnglishFirst", {"LANG=ja_JP.UTF-8", "LANGUAGE=en:ja"}, kEnglish}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
