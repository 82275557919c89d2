// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminationSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm {

namespace {

// Carries SIGINT and SIGTERM out of signal context into Qt code. The handler writes to one end of
// a socket pair, the notifier on the other end wakes the event loop, and Drain runs the callback
// there. The pair is file-wide because a handler receives only the signal number.
int signalPipe[2] = {-1, -1}; // [0] read by the event loop, [1] written by the handler

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return; // the program still runs; the signals keep their default effect
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Drain);
    // Installed last, so the first signal already finds an open pipe whose write end cannot block.
    SetHandler(OnSignal);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_)
        return;
    // Comes before the descriptors close, so a late signal does not write to a closed one.
    SetHandler(SIG_DFL);
    delete notifier_;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TerminationSignals::Drain() {
    char bytes[16];
    // Takes up to 16 waiting bytes at once, so three signals in quick succession can give one
    // callback.
    [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], bytes, sizeof bytes);
    onSignal_();
}

} // namespace qm
