#pragma once
// Runs the built inkferry-pages for the companion's tests, one run or several at once, in a
// scratch home so that the user's own folders stay untouched.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

struct CompanionRun {
    int exitCode = -1; // -1 when the run crashed or was killed
    QStringList out;   // stdout lines
    QString err;
};

class CompanionRunner {
public:
    explicit CompanionRunner(const QString& home) : m_home(home)
    {
        QDir().mkpath(m_home + QStringLiteral("/runtime"));
        QFile::setPermissions(m_home + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Set up in the child before it runs the program (rlimits and the like).
    std::function<void()> childSetup;
    QMap<QString, QString> environment;

    // Starts one run per argument list, all at once, and waits for all of them.
    QList<CompanionRun> RunTogether(const QList<QStringList>& runs, int timeoutMs = 120000) const
    {
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const QStringList& arguments : runs) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(Environment());
            if (childSetup)
                process->setChildProcessModifier(childSetup);
            process->start(QStringLiteral(INKFERRY_PAGES_BINARY), arguments);
            processes.push_back(std::move(process));
        }
        QList<CompanionRun> results;
        for (const auto& process : processes) {
            CompanionRun run;
            if (!process->waitForFinished(timeoutMs)) {
                process->kill();
                process->waitForFinished();
                run.err = QStringLiteral("(still running after %1 ms; killed)").arg(timeoutMs);
            } else if (process->exitStatus() == QProcess::NormalExit) {
                run.exitCode = process->exitCode();
            }
            run.out = QString::fromUtf8(process->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            run.err += QString::fromUtf8(process->readAllStandardError());
            results.append(run);
        }
        return results;
    }

    CompanionRun Run(const QStringList& arguments, int timeoutMs = 120000) const
    {
        return RunTogether({arguments}, timeoutMs).first();
    }

    // Runs a shell script with $PAGES set to the program, for arguments that are not UTF-8.
    CompanionRun RunShell(const QString& script, int timeoutMs = 120000) const
    {
        QProcess process;
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("PAGES"), QStringLiteral(INKFERRY_PAGES_BINARY));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_home);
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        CompanionRun run;
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            run.err = QStringLiteral("(still running; killed)");
        } else if (process.exitStatus() == QProcess::NormalExit) {
            run.exitCode = process.exitCode();
        }
        run.out = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        run.err += QString::fromUtf8(process.readAllStandardError());
        return run;
    }

private:
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("HOME"), m_home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/config"));
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }

    QString m_home;
};
