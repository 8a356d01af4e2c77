// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/CompanionRunner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Waits for a started process within the time limit and collects what it said.
CompanionRun Finish(QProcess& process, const QString& what)
{
    CompanionRun run;
    // After a timeout the process is killed and waited for, so what it had said can still be read
    // below. exitCode then keeps its -1, as it does after a crash.
    if (!process.waitForFinished(kCompanionTimeoutMs)) {
        ADD_FAILURE() << what.toStdString() << " did not end within " << kCompanionTimeoutMs / 1000
                      << " s: " << process.errorString().toStdString();
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

QString CompanionPath()
{
    // The macro must expand to a string literal, since QStringLiteral works on literals only.
    return QStringLiteral(INKFERRY_PAGES_PATH);
}

QList<CompanionRun> RunCompanionsTogether(const QList<QStringList>& runs,
                                          const QProcessEnvironment& environment,
                                          const std::function<void()>& childSetup)
{
    // QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> processes;
    // This loop starts every process before the first wait, which is what makes the runs overlap.
    for (const QStringList& arguments : runs) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        if (childSetup)
            process->setChildProcessModifier(childSetup);
        process->start(CompanionPath(), arguments);
        processes.push_back(std::move(process));
    }
    // Waits in starting order, so result i belongs to runs[i] whichever ends first. The time limit
    // begins afresh with each wait, so the whole call may take longer than one limit.
    QList<CompanionRun> results;
    for (size_t i = 0; i < processes.size(); ++i)
        results.append(
            Finish(*processes[i], QStringLiteral("inkferry-pages ") + runs[qsizetype(i)].join(u' ')));
    return results;
}

CompanionRun RunCompanion(const QStringList& arguments, const QProcessEnvironment& environment)
{
    // One argument list gives exactly one result, so first() has an element to return.
    return RunCompanionsTogether({arguments}, environment).first();
}

CompanionRunner::CompanionRunner(const QString& home) : m_home(home)
{
    // mkpath also makes the home itself when it is missing. The folder then gets owner-only
    // access, as the XDG rules ask of a runtime directory.
    QDir().mkpath(m_home + QStringLiteral("/runtime"));
    QFile::setPermissions(m_home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

CompanionRun CompanionRunner::Run(const QStringList& arguments) const
{
    return RunTogether({arguments}).first();
}

QList<CompanionRun> CompanionRunner::RunTogether(const QList<QStringList>& runs) const
{
    // childSetup and environment are read at each call, so a test may change them between runs.
    return RunCompanionsTogether(runs, Environment(), childSetup);
}

CompanionRun CompanionRunner::RunShell(const QString& script) const
{
    QProcess process;
    QProcessEnvironment env = Environment();
    // Lets the script start the program as "$PAGES", without its path being pasted into the script
    // text.
    env.insert(QStringLiteral("PAGES"), CompanionPath());
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_home);
    if (childSetup)
        process.setChildProcessModifier(childSetup);
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    return Finish(process, QStringLiteral("sh -c ") + script);
}

QProcessEnvironment CompanionRunner::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("HOME"), m_home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/config"));
    // The test's entries go in last, so they override both inherited and scratch values; an entry
    // for HOME, for example, replaces m_home.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    return env;
}
