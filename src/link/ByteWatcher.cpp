// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteWatcher.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace qm {

// Runs a thread that polls the descriptor together with an eventfd and sets the event when the
// descriptor reports something. The flag armed_ carries the handshake: Run clears it before
// telling the event, and Rearm sets it and wakes the poll, which then includes the descriptor
// again. The destructor sets stopping_ before the wake-up, so the woken thread finds it and leaves
// its loop.
ByteWatcher::ByteWatcher(int fd, DriverEvent& event) : fd_(fd), event_(event) {
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    // The destructor does not run when the constructor throws, so the eventfd is closed here.
    try {
        thread_ = std::thread(&ByteWatcher::Run, this);
    } catch (...) {
        ::close(wakeFd_);
        throw;
    }
}

ByteWatcher::~ByteWatcher() {
    stopping_ = true;
    Wake();
    thread_.join();
    ::close(wakeFd_);
}

void ByteWatcher::Rearm() {
    if (!armed_.exchange(true)) {
        Wake();
    }
}

void ByteWatcher::Wake() {
    const std::uint64_t one = 1;
    // A full counter already wakes the thread; nothing else can fail here.
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void ByteWatcher::Run() {
    bool hungUp = false;
    while (!stopping_) {
        const bool watching = armed_ && !hungUp;
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {fd_, POLLIN, 0}};
        if (::poll(fds, watching ? 2 : 1, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            hungUp = true; // a descriptor poll refuses cannot be watched
            event_.Set();
            continue;
        }
        if (fds[0].revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
        }
        if (watching && fds[1].revents != 0) {
            hungUp = (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
            // Cleared before Set, or the Rearm of a reader that wakes at once could be overwritten
            // and lost.
            armed_ = false;
            event_.Set();
        }
    }
}

} // namespace qm
