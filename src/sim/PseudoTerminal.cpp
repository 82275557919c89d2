// SPDX-License-Identifier: GPL-3.0-or-later
#include "PseudoTerminal.h"

#include "SystemError.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace qm::sim {

// open() returns early on failure and leaves its descriptors to be closed here; -1 marks those
// never opened.
PseudoTerminal::~PseudoTerminal() {
    if (watch_ >= 0) {
        ::close(watch_);
    }
    if (slave_ >= 0) {
        ::close(slave_);
    }
    if (master_ >= 0) {
        ::close(master_);
    }
}

bool PseudoTerminal::open(std::string* error) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        *error = systemError("cannot create a pseudo-terminal");
        return false;
    }
    const char* name = ::ptsname(master_);
    if (name == nullptr) {
        *error = systemError("cannot name the pseudo-terminal");
        return false;
    }
    // ptsname() returns a static buffer that another call may overwrite, so the path is copied.
    slavePath_ = name;
    // O_NOCTTY keeps the terminal from becoming the server's controlling terminal.
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    termios raw{};
    if (slave_ < 0 || ::tcgetattr(slave_, &raw) != 0) {
        *error = systemError("cannot open the pseudo-terminal");
        return false;
    }
    ::cfmakeraw(&raw);
    int packetMode = 1;
    if (::tcsetattr(slave_, TCSANOW, &raw) != 0 || ::ioctl(master_, TIOCPKT, &packetMode) != 0 ||
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) {
        *error = systemError("cannot set up the pseudo-terminal");
        return false;
    }
    // Begun before the path is made known, so that every client's open is seen.
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Added after the server's own open above, so that one is not counted and clients_ can start
    // at 0.
    slaveWatch_ = watch_ < 0 ? -1 : ::inotify_add_watch(watch_, name, IN_OPEN | IN_CLOSE);
    if (slaveWatch_ < 0) {
        ::close(watch_);
        // Makes clientWatch() report that there is no watch and keeps the destructor from closing
        // it again. The terminal works without one, so open() still succeeds.
        watch_ = -1;
        return true;
    }
    // Without it, only opens in a row that the server has not read yet are miscounted.
    const std::string folder = slavePath_.substr(0, slavePath_.rfind('/') + 1);
    ::inotify_add_watch(watch_, folder.c_str(), IN_OPEN | IN_CLOSE | IN_ONLYDIR);
    return true;
}

void PseudoTerminal::noteClients() {
    // The events are read in place, hence the alignment. The buffer must hold at least one event
    // with its name, or read() fails with nothing taken.
    alignas(inotify_event) char buffer[4096];
    bool countLost = false;
    for (;;) {
        const ssize_t n = ::read(watch_, buffer, sizeof buffer);
        // Reached once the non-blocking watch has been drained.
        if (n <= 0) {
            break;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->wd == slaveWatch_ && (event->mask & IN_OPEN) != 0) {
                ++clients_;
            }
            if (event->wd == slaveWatch_ && (event->mask & IN_CLOSE) != 0) {
                --clients_;
            }
            countLost = countLost || (event->mask & IN_Q_OVERFLOW) != 0;
            // Folder events carry a padded name of len bytes after the header, so the steps differ
            // in size.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    // With the count lost, each close is taken for the last one.
    if (countLost || clients_ < 0) {
        clients_ = 0;
    }
    // With two clients open, one close leaves 1 and exclusive mode stays; the second gives 0 and
    // clears it.
    if (clients_ == 0) {
        ::ioctl(slave_, TIOCNXCL);
    }
}

} // namespace qm::sim
