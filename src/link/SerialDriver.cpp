// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialDriver.h"

#include "ByteWatcher.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace qm {

struct SerialDriver::Port {
    Port(int fd, PortLock lock, std::string path, std::string canonical)
        : fd(fd), lock(std::move(lock)), path(std::move(path)), canonical(std::move(canonical)) {}
    // A pseudo-terminal keeps its exclusive mode after the last close while its master stays
    // open: cleared first, or the next open by an ordinary user would be refused.
    ~Port() {
        watcher.reset(); // it polls fd until it is joined
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
    }
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    // After the reader took bytes, or found none: the watcher looks again.
    void Rearm() {
        std::lock_guard guard(watcherLock);
        if (watcher)
            watcher->Rearm();
    }

    const int fd;
    PortLock lock;               // given up after the fd is closed
    const std::string path;      // as opened; what GetPortName reports
    const std::string canonical; // symlinks resolved; matches the port to its device-list entry
    std::atomic<std::uint32_t> readTimeoutMs{kDefaultTimeoutMs};
    std::atomic<std::uint32_t> writeTimeoutMs{kDefaultTimeoutMs};
    std::mutex configLock; // see ChangeTermios
    std::mutex watcherLock;
    std::unique_ptr<ByteWatcher> watcher; // watcherLock; while an event is registered
};

namespace {

using Clock = std::chrono::steady_clock;

std::string Canonical(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

Clock::time_point DeadlineAfter(std::uint32_t ms) {
    return Clock::now() + std::chrono::milliseconds(ms);
}

// Rounded up, so that a wait never ends before its deadline.
int RemainingMs(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<long long>(ms, INT_MAX));
}

// The poll events of `fd` once it is ready for `events` or has hung up; 0 at the deadline.
short WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, RemainingMs(deadline));
        if (n > 0)
            return p.revents;
        if (n < 0 && errno != EINTR)
            return POLLERR;
        if (n == 0 && Clock::now() >= deadline)
            return 0;
    }
}

// A pulled USB cable or a closed pseudo-terminal master shows as a hang-up on our side.
bool IsHangUp(short revents) {
    return (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// A pseudo-terminal has no modem lines; its "not supported" counts as success.
bool HasNoModemLines(int error) {
    return error == ENOTTY || error == EINVAL;
}

// Raw 8-bit line, no echo or translation; reads never block in the kernel (poll does the
// waiting). CLOCAL: the bridge's carrier-detect line means nothing to the instrument.
bool MakeRaw(int fd) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

// One read-modify-write of the line settings; `lock` keeps two of them from interleaving.
template <typename Change> DriverStatus ChangeTermios(int fd, std::mutex& lock, Change change) {
    std::lock_guard guard(lock);
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return DRV_IO_ERROR;
    const DriverStatus status = change(&t);
    if (status != DRV_OK)
        return status;
    return ::tcsetattr(fd, TCSANOW, &t) == 0 ? DRV_OK : DRV_IO_ERROR;
}

} // namespace

DriverStatus OpenErrorStatus(int error) {
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return DRV_DEVICE_NOT_FOUND;
    case EACCES: // the node's mode or group keeps this user out
    case EPERM:
        return DRV_PERMISSION_DENIED;
    case EBUSY: // another program set exclusive mode on it
        return DRV_DEVICE_BUSY;
    case EMFILE:
    case ENFILE:
    case ENOMEM:
        return DRV_INSUFFICIENT_RESOURCES;
    default:
        return DRV_DEVICE_NOT_OPENED;
    }
}

// --- Opening and closing ---------------------------------------------------------------------

SerialDriver::SerialDriver(std::string fixedPort, std::string lockFolder, PortLister listPorts)
    : fixedPort_(std::move(fixedPort)), lockFolder_(std::move(lockFolder)),
      listPorts_(listPorts ? std::move(listPorts) : PortLister(EnumerateUsbPorts)) {}

SerialDriver::~SerialDriver() = default;

