#include "PtyServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace qm::sim {

namespace {

// Changes that cannot be foreseen (a temperature crossing a status threshold) are looked
// for at least this often.
constexpr std::chrono::milliseconds kLongestSleep{500};

std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

PtyServer::~PtyServer() {
    if (slave_ >= 0) {
        ::close(slave_);
    }
    if (master_ >= 0) {
        ::close(master_);
    }
}

bool PtyServer::open(std::string* error) {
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
    slavePath_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    termios raw{};
    if (slave_ < 0 || ::tcgetattr(slave_, &raw) != 0) {
        *error = systemError("cannot open the pseudo-terminal");
        return false;
    }
    ::cfmakeraw(&raw);
    if (::tcsetattr(slave_, TCSANOW, &raw) != 0 ||
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) {
        *error = systemError("cannot set up the pseudo-terminal");
        return false;
    }
    return true;
}

int PtyServer::run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask) {
    while (stop == 0) {
        model_.advanceTo(clock_.now());
        sendToClient();
        const auto sleep = std::min(clock_.wallTimeUntil(model_.nextEventTime()), kLongestSleep);
        const timespec timeout{static_cast<time_t>(sleep.count() / 1000),
                               static_cast<long>(sleep.count() % 1000) * 1000000L};
        pollfd client{master_, POLLIN, 0};
        const int ready = ::ppoll(&client, 1, &timeout, &waitMask);
        if (ready < 0 && errno != EINTR) {
            std::fprintf(stderr, "qm7350-sim: %s\n", systemError("poll").c_str());
            return 1;
        }
        if (ready > 0 && !receiveFromClient()) {
            return 1;
        }
    }
    return 0;
}

bool PtyServer::receiveFromClient() {
    char buffer[1024];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
        std::fprintf(stderr, "qm7350-sim: %s\n", systemError("read").c_str());
        return false;
    }
    if (n > 0) {
        model_.advanceTo(clock_.now());
        model_.receive(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    return true;
}

// What the terminal cannot take (nobody reads it) is lost, like bytes on an unread line.
void PtyServer::sendToClient() {
    const std::string bytes = model_.readAll();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
}

} // namespace qm::sim
