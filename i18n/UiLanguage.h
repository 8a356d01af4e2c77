// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language of Inkferry's own texts, and the translators that give it.
//
// The texts in the code are Japanese. An English catalogue (i18n/inkferry_en.ts, built into
// inkferry_en.qm and compiled in under ":/i18n") replaces them when the user's interface language
// is English. Every other language, and the C / POSIX locale, keeps the Japanese texts.
//
// The choice, as gettext makes it: a messages locale (LC_ALL, else LC_MESSAGES, else LANG) that is
// unset, "C", "C.<codeset>" or "POSIX" means Japanese, whatever LANGUAGE says; otherwise the first
// of the user's interface languages (LANGUAGE, else the messages locale) decides: English gives
// English, anything else Japanese.

#include <QString>
#include <QStringList>

class QCoreApplication;

enum class UiLanguage { Japanese, English };

// messagesLocale: the value of LC_ALL, LC_MESSAGES or LANG that is in force ("" when none is set);
// uiLanguages: the user's languages in order of preference, as QLocale::uiLanguages() gives them.
UiLanguage ChooseUiLanguage(const QString& messagesLocale, const QStringList& uiLanguages);

// The choice for this process's environment.
UiLanguage SystemUiLanguage();

// Whether Qt's own texts (button labels, standard dialogs, context menus, parser errors) are
// translated to match: the window wants that, the companion keeps Qt's English for scripts.
enum class QtTexts { Translated, Untouched };

// Installs the translators for language on application, which owns them. English: our English
// catalogue (Qt's texts are English already). Japanese: nothing of ours; with QtTexts::Translated
// Qt's Japanese catalogue (qtbase_ja.qm in Qt's translations folder). Returns false when a catalogue
// that belongs to the language could not be loaded; the texts then stay as they are.
bool InstallTranslations(QCoreApplication& application, UiLanguage language, QtTexts qtTexts);
