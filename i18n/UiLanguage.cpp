// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/UiLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Chooses the language from the environment and installs the catalogues for it. SystemUiLanguage
// gathers the locale settings and hands them to ChooseUiLanguage, which reads no environment
// itself and can be tested with plain values; the result is then meant for InstallTranslations,
// which loads each catalogue through Install.
bool IsPosixLocale(const QString& name)
{
    return name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX") ||
           name.startsWith(QLatin1String("C."));
}

QString MessagesLocale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        QString value = qEnvironmentVariable(variable);
        // A variable set to "" counts as unset: an empty LC_ALL lets LC_MESSAGES decide.
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

bool Install(QCoreApplication& application, const QString& file, const QString& folder)
{
    auto* translator = new QTranslator(&application);
    if (!translator->load(file, folder) || !QCoreApplication::installTranslator(translator)) {
        // The application would otherwise keep the unused translator until it ends.
        delete translator;
        return false;
    }
    return true;
}

} // namespace

UiLanguage ChooseUiLanguage(const QString& messagesLocale, const QStringList& uiLanguages, UiLanguage own)
{
    // The emptiness check also guards first() below.
    if (IsPosixLocale(messagesLocale) || uiLanguages.isEmpty())
        return own;
    // Only the language part counts, so en-GB gives English. Later entries are not tried: {"de",
    // "en"} gives own.
    switch (QLocale(uiLanguages.first()).language()) {
    case QLocale::English:
        return UiLanguage::English;
    case QLocale::Japanese:
        return UiLanguage::Japanese;
    default:
        return own;
    }
}

UiLanguage SystemUiLanguage(UiLanguage own)
{
    return ChooseUiLanguage(MessagesLocale(), QLocale::system().uiLanguages(), own);
}

bool InstallTranslations(QCoreApplication& application, UiLanguage language, QtTexts qtTexts)
{
    switch (language) {
    case UiLanguage::English:
        return Install(application, QStringLiteral("inkferry_en"), QStringLiteral(":/i18n"));
    case UiLanguage::Japanese: {
        const bool ours = Install(application, QStringLiteral("inkferry_ja"), QStringLiteral(":/i18n"));
        if (qtTexts == QtTexts::Untouched)
            return ours;
        // Install stands before ours so that Qt's catalogue is tried even when ours failed to
        // load.
        return Install(application, QStringLiteral("qtbase_ja"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
               ours;
    }
    }
    return false;
}
