// SPDX-License-Identifier: GPL-3.0-or-later
#include "PtyServer.h"

#include "SymbolicLink.h"
#include "SystemError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace qm::sim {

namespace {

// Changes that cannot be foreseen (a temperature crossing a status threshold) are looked
// for at least this often.
constexpr std::chrono::milliseconds kLongestSleep{500};
// A full terminal is looked at again this often, should its wake-up not come.
constexpr std::chrono::milliseconds kFullTerminalRetry{20};
constexpr std::size_t kChunk = 4096;

void complain(const std::string& text) {
    std::fprintf(stderr, "qm7350-sim: %s\n", text.c_str());
}

timespec toTimespec(std::chrono::milliseconds ms) {
    return {static_cast<time_t>(ms.count() / 1000),
            static_cast<long>(ms.count() % 1000) * 1000000L};
}

// Reading a terminal from a background process group would stop the whole program (SIGTTIN),
// so the control channel waits while the shell has the terminal.
bool inBackgroundOf(int fd) {
    if (::isatty(fd) == 0) {
        return false;
    }
    const pid_t foreground = ::tcgetpgrp(fd);
    return foreground >= 0 && foreground != ::getpgrp();
}

} // namespace

PtyServer::PtyServer(SerialDevice& device, const ScaledClock& clock, std::string linkPath,
                     PanelSwitch panel)
    : device_(device), clock_(clock), linkPath_(std::move(linkPath)), panel_(std::move(panel)) {}

PtyServer::~PtyServer() {
    removeLink();
}

bool PtyServer::open(std::string* error) {
    return plugIn(error);
}

bool PtyServer::plugIn(std::string* error) {
    auto terminal = std::make_unique<PseudoTerminal>();
    if (!terminal->open(error) ||
        (!linkPath_.empty() && !pointLinkAt(linkPath_, terminal->slavePath(), error))) {
        return false;
    }
    terminal_ = std::move(terminal);
    plugBackAt_.reset();
    std::printf("%s\n", terminal_->slavePath().c_str());
    std::fflush(stdout);
    return true;
}

// The client's port fails at once; what was on its way is lost.
void PtyServer::pullPlug(double seconds) {
    removeLink();
    terminal_.reset();
    outgoing_.clear();
    outgoingSent_ = 0;
    const auto delay = std::chrono::duration<double>(seconds);
    plugBackAt_ = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(delay);
}

void PtyServer::removeLink() {
    if (!linkPath_.empty() && terminal_) {
        removeLinkTo(linkPath_, terminal_->slavePath());
    }
}

int PtyServer::run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask) {
    while (stop == 0) {
        device_.advanceTo(clock_.now());
        if (!moveOutput()) {
            return 1;
        }
        pollfd fds[3];
        nfds_t count = 0;
        const bool watched = terminal_ && terminal_->clientWatch() >= 0;
        if (terminal_) {
            const bool waiting = outgoingSent_ < outgoing_.size();
            fds[count++] = {terminal_->master(),
                            static_cast<short>(POLLIN | (waiting ? POLLOUT : 0)), 0};
        }
        if (watched) {
            fds[count++] = {terminal_->clientWatch(), POLLIN, 0};
        }
        const bool control = controlOpen_ && !inBackgroundOf(STDIN_FILENO);
        if (control) {
            fds[count++] = {STDIN_FILENO, POLLIN, 0};
        }
        const timespec timeout = toTimespec(sleepTime());
        if (::ppoll(fds, count, &timeout, &waitMask) < 0) {
            if (errno == EINTR) {
                continue;
            }
            complain(systemError("poll"));
            return 1;
        }
        if (watched && fds[1].revents != 0) {
            terminal_->noteClients();
        }
        if (terminal_ && fds[0].revents != 0 && !serveTerminal(fds[0].revents)) {
            return 1;
        }
        if (control && fds[count - 1].revents != 0) {
            readControl();
        }
    }
    return 0;
}

