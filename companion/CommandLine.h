// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the subcommands share: the application objects and option parsing.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "companion/Utf8Arguments.h"

// The arguments of one subcommand as a QStringList whose first entry is "inkferry-pages NAME",
// so that QCommandLineParser's usage line names the subcommand.
QStringList SubcommandArguments(int argc, char** argv);

// Both application objects are made with the program's name only: Qt takes options of its own
// from the arguments it is given (-platform, -platformpluginpath, ...), and the user's arguments
// are paths, never Qt's. Qt's own messages (and the image plugins' through it) are kept off
// stderr unless --verbose is among the arguments; a fatal one is always shown.
// A core application object: enough for QImage, loads no platform plugin.
std::unique_ptr<QCoreApplication> MakeCoreApplication(int& argc, char** argv);
// A GUI application object on the offscreen platform (fonts need one), whatever display exists.
std::unique_ptr<QCoreApplication> MakeOffscreenGuiApplication(int& argc, char** argv);

// Prints why argument index is refused (its bytes shown escaped); returns kExitUsage.
int RefuseNonUtf8Argument(char** argv, int index);

// Parses arguments with parser (adding --help, --version and --verbose). Returns the exit code
// when the command ends here: kExitOk after printing the help or the version, kExitUsage after a
// usage error (an unknown option, a missing value, "-" given as a file).
std::optional<int> ParseSubcommand(QCommandLineParser& parser, const QStringList& arguments);

// An on/off pair of flags (--reflow, --no-reflow) and the sentence, untranslated, of the usage
// error when both are given.
struct SwitchPair {
    const QCommandLineOption& on;
    const QCommandLineOption& off;
    const char* bothGiven;
};

// Which of on and off was given: nullopt for neither (both is the caller's usage error).
std::optional<bool> SwitchGiven(const QCommandLineParser& parser, const QCommandLineOption& on,
                                const QCommandLineOption& off);

// The second line of every usage error, after the one that says what is wrong.
inline const QString kTryHelp = QStringLiteral("Try 'inkferry-pages --help'.");

// Prints sentence and kTryHelp to stderr, one line each; returns kExitUsage.
int UsageError(const QCommandLineParser& parser, const QString& sentence);

// "inkferry-pages <version>", as every --version prints it.
QString VersionText();

// The parser's help with the usage line naming "inkferry-pages COMMAND" (Qt would name the
// executable's path).
QString UsageText(const QCommandLineParser& parser);

// Lines to stdout / stderr, UTF-8, flushed.
void PrintLine(const QString& line);
void PrintError(const QString& line);
// True when stderr is a terminal (progress lines are shown only then).
bool StderrIsTerminal();