std::shared_ptr<SerialDriver::Port> SerialDriver::Find(DriverHandle handle) {
    std::lock_guard guard(lock_);
    const auto it = ports_.find(handle);
    return it == ports_.end() ? nullptr : it->second;
}

// Nothing touches a port before it is ours: the lock file first, then the open (non-blocking,
// never as controlling terminal: it changes no line setting), then exclusive mode, and only then
// raw mode.
DriverStatus SerialDriver::TryOpen(const std::string& path, DriverHandle* handle,
                                   PortHolder* holder) {
    const std::string canonical = Canonical(path);
    PortLock lock;
    if (!lock.Take(lockFolder_, canonical, holder))
        return DRV_DEVICE_BUSY;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return OpenErrorStatus(errno);
    // Not a terminal, or one that refuses exclusive or raw mode.
    if (::ioctl(fd, TIOCEXCL) != 0 || !MakeRaw(fd)) {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return DRV_DEVICE_NOT_OPENED;
    }
    auto port = std::make_shared<Port>(fd, std::move(lock), path, canonical);
    std::lock_guard guard(lock_);
    *handle = nextHandle_++;
    ports_.emplace(*handle, std::move(port));
    return DRV_OK;
}

void SerialDriver::RecordFailure(const std::string& path, const PortHolder& holder) {
    std::lock_guard guard(lock_);
    failedOpenPort_ = path;
    failedHolder_ = holder;
}

DriverStatus SerialDriver::OpenPath(const std::string& path, DriverHandle* handle) {
    PortHolder holder;
    const DriverStatus status = TryOpen(path, handle, &holder);
    if (status != DRV_OK)
        RecordFailure(path, holder);
    return status;
}

DriverStatus SerialDriver::OpenByDescription(const std::string& description, DriverHandle* handle) {
    if (!handle)
        return DRV_INVALID_PARAMETER;
    *handle = 0;
    if (!fixedPort_.empty())
        return OpenPath(fixedPort_, handle);
    // Several thermostats on one computer: the first that no other program holds. Busy is
    // reported only when every one is; another failure (e.g. no permission) names its port.
    struct Failure {
        DriverStatus status = DRV_DEVICE_NOT_FOUND;
        std::string port;
        PortHolder holder;
    };
    Failure firstBusy;
    Failure firstOther;
    for (const SerialPortInfo& port : listPorts_()) {
        if (port.description != description)
            continue;
        PortHolder holder;
        const DriverStatus status = TryOpen(port.name, handle, &holder);
        if (status == DRV_OK)
            return DRV_OK;
        Failure& first = status == DRV_DEVICE_BUSY ? firstBusy : firstOther;
        if (first.port.empty())
            first = Failure{status, port.name, holder};
    }
    const Failure& reported = firstOther.port.empty() ? firstBusy : firstOther;
    if (!reported.port.empty())
        RecordFailure(reported.port, reported.holder);
    return reported.status;
}

DriverStatus SerialDriver::OpenByIndex(int index, DriverHandle* handle) {
    if (!handle)
        return DRV_INVALID_PARAMETER;
    *handle = 0;
    std::vector<SerialPortInfo> list;
    bool built = false;
    {
        std::lock_guard guard(lock_);
        list = deviceList_;
        built = deviceListBuilt_;
    }
    if (!built)
        list = ListPorts();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return DRV_DEVICE_NOT_FOUND;
    return OpenPath(list[static_cast<std::size_t>(index)].name, handle);
}

DriverStatus SerialDriver::Close(DriverHandle handle) {
    std::shared_ptr<Port> port;
    {
        std::lock_guard guard(lock_);
        const auto it = ports_.find(handle);
        if (it == ports_.end())
            return DRV_INVALID_HANDLE;
        port = std::move(it->second);
        ports_.erase(it);
    }
    // An I/O call still running on this handle keeps the fd until it returns.
    return DRV_OK;
}

// --- Line settings ---------------------------------------------------------------------------

