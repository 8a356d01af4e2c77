// SPDX-License-Identifier: GPL-3.0-or-later
// The language choice as a table, and the English catalogue that the build compiles in.
#include "i18n/UiLanguage.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Checks the language choice with values passed in, so the environment of the test run has no
// influence, and then looks texts up in the two compiled-in catalogues. Each Case pairs a messages
// locale and a list of interface languages with the language that must result. The table covers a
// program whose own language is Japanese, the plain test below it one whose own is English.
struct Case {
    const char* messagesLocale;
    QStringList uiLanguages;
    UiLanguage expected;
};

class ChooseUiLanguageTest : public ::testing::TestWithParam<Case> {};

TEST_P(ChooseUiLanguageTest, FollowsTheMessagesLocaleAndTheFirstLanguage)
{
    const Case& c = GetParam();
    // own is left at its default, Japanese, so a row can expect Japanese for two reasons: the
    // French row falls back to it, the ja_JP row with ja-JP first asks for it.
    EXPECT_EQ(ChooseUiLanguage(QString::fromUtf8(c.messagesLocale), c.uiLanguages), c.expected);
}

// The rows with en or ja first under another locale show the list outranking the messages locale.
// In {"de", "en"} the second language is not considered, and an empty list gives the program's
// own.
INSTANTIATE_TEST_SUITE_P(
    Environments, ChooseUiLanguageTest,
    ::testing::Values(Case{"", {"C"}, UiLanguage::Japanese}, Case{"C", {"C"}, UiLanguage::Japanese},
                      Case{"POSIX", {"C"}, UiLanguage::Japanese},
                      Case{"C.UTF-8", {"C"}, UiLanguage::Japanese},
                      // LANGUAGE does not override a C locale, as with gettext.
                      Case{"C.UTF-8", {"en", "en-Latn-US", "en-US"}, UiLanguage::Japanese},
                      Case{"ja_JP.UTF-8", {"ja-JP", "ja-Jpan-JP", "ja"}, UiLanguage::Japanese},
                      Case{"en_US.UTF-8", {"en-US", "en-Latn-US", "en"}, UiLanguage::English},
                      Case{"en_GB.UTF-8", {"en-GB", "en-Latn-GB"}, UiLanguage::English},
                      Case{"fr_FR.UTF-8", {"fr-FR", "fr-Latn-FR", "fr"}, UiLanguage::Japanese},
                      // LANGUAGE=en over a Japanese locale, and LANGUAGE=ja:en over an English one.
                      Case{"ja_JP.UTF-8", {"en", "en-Latn-US", "en-US"}, UiLanguage::English},
                      Case{"en_US.UTF-8", {"ja", "ja-Jpan-JP", "ja-JP", "en"}, UiLanguage::Japanese},
                      Case{"de_DE.UTF-8", {"de", "en"}, UiLanguage::Japanese},
                      Case{"en_US.UTF-8", {}, UiLanguage::Japanese}));

// The companion's own language is English: only Japanese turns it Japanese.
TEST(ChooseUiLanguage, AProgramWhoseOwnLanguageIsEnglishKeepsItUnlessJapaneseIsAsked)
{
    const UiLanguage english = UiLanguage::English;
    EXPECT_EQ(ChooseUiLanguage("", {"C"}, english), UiLanguage::English);
    // The C locale wins although Japanese heads the list; the last line, with a real locale and
    // the same first language, gives Japanese.
    EXPECT_EQ(ChooseUiLanguage("C.UTF-8", {"ja", "ja-Jpan-JP"}, english), UiLanguage::English);
    EXPECT_EQ(ChooseUiLanguage("fr_FR.UTF-8", {"fr-FR", "fr"}, english), UiLanguage::English);
    EXPECT_EQ(ChooseUiLanguage("en_US.UTF-8", {"en-US", "en"}, english), UiLanguage::English);
    EXPECT_EQ(ChooseUiLanguage("ja_JP.UTF-8", {"ja-JP", "ja-Jpan-JP", "ja"}, english), UiLanguage::Japanese);
    EXPECT_EQ(ChooseUiLanguage("en_US.UTF-8", {"ja", "en"}, english), UiLanguage::Japanese);
}

// The translator is asked directly and not installed, so no application object is needed. The
// ":/i18n" path is a Qt resource, so loading shows that the catalogue is inside the program.
TEST(JapaneseCatalogue, IsCompiledInAndTranslatesTheCompanionsTexts)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral("inkferry_ja"), QStringLiteral(":/i18n")));
    // An entry is found by its context and its exact source text together, so a change to either
    // makes this lookup return nothing.
    EXPECT_EQ(translator.translate("inkferry-pages", "inkferry-pages send: WG-N10 not found."),
              QStringLiteral("inkferry-pages send: WG-N10が見つかりません。"));
}

TEST(EnglishCatalogue, IsCompiledInAndTranslatesTheWindowsTexts)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral("inkferry_en"), QStringLiteral(":/i18n")));
    // Two contexts are looked up, one for the window's own texts and one for the messages of
    // DeviceCommands, since both are shown from this one catalogue.
    EXPECT_EQ(translator.translate("CVellumoDlg", "送る"), QStringLiteral("Send"));
    EXPECT_EQ(translator.translate("DeviceCommands", "WG-N10が見つかりません。"),
              QStringLiteral("WG-N10 not found."));
}

} // namespace
