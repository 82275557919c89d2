// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortLock.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qm {
namespace {

constexpr char kDevFolder[] = "/dev/";
constexpr std::size_t kPidDigits = 10;
constexpr std::size_t kMostRead = 64;       // a lock file is eleven bytes
constexpr std::size_t kStartTimeField = 22; // of /proc/<pid>/stat
// A process start is known to the clock tick and the boot time to a little less; a holder
// always started before it wrote its file, so only a start this much later means another one.
constexpr double kStartSlackSeconds = 1.0;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string ReadStart(const std::string& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string text(count, '\0');
    in.read(text.data(), static_cast<std::streamsize>(count));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

enum class Placed { Yes, Exists, NoFolder };

// Writes the whole content under a name of our own and hands it to `place`, which puts it at
// the lock's name: the lock file never exists half written. The temporary name goes again.
template <class Place>
Placed PlaceThroughTemporary(const std::string& folder, long pid, Place place) {
    static std::atomic<unsigned> counter{0};
    const std::string temporary =
        folder + "/LTMP." + std::to_string(pid) + "." + std::to_string(counter++);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return Placed::NoFolder;
    // Readable by all whatever the umask: other users' programs must see who holds the port.
    const bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, LockFileContent(pid));
    ::close(fd);
    const Placed placed = written ? place(temporary) : Placed::NoFolder;
    ::unlink(temporary.c_str());
    return placed;
}

// link(2) fails if another program made the file first.
Placed PlaceLockFile(const std::string& folder, const std::string& path, long pid) {
    return PlaceThroughTemporary(folder, pid, [&path](const std::string& temporary) {
        if (::link(temporary.c_str(), path.c_str()) == 0)
            return Placed::Yes;
        return errno == EEXIST ? Placed::Exists : Placed::NoFolder;
    });
}

// rename(2) puts ours in place of a stale file in one step: there is never a moment without
// a file in which a third program could make one. Fails where the stale file is not ours to
// replace (another user's, in a sticky folder).
Placed ReplaceLockFile(const std::string& folder, const std::string& path, long pid) {
    return PlaceThroughTemporary(folder, pid, [&path](const std::string& temporary) {
        return ::rename(temporary.c_str(), path.c_str()) == 0 ? Placed::Yes : Placed::NoFolder;
    });
}

// The folder locked (flock) for as long as it lives: programs that found a lock file decide
// whether it is stale and replace it one at a time. Without a descriptor nothing is locked.
class FolderGuard {
public:
    explicit FolderGuard(const std::string& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderGuard() {
        if (fd_ >= 0)
            ::close(fd_); // gives the lock up
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

private:
    int fd_;
};

double Seconds(const timespec& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// When the process started, in seconds of the real-time clock; nothing when unknown.
std::optional<double> ProcessStart(long pid) {
    const std::string stat = ReadStart("/proc/" + std::to_string(pid) + "/stat", 1024);
    const std::size_t name = stat.rfind(')'); // the command name may hold blanks and ')'
    if (name == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(name + 1));
    std::string field;
    for (std::size_t i = 3; i <= kStartTimeField && fields >> field; ++i) {
    }
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    unsigned long long ticks = 0;
    if (!fields || ticksPerSecond <= 0 || std::sscanf(field.c_str(), "%llu", &ticks) != 1)
        return std::nullopt;
    timespec now{}, sinceBoot{};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0 ||
        ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return std::nullopt;
    return Seconds(now) - Seconds(sinceBoot) +
           static_cast<double>(ticks) / static_cast<double>(ticksPerSecond);
}

// The process id of a lock file came back to a new process: the one that wrote the file ended.
bool IdReusedSince(long pid, const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    const std::optional<double> start = ProcessStart(pid);
    return start && *start > Seconds(info.st_mtim) + kStartSlackSeconds;
}

PortHolder HolderIn(const std::string& path) {
    const long pid = LockHolderPid(ReadStart(path, kMostRead));
    if (pid == 0 || !ProcessRuns(pid) || IdReusedSince(pid, path))
        return {};
    return PortHolder{pid, ProcessName(pid)};
}

// False, with the holder, when the lock file names a running process.
bool IsFree(const std::string& path, PortHolder* holder) {
    PortHolder found = HolderIn(path);
    if (found.pid == 0)
        return true;
    if (holder)
        *holder = std::move(found);
    return false;
}

} // namespace

std::string LockFileName(const std::string& devicePath) {
    std::string name = devicePath;
    if (name.rfind(kDevFolder, 0) == 0)
        name.erase(0, sizeof kDevFolder - 1);
    while (!name.empty() && name.front() == '/')
        name.erase(0, 1);
    for (char& c : name)
        if (c == '/')
            c = '_';
    return "LCK.." + name;
}

std::string LockFileContent(long pid) {
    char text[32];
    std::snprintf(text, sizeof text, "%10ld\n", pid);
    return text;
}

long LockHolderPid(std::string_view content) {
    std::size_t i = 0;
    while (i < content.size() && IsBlank(content[i]))
        ++i;
    long pid = 0;
    std::size_t digits = 0;
    for (; i < content.size() && content[i] >= '0' && content[i] <= '9'; ++i, ++digits) {
        if (digits == kPidDigits)
            return 0;
        pid = pid * 10 + (content[i] - '0');
    }
    for (; i < content.size(); ++i)
        if (!IsBlank(content[i]))
            return 0;
    return pid <= INT_MAX ? pid : 0;
}

// A process that has ended but whose parent has not collected it yet holds no port any more.
bool IsZombie(long pid) {
    const std::string stat = ReadStart("/proc/" + std::to_string(pid) + "/stat", 512);
    const std::size_t name = stat.rfind(')'); // the command name may hold blanks and ')'
    return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] == 'Z';
}

bool ProcessRuns(long pid) {
    if (pid <= 0 || pid > INT_MAX)
        return false;
    // EPERM: it runs, under another user.
    const bool exists = ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
    return exists && !IsZombie(pid);
}

std::string ProcessName(long pid) {
    std::string name = ReadStart("/proc/" + std::to_string(pid) + "/comm", kMostRead);
    while (!name.empty() && IsBlank(name.back()))
        name.pop_back();
    return name;
}

PortHolder LockFileHolder(const std::string& folder, const std::string& devicePath) {
    return HolderIn(folder + "/" + LockFileName(devicePath));
}

PortLock::PortLock(PortLock&& other) noexcept : path_(std::exchange(other.path_, {})) {}

PortLock& PortLock::operator=(PortLock&& other) noexcept {
    if (this != &other) {
        Release();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

// A free port is taken by making the file. A file that is there is looked at, and replaced
// when stale, under the folder's lock: of several programs that find the same stale file, one
// replaces it and the others then find it held.
bool PortLock::Take(const std::string& folder, const std::string& devicePath, PortHolder* holder) {
    Release();
    const std::string path = folder + "/" + LockFileName(devicePath);
    const long self = ::getpid();
    Placed placed = PlaceLockFile(folder, path, self);
    if (placed == Placed::Exists) {
        const FolderGuard guard(folder);
        placed = PlaceLockFile(folder, path, self); // its holder may have let it go meanwhile
        if (placed == Placed::Exists) {
            if (!IsFree(path, holder))
                return false;
            placed = ReplaceLockFile(folder, path, self);
        }
    }
    if (placed == Placed::Yes) {
        path_ = path;
        return true;
    }
    // No file can be made or replaced here: the port's exclusive mode is the only guard.
    return IsFree(path, holder);
}

void PortLock::Release() {
    if (path_.empty())
        return;
    if (LockHolderPid(ReadStart(path_, kMostRead)) == ::getpid())
        ::unlink(path_.c_str());
    path_.clear();
}

} // namespace qm