DriverStatus SerialDriver::ResetDevice(DriverHandle handle) {
    return Purge(handle, DRV_PURGE_RX | DRV_PURGE_TX);
}

DriverStatus SerialDriver::SetBaudRate(DriverHandle handle, std::uint32_t baud) {
    const auto port = Find(handle);
    if (!port)
        return DRV_INVALID_HANDLE;
    speed_t speed{};
    if (!BaudToSpeed(baud, &speed))
        return DRV_INVALID_BAUD_RATE;
    return ChangeTermios(port->fd, port->configLock, [speed](termios* t) {
        return ::cfsetspeed(t, speed) == 0 ? DRV_OK : DRV_INVALID_BAUD_RATE;
    });
}

DriverStatus SerialDriver::SetDataCharacteristics(DriverHandle handle, std::uint8_t wordLength,
                                                  std::uint8_t stopBits, std::uint8_t parity) {
    const auto port = Find(handle);
    if (!port)
        return DRV_INVALID_HANDLE;
    return ChangeTermios(port->fd, port->configLock, [&](termios* t) {
        return ApplyDataCharacteristics(t, wordLength, stopBits, parity);
    });
}

DriverStatus SerialDriver::SetFlowControl(DriverHandle handle, std::uint16_t flowControl,
                                          std::uint8_t xon, std::uint8_t xoff) {
    const auto port = Find(handle);
    if (!port)
        return DRV_INVALID_HANDLE;
    return ChangeTermios(port->fd, port->configLock,
                         [&](termios* t) { return ApplyFlowControl(t, flowControl, xon, xoff); });
}

// termios has no event character and no error-character replacement: accepted, as the line
// set-up passes both disabled.
DriverStatus SerialDriver::SetChars(DriverHandle handle, std::uint8_t, std::uint8_t, std::uint8_t,
                                    std::uint8_t) {
    return Find(handle) ? DRV_OK : DRV_INVALID_HANDLE;
}

// Received bytes are told by a watcher thread that sleeps in poll on the port; mask 0 ends it.
DriverStatus SerialDriver::SetEventNotification(DriverHandle handle, std::uint32_t mask,
                                                DriverEvent* event) {
    const auto port = Find(handle);
    if (!port)
        return DRV_INVALID_HANDLE;
    if ((mask & ~DRV_EVENT_RXCHAR) != 0)
        return DRV_NOT_SUPPORTED;
    if (mask != 0 && !event)
        return DRV_INVALID_PARAMETER;
    std::lock_guard guard(port->watcherLock);
    port->watcher.reset();
    if (mask == 0)
        return DRV_OK;
    try {
        port->watcher = std::make_unique<ByteWatcher>(port->fd, *event);
    } catch (const std::system_error&) {
        return DRV_INSUFFICIENT_RESOURCES;
    }
    return DRV_OK;
}

