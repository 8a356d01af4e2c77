// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CompanionProcess: the built inkferry-pages running beside the test, for commands that run until
// stopped (watch). The test reads its lines as they come, signals it and waits for its end; each
// wait has its own limit, and a process still running when the object goes is killed.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "testsupport/CompanionRunner.h"

class CompanionProcess {
public:
    CompanionProcess(const QStringList& arguments, const QProcessEnvironment& environment);
    ~CompanionProcess();
    CompanionProcess(const CompanionProcess&) = delete;
    CompanionProcess& operator=(const CompanionProcess&) = delete;

    bool Started() const { return m_started; }
    // Waits until standard output holds at least count lines; false when it does not in time or the
    // process ended first.
    bool WaitForLines(int count, int timeoutMs);
    // Waits until standard error holds text; false when it does not in time.
    bool WaitForError(const QString& text, int timeoutMs);
    // The lines of standard output so far.
    QStringList Lines();
    QString Err();
    // Sends signal to the process.
    void Signal(int signal);
    // Waits for the end (kCompanionTimeoutMs at most); the run with everything it said.
    CompanionRun Finish();

private:
    void Collect();

    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
    bool m_started = false;
};