// To the client, or, while the plug is pulled, nowhere until it goes back in.
bool PtyServer::moveOutput() {
    if (terminal_) {
        return sendToClient();
    }
    device_.discardReadyOutput();
    std::string error;
    if (std::chrono::steady_clock::now() >= *plugBackAt_ && !plugIn(&error)) {
        complain(error);
        return false;
    }
    return true;
}

std::chrono::milliseconds PtyServer::sleepTime() const {
    using std::chrono::milliseconds;
    milliseconds sleep = std::min(clock_.wallTimeUntil(device_.nextEventTime()), kLongestSleep);
    if (outgoingSent_ < outgoing_.size()) {
        sleep = std::min(sleep, kFullTerminalRetry);
    }
    if (plugBackAt_) {
        const auto left =
            std::chrono::ceil<milliseconds>(*plugBackAt_ - std::chrono::steady_clock::now());
        sleep = std::clamp(left, milliseconds(0), sleep);
    }
    return sleep;
}

// The server holds the slave open, so the master reports no hang-up; an error is the end.
bool PtyServer::serveTerminal(short events) {
    if ((events & POLLIN) != 0) {
        return receiveFromClient();
    }
    if ((events & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        complain("the pseudo-terminal failed");
        return false;
    }
    return true;
}

// Packet mode: a read brings either TIOCPKT_DATA and the client's bytes, or a status byte.
bool PtyServer::receiveFromClient() {
    char buffer[1 + 1024];
    const ssize_t n = ::read(terminal_->master(), buffer, sizeof buffer);
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
        complain(systemError("read"));
        return false;
    }
    if (n <= 0) {
        return true;
    }
    device_.advanceTo(clock_.now());
    if (buffer[0] == TIOCPKT_DATA) {
        device_.receive(std::string_view(buffer + 1, static_cast<std::size_t>(n - 1)));
    } else if ((buffer[0] & TIOCPKT_FLUSHREAD) != 0) {
        // The client purged its receive queue: whatever was on its way is gone, so that the
        // next answer is the first thing it reads.
        outgoing_.clear();
        outgoingSent_ = 0;
        device_.discardReadyOutput();
    }
    return true;
}

// Takes from the model only what the terminal can take; the rest waits in the model's queue.
bool PtyServer::sendToClient() {
    for (;;) {
        if (outgoingSent_ == outgoing_.size()) {
            outgoing_.resize(kChunk);
            outgoing_.resize(device_.read(outgoing_.data(), kChunk));
            outgoingSent_ = 0;
            if (outgoing_.empty()) {
                return true;
            }
        }
        const ssize_t n = ::write(terminal_->master(), outgoing_.data() + outgoingSent_,
                                  outgoing_.size() - outgoingSent_);
        if (n > 0) {
            outgoingSent_ += static_cast<std::size_t>(n);
        } else if (n == 0 || errno == EAGAIN) {
            return true; // full: wait until the client reads
        } else if (errno != EINTR) {
            complain(systemError("write"));
            return false;
        }
    }
}

void PtyServer::readControl() {
    char buffer[512];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    // At the end of the channel the device goes on serving.
    controlOpen_ = n > 0;
    const auto lines =
        n > 0 ? controlLines_.feed(std::string_view(buffer, static_cast<std::size_t>(n)))
              : controlLines_.finish();
    device_.advanceTo(clock_.now());
    for (const ControlLines::Line& line : lines) {
        ControlCommand command;
        std::string error;
        if (line.tooLong) {
            complain("control line too long: " + line.text);
        } else if (!parseControlLine(line.text, &command, &error)) {
            complain(error);
        } else {
            apply(command);
        }
    }
}

void PtyServer::apply(const ControlCommand& command) {
    std::string error;
    switch (command.action) {
    case ControlAction::Nothing:
        break;
    case ControlAction::Pull:
        pullPlug(command.seconds);
        break;
    case ControlAction::Help:
        std::fputs(controlHelp(), stderr);
        break;
    default:
        if (!panel_(command, &error)) {
            complain(error);
        }
        break;
    }
}

} // namespace qm::sim