DriverStatus SerialDriver::SetModemLine(DriverHandle handle, int line, bool on) {
    const auto port = Find(handle);
    if (!port)
        return DRV_INVALID_HANDLE;
    if (::ioctl(port->fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0 || HasNoModemLines(errno))
        return DRV_OK;
    return DRV_IO_ERROR;
}

DriverStatus SerialDriver::SetDtr(DriverHandle handle) {
    return SetModemLine(handle, TIOCM_DTR, true);
}
DriverStatus SerialDriver::ClrDtr(DriverHandle handle) {
    return SetModemLine(handle, TIOCM_DTR, false);
}
DriverStatus SerialDriver::SetRts(DriverHandle handle) {
    return SetModemLine(handle, TIOCM_RTS, true);
}
DriverStatus SerialDriver::ClrRts(DriverHandle handle) {
    return SetModemLine(handle, TIOCM_RTS, false);
}

DriverStatus SerialDriver::SetTimeouts(DriverHandle handle, std::uint32_t readMs,
                                       std::uint32_t writeMs) {
    const auto port = Find(handle);
    if (!port)
        return DRV_INVALID_HANDLE;
    port->readTimeoutMs = readMs;
    port->writeTimeoutMs = writeMs;
    return DRV_OK;
}

DriverStatus SerialDriver::Purge(DriverHandle handle, std::uint32_t mask) {
    const auto port = Find(handle);
    if (!port)
        return DRV_INVALID_HANDLE;
    if ((mask & ~(DRV_PURGE_RX | DRV_PURGE_TX)) != 0)
        return DRV_INVALID_PARAMETER;
    const bool rx = (mask & DRV_PURGE_RX) != 0;
    const bool tx = (mask & DRV_PURGE_TX) != 0;
    if (!rx && !tx)
        return DRV_OK;
    const int queues = rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : TCOFLUSH;
    const DriverStatus status = ::tcflush(port->fd, queues) == 0 ? DRV_OK : DRV_IO_ERROR;
    if (rx)
        port->Rearm();
    return status;
}

// --- Status and data -------------------------------------------------------------------------

// The bits are TIOCM_* as the kernel reports them; a pseudo-terminal reports none.
DriverStatus SerialDriver::GetModemStatus(DriverHandle handle, std::uint32_t* modemStatus) {
    const auto port = Find(handle);
    if (!port)
        return DRV_INVALID_HANDLE;
    if (!modemStatus)
        return DRV_INVALID_PARAMETER;
    int bits = 0;
    if (::ioctl(port->fd, TIOCMGET, &bits) != 0) {
        if (!HasNoModemLines(errno))
            return DRV_IO_ERROR;
        bits = 0;
    }
    *modemStatus = static_cast<std::uint32_t>(bits);
    return DRV_OK;
}

// The link's connection check rests on this call failing once the far end has gone.
DriverStatus SerialDriver::GetStatus(DriverHandle handle, std::uint32_t* rxBytes,
                                     std::uint32_t* txBytes, std::uint32_t* eventStatus) {
    const auto port = Find(handle);
    if (!port)
        return DRV_INVALID_HANDLE;
    pollfd p{port->fd, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0 && errno != EINTR)
        return DRV_IO_ERROR;
    if (IsHangUp(p.revents))
        return DRV_IO_ERROR;
    int received = 0;
    if (::ioctl(port->fd, FIONREAD, &received) != 0)
        return DRV_IO_ERROR;
    int queued = 0;
    if (::ioctl(port->fd, TIOCOUTQ, &queued) != 0 && !HasNoModemLines(errno))
        return DRV_IO_ERROR;
    if (received <= 0)
        port->Rearm();
    if (rxBytes)
        *rxBytes = static_cast<std::uint32_t>(std::max(received, 0));
    if (txBytes)
        *txBytes = static_cast<std::uint32_t>(std::max(queued, 0));
    if (eventStatus)
        *eventStatus = 0;
    return DRV_OK;
}

DriverStatus SerialDriver::Read(DriverHandle handle, void* buffer, std::uint32_t toRead,
                                std::uint32_t* bytesRead) {
    const auto port = Find(handle);
    if (!port)
        return DRV_INVALID_HANDLE;
    if (!bytesRead || (!buffer && toRead > 0))
        return DRV_INVALID_PARAMETER;
    *bytesRead = 0;
    if (toRead == 0)
        return DRV_OK;
    const auto deadline = DeadlineAfter(port->readTimeoutMs);
    // Whatever this read takes, the watcher looks again afterwards.
    struct RearmAfterRead {
        Port& port;
        ~RearmAfterRead() { port.Rearm(); }
    } rearm{*port};
    for (;;) {
        const short revents = WaitFor(port->fd, POLLIN, deadline);
        if (revents == 0)
            return DRV_OK; // time-out: nothing arrived
        if (revents & POLLIN) {
            const ssize_t n = ::read(port->fd, buffer, toRead);
            if (n > 0) {
                *bytesRead = static_cast<std::uint32_t>(n);
                return DRV_OK;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return DRV_IO_ERROR;
        }
        // Nothing read: either the line hung up, or a purge took the bytes since the poll.
        if (IsHangUp(revents))
            return DRV_IO_ERROR;
    }
}

DriverStatus SerialDriver::Write(DriverHandle handle, const void* buffer, std::uint32_t toWrite,
                                 std::uint32_t* bytesWritten) {
    const auto port = Find(handle);
    if (!port)
        return DRV_INVALID_HANDLE;
    if (!bytesWritten || (!buffer && toWrite > 0))
        return DRV_INVALID_PARAMETER;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    const auto deadline = DeadlineAfter(port->writeTimeoutMs);
    std::uint32_t written = 0;
    DriverStatus status = DRV_OK;
    while (written < toWrite) {
        const ssize_t n = ::write(port->fd, bytes + written, toWrite - written);
        if (n > 0) {
            written += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            status = DRV_IO_ERROR;
            break;
        }
        const short revents = WaitFor(port->fd, POLLOUT, deadline);
        if (revents == 0 || (IsHangUp(revents) && !(revents & POLLOUT))) {
            status = DRV_IO_ERROR; // time-out or hang-up with bytes still to send
            break;
        }
    }
    *bytesWritten = written;
    return status;
}

// --- Device list -----------------------------------------------------------------------------

std::vector<SerialPortInfo> SerialDriver::ListPorts() const {
    const std::string fixedCanonical = fixedPort_.empty() ? std::string() : Canonical(fixedPort_);
    return MergeFixedPort(fixedPort_, fixedCanonical, listPorts_());
}

DriverHandle SerialDriver::OpenHandleOf(const std::string& canonicalName) const {
    for (const auto& [handle, port] : ports_) {
        if (port->canonical == canonicalName)
            return handle;
    }
    return 0;
}

DriverStatus SerialDriver::CreateDeviceInfoList(std::uint32_t* count) {
    if (!count)
        return DRV_INVALID_PARAMETER;
    std::vector<SerialPortInfo> list = ListPorts();
    std::lock_guard guard(lock_);
    deviceList_ = std::move(list);
    deviceListBuilt_ = true;
    *count = static_cast<std::uint32_t>(deviceList_.size());
    return DRV_OK;
}

DriverStatus SerialDriver::GetDeviceInfoList(DriverDeviceInfo* list, std::uint32_t* count) {
    if (!list || !count)
        return DRV_INVALID_PARAMETER;
    std::vector<SerialPortInfo> ports;
    {
        std::lock_guard guard(lock_);
        ports = deviceList_;
    }
    ports.resize(std::min<std::size_t>(ports.size(), *count));
    // Who holds each port, from the lock files (read outside lock_: it is file I/O). A port
    // open here names this process.
    std::vector<std::string> canonical;
    std::vector<PortHolder> holders;
    for (const SerialPortInfo& port : ports) {
        canonical.push_back(Canonical(port.name));
        holders.push_back(LockFileHolder(lockFolder_, canonical.back()));
    }
    const PortHolder self{static_cast<long>(::getpid()), ProcessName(::getpid())};
    std::lock_guard guard(lock_);
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const DriverHandle open = OpenHandleOf(canonical[i]);
        list[i] = ToDeviceInfo(ports[i], open, open != 0 ? self : holders[i]);
    }
    *count = static_cast<std::uint32_t>(ports.size());
    return DRV_OK;
}

DriverStatus SerialDriver::GetPortName(DriverHandle handle, std::string* portName) {
    const auto port = Find(handle);
    if (!port)
        return DRV_INVALID_HANDLE;
    if (!portName)
        return DRV_INVALID_PARAMETER;
    *portName = port->path;
    return DRV_OK;
}

std::string SerialDriver::FailedOpenPort() const {
    std::lock_guard guard(lock_);
    return failedOpenPort_;
}

PortHolder SerialDriver::FailedOpenHolder() const {
    std::lock_guard guard(lock_);
    return failedHolder_;
}

} // namespace qm
