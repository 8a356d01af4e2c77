// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the built inkferry-pages as a user or a script would, for the companion's tests.
//
// The program is the one this build made. Every run has the same time limit; a run that does not
// end within it fails the test and is killed. RunCompanion takes the environment as given (the
// test's own by default); CompanionRunner runs in a scratch home of its own, so that the user's
// folders stay untouched, one run or several at once.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

inline constexpr int kCompanionTimeoutMs = 120000;

struct CompanionRun {
    int exitCode = -1; // -1 when it crashed or ran out of time
    QByteArray out;
    QByteArray err;

    QString Out() const { return QString::fromUtf8(out); }
    QString Err() const { return QString::fromUtf8(err); }
    // Standard output split into its non-empty lines.
    QStringList OutLines() const { return Out().split(u'\n', Qt::SkipEmptyParts); }
};

// The path of the built inkferry-pages.
QString CompanionPath();

// Starts one run per argument list, all at once, and waits for all of them. childSetup, when
// set, runs in each child before the program (rlimits and the like).
QList<CompanionRun> RunCompanionsTogether(const QList<QStringList>& runs,
                                          const QProcessEnvironment& environment,
                                          const std::function<void()>& childSetup = {});

CompanionRun RunCompanion(const QStringList& arguments,
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

class CompanionRunner {
public:
    // home is made when missing; it gets a private runtime folder.
    explicit CompanionRunner(const QString& home);

    std::function<void()> childSetup;
    QMap<QString, QString> environment; // added to the scratch home's variables

    CompanionRun Run(const QStringList& arguments) const;
    QList<CompanionRun> RunTogether(const QList<QStringList>& runs) const;
    // Runs a shell script in the home with $PAGES set to the program, for arguments that are
    // not UTF-8.
    CompanionRun RunShell(const QString& script) const;

    // The environment of its runs: the scratch home's variables and `environment`.
    QProcessEnvironment Environment() const;

private:
    QString m_home;
};
