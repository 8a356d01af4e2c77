// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/TerminationSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Turns process signals into Qt signals through a socket pair kept in file-wide state, since a
// signal handler is given no object to work on. The constructor opens the pair, attaches a
// notifier to the read end and only then installs OnSignal. A signal then travels as one byte to
// Drain, which emits it from the event loop; the destructor undoes the set-up in reverse.
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int g_pair[2] = {-1, -1}; // [0] read by the event loop, [1] written by the handler
struct sigaction g_previous[std::size(kSignals)];

void OnSignal(int signalNumber)
{
    // write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pair means a wake-up is already waiting; the byte is not needed.
    [[maybe_unused]] const ssize_t written = ::write(g_pair[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // A descriptor already in g_pair[0] means another object holds the signals; this one then
    // stays without a notifier.
    if (g_pair[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pair) != 0) {
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_pair[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::Drain);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    }
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier) {
        return;
    }
    // The old dispositions return before the descriptors close, so OnSignal cannot write to a
    // closed or reused number.
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    m_notifier.reset();
    ::close(g_pair[0]);
    ::close(g_pair[1]);
    g_pair[0] = g_pair[1] = -1;
}

void TerminationSignals::Drain()
{
    unsigned char bytes[16];
    for (;;) {
        const ssize_t got = ::read(g_pair[0], bytes, sizeof bytes);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            emit Received(bytes[i]);
        }
    }
}
