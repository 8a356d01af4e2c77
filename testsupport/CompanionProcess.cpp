// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/CompanionProcess.h"

#include <QDeadlineTimer>
#include <csignal>
#include <gtest/gtest.h>

// Starts the companion at once and gathers its output in two buffers that only grow. The waits,
// Lines, Err and Finish all go through Collect, so text read by one call remains available to the
// next. The destructor kills a process that is still running.
CompanionProcess::CompanionProcess(const QStringList& arguments, const QProcessEnvironment& environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.start(CompanionPath(), arguments);
    m_started = m_process.waitForStarted(kCompanionTimeoutMs);
}

CompanionProcess::~CompanionProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // Waits for the killed child to be reaped before QProcess is destroyed.
        m_process.waitForFinished();
    }
}

void CompanionProcess::Collect()
{
    m_out += m_process.readAllStandardOutput();
    m_err += m_process.readAllStandardError();
}

bool CompanionProcess::WaitForLines(int count, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Collecting before the end check lets lines printed just before the exit count.
        Collect();
        if (Lines().size() >= count)
            return true;
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        m_process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 100)));
    }
}

bool CompanionProcess::WaitForError(const QString& text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        Collect();
        if (QString::fromUtf8(m_err).contains(text))
            return true;
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        // waitForReadyRead answers to the current read channel, standard output by default, so the
        // 100 ms slices are what get new error text noticed.
        m_process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 100)));
    }
}

QStringList CompanionProcess::Lines()
{
    Collect();
    // An unfinished last line counts too: "a\nb" gives two lines.
    return QString::fromUtf8(m_out).split(u'\n', Qt::SkipEmptyParts);
}

QString CompanionProcess::Err()
{
    Collect();
    return QString::fromUtf8(m_err);
}

void CompanionProcess::Signal(int signal)
{
    // The id is 0 when nothing runs, and kill with 0 would signal the test's own process group.
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), signal);
}

CompanionRun CompanionProcess::Finish()
{
    CompanionRun run;
    if (!m_process.waitForFinished(kCompanionTimeoutMs)) {
        ADD_FAILURE() << "inkferry-pages did not end within " << kCompanionTimeoutMs / 1000 << " s";
        m_process.kill();
        m_process.waitForFinished();
    } else if (m_process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = m_process.exitCode();
    }
    Collect();
    run.out = m_out;
    run.err = m_err;
    return run;
}
