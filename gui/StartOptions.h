// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// inkferry's command line, read before any Qt application object exists (so that --help and
// --version need no display, and Qt never sees the user's arguments):
//
//   inkferry [--help | -h] [--version | -v] [--] [FILE...]
//
// Each FILE (a path, or a file: URL as some launchers give) is taken in as a drop once the window
// shows; relative paths are taken from the folder the program was started in. "-" (standard input),
// unknown options and names that are not UTF-8 are usage errors.

#include <QString>
#include <QStringList>

enum class StartAction { Run, Help, Version, UsageError };

struct StartOptions {
    StartAction action = StartAction::Run;
    QStringList files; // absolute and clean, in the order given
    QString error;     // the usage error's one line
};

// arguments: the command line without the program name.
StartOptions ParseStartArguments(const QStringList& arguments, const QString& startFolder);
// The same from main()'s argv. A name that is not valid UTF-8 is a usage error: Qt would turn
// its bytes into other characters, and the file could not be found again.
StartOptions ParseStartArguments(int argc, char** argv, const QString& startFolder);

// The texts --help and --version print (English, as the manual page made from them).
QString StartHelpText();
QString StartVersionText();

// Prints what options asks for (help or version on stdout, a usage error with "Try 'inkferry
// --help'." on stderr) and gives the exit status: 0, or 2 for a usage error.
int PrintStartOutcome(const StartOptions& options);
