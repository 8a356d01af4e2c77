// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language of Inkferry's own texts, and the translators that give it.
//
// The window's texts are Japanese in the code; the companion's, and the core's sentences, English.
// Two catalogues, compiled in under ":/i18n", give the other language: inkferry_en.ts (Japanese
// texts to English) and inkferry_ja.ts (English texts to Japanese).
//
// The choice, as gettext makes it: a messages locale (LC_ALL, else LC_MESSAGES, else LANG) that is
// unset, "C", "C.<codeset>" or "POSIX" means the program's own language, whatever LANGUAGE says;
// otherwise the first of the user's interface languages (LANGUAGE, else the messages locale)
// decides: English gives English, Japanese Japanese, anything else the program's own language.
// The window's own language is Japanese, the companion's English, as command-line tools are.

#include <QString>
#include <QStringList>

class QCoreApplication;

enum class UiLanguage { Japanese, English };

// messagesLocale: the value of LC_ALL, LC_MESSAGES or LANG that is in force ("" when none is set);
// uiLanguages: the user's languages in order of preference, as QLocale::uiLanguages() gives them;
// own: the program's own language.
UiLanguage ChooseUiLanguage(const QString& messagesLocale, const QStringList& uiLanguages,
                            UiLanguage own = UiLanguage::Japanese);

// The choice for this process's environment.
UiLanguage SystemUiLanguage(UiLanguage own = UiLanguage::Japanese);

// Whether Qt's own texts (button labels, standard dialogs, context menus, parser errors) are
// translated to match: the window wants that, the companion keeps Qt's English for scripts.
enum class QtTexts { Translated, Untouched };

// Installs the translators for language on application, which owns them. English: our English
// catalogue (Qt's texts are English already). Japanese: our Japanese catalogue and, with
// QtTexts::Translated, Qt's (qtbase_ja.qm in Qt's translations folder). Returns false when a
// catalogue that belongs to the language could not be loaded; the texts then stay as they are.
bool InstallTranslations(QCoreApplication& application, UiLanguage language, QtTexts qtTexts);
