// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/StartOptions.h"

#include <QDir>
#include <QUrl>
#include <cstdio>

namespace {

// Only rewrites text and never looks at the disk, so a path to a file that does not exist passes
// through. With startFolder /home/u/docs, "../a.png" becomes /home/u/a.png; an absolute path
// ignores startFolder.
QString AbsolutePath(const QString& argument, const QString& startFolder)
{
    QString path = argument;
    if (argument.startsWith(QLatin1String("file:"))) {
        path = QUrl(argument).toLocalFile();
    }
    return QDir::cleanPath(QDir(startFolder).absoluteFilePath(path));
}

// The line break is added only where it is missing, since the help text brings its own and the
// version text does not. Flushing puts the text out before the caller goes on to end the program.
void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    if (!text.endsWith(u'\n')) {
        std::fputc('\n', stream);
    }
    std::fflush(stream);
}

} // namespace

// One pass from left to right. Help or version only sets the action and the loop goes on, so a
// later usage error still replaces it: "--help --bogus" ends as UsageError.
StartOptions ParseStartArguments(const QStringList& arguments, const QString& startFolder)
{
    StartOptions options;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        // Only the first "--" is swallowed; a second one is taken as a file of that name.
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded &&
                   (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            // The first of --help and --version wins, as with most tools.
            if (options.action == StartAction::Run) {
                options.action = StartAction::Help;
            }
        } else if (!optionsEnded &&
                   (argument == QLatin1String("--version") || argument == QLatin1String("-v"))) {
            if (options.action == StartAction::Run) {
                options.action = StartAction::Version;
            }
        } else if (argument == QLatin1String("-")) {
            // Tested ahead of the general dash check, which would call it an unknown option. It is
            // refused after "--" too; "./-" names such a file.
            options.action = StartAction::UsageError;
            options.error = QStringLiteral("inkferry: '-' (standard input) is not supported; name the files");
            return options;
        } else if (!optionsEnded && argument.startsWith(u'-')) {
            options.action = StartAction::UsageError;
            options.error = QStringLiteral("inkferry: unknown option '%1'").arg(argument);
            return options;
        } else if (!argument.isEmpty()) {
            // Empty arguments never get here: an empty path would resolve to startFolder itself.
            options.files << AbsolutePath(argument, startFolder);
        }
    }
    return options;
}

// Every argument is checked before any is interpreted, so a name with bad bytes is reported even
// when --help stands before it.
StartOptions ParseStartArguments(int argc, char** argv, const QString& startFolder)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        const QString text = QString::fromUtf8(bytes);
        // Invalid sequences become U+FFFD on the way in, so they do not come back out.
        if (text.toUtf8() != bytes) {
            QString shown;
            for (const char byte : bytes) {
                // Unsigned, because a plain char may be negative for bytes from 0x80 up. Byte 0xE9
                // is then shown as \xe9, while printable ASCII stays as it is.
                const auto code = static_cast<unsigned char>(byte);
                shown += code >= 0x20 && code < 0x7F
                             ? QString(QChar(code))
                             : QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
            }
            StartOptions options;
            options.action = StartAction::UsageError;
            options.error =
                QStringLiteral("inkferry: '%1' is not valid UTF-8; names that are not UTF-8 cannot be "
                               "opened (rename the file or folder, e.g. with convmv)")
                    .arg(shown);
            return options;
        }
        arguments << text;
    }
    return ParseStartArguments(arguments, startFolder);
}

// The options are listed here by hand, so a change in ParseStartArguments needs the same change in
// this text.
QString StartHelpText()
{
    return QStringLiteral(
        "Usage: inkferry [OPTIONS] [FILE...]\n"
        "Turns pictures, text files and documents into pages for the WG-N10 note device and sends\n"
        "them to it. Opens the window on the work folder; each FILE named is taken in as if dropped\n"
        "on the window once it shows. When an Inkferry window is already open, the FILEs are handed\n"
        "to that window instead and this start ends.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Show this help and exit.\n"
        "  -v, --version  Show the version and exit.\n"
        "  --             Take every argument after this as a FILE, even one that begins with '-'.\n"
        "\n"
        "Arguments:\n"
        "  FILE           A picture, text file or document to take in as pages; a file: URL is\n"
        "                 taken as its local path.\n");
}

QString StartVersionText()
{
    return QStringLiteral("inkferry %1").arg(QStringLiteral(INKFERRY_VERSION));
}

// Run prints nothing and gives 0, the same status as help and version, so the caller has to look
// at options.action to know whether to go on.
int PrintStartOutcome(const StartOptions& options)
{
    switch (options.action) {
    case StartAction::Help:
        Print(stdout, StartHelpText());
        return 0;
    case StartAction::Version:
        Print(stdout, StartVersionText());
        return 0;
    case StartAction::UsageError:
        Print(stderr, options.error);
        Print(stderr, QStringLiteral("Try 'inkferry --help'."));
        return 2;
    case StartAction::Run:
        break;
    }
    return 0;
}
