// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TerminationSignals: SIGTERM (a logout, `kill`), SIGHUP (the terminal went away) and SIGINT
// (Ctrl+C) as a Qt signal on the thread that made the object, so that the window can close as
// its close button would instead of the process ending on the spot. The handler only writes a
// byte to a socket pair; everything else runs in the event loop. While the object lives the
// three signals are ours; its destruction gives back the dispositions it found. One at a time.

#include <QObject>
#include <memory>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // false when the signals could not be taken over (they then end the process as before).
    bool Active() const { return m_notifier != nullptr; }

signals:
    void Received(int signalNumber);

private:
    void Drain();

    std::unique_ptr<QSocketNotifier> m_notifier;
};
