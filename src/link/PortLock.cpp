// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortLock.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qm {
namespace {

constexpr char kDevFolder[] = "/dev/";
constexpr std::size_t kPidDigits = 10;
constexpr std::size_t kMostRead = 64; // a lock file is eleven bytes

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

// Writes the whole content under a name of our own, then links it to the lock's name: the lock
// file never exists half written, and link(2) fails if another program made it first.
Placed PlaceLockFile(const std::string& folder, const std::string& path, long pid) {
    static std::atomic<unsigned> counter{0};
    const std::string temporary =
        folder + "/LTMP." + std::to_string(pid) + "." + std::to_string(counter++);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return Placed::NoFolder;
    // Readable by all whatever the umask: other users' programs must see who holds the port.
    const bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, LockFileContent(pid));
    ::close(fd);
    Placed placed = Placed::NoFolder;
    if (written && ::link(temporary.c_str(), path.c_str()) == 0)
        placed = Placed::Yes;
    else if (written && errno == EEXIST)
        placed = Placed::Exists;
    ::unlink(temporary.c_str());
    return placed;
}

PortHolder HolderIn(const std::string& path) {
    const long pid = LockHolderPid(ReadStart(path, kMostRead));
    if (pid == 0 || !ProcessRuns(pid))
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

bool PortLock::Take(const std::string& folder, const std::string& devicePath, PortHolder* holder) {
    Release();
    const std::string path = folder + "/" + LockFileName(devicePath);
    const long self = ::getpid();
    // A second round only when a stale file was removed; a third when another program removed
    // one at the same moment and took the port first.
    for (int round = 0; round < 3; ++round) {
        const Placed placed = PlaceLockFile(folder, path, self);
        if (placed == Placed::Yes) {
            path_ = path;
            return true;
        }
        if (placed == Placed::NoFolder)
            return IsFree(path, holder);
        if (!IsFree(path, holder))
            return false;
        // Stale. One that is not ours to remove leaves the port to its exclusive mode alone.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return true;
    }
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
