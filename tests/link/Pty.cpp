// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pty.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace qm::test {

// Opens a pseudo-terminal and plays the device's end of the line through its master, while the
// code under test can open the slave path. Send writes everything or throws; Receive collects
// bytes until it has enough or time runs out.
Pty::Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal available");
    slavePath_ = name;
}

Pty::~Pty() {
    CloseMaster();
}

void Pty::CloseMaster() {
    if (master_ >= 0)
        ::close(master_);
    // Makes a second call do nothing, so the destructor may follow an explicit close.
    master_ = -1;
}

void Pty::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("write to the pseudo-terminal master failed");
        // A write may take only part of the bytes; the loop sends the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string Pty::Receive(std::size_t count, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    std::string received;
    while (received.size() < count && Clock::now() < deadline) {
        pollfd p{master_, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The cast rounds down, so 1 is added: 0.4 ms left waits 1 ms instead of 0.
        if (::poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0 || !(p.revents & POLLIN))
            continue;
        char chunk[4096];
        // Bytes beyond count stay unread for the next call.
        const ssize_t n = ::read(master_, chunk, std::min(sizeof chunk, count - received.size()));
        if (n > 0)
            received.append(chunk, static_cast<std::size_t>(n));
    }
    return received;
}

} // namespace qm::test
