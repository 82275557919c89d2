// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One program at a time on a serial port, after the UUCP lock-file convention that Linux
// terminal programs share: "<folder>/LCK..<device>" holds the owner's process id as ten
// characters and a newline. The file is written under a temporary name and then linked into
// place, so of two programs only one can make it. A file whose process has gone is stale, and
// so is one whose process id now names a process that started after the file was written (the
// id was given again); a stale file is replaced by renaming ours over it, under a lock (flock)
// of the folder, so of several programs that find it only one takes the port. Where the folder
// cannot be written no file is made, and the port's own exclusive mode (TIOCEXCL) is the only
// guard - which does not stop root.
//
// Threads: one PortLock is used by one thread at a time; different locks may be used at once.

#include "Driver.h"

#include <string>
#include <string_view>

namespace qm {

inline constexpr char kPortLockFolder[] = "/run/lock";

// --- Pure helpers ----------------------------------------------------------------------------

// The lock file's name for a device path: "LCK..ttyUSB0" for /dev/ttyUSB0, "LCK..pts_3" for
// /dev/pts/3 (a '/' below /dev becomes '_'). Resolve symbolic links first, so that every name
// of one device gives the same file.
std::string LockFileName(const std::string& devicePath);
// The file's content for a process id: ten characters, right-aligned, and a newline.
std::string LockFileContent(long pid);
// The process id a lock file's content names; 0 when it names none (empty, garbage, too big).
long LockHolderPid(std::string_view content);

// --- Processes -------------------------------------------------------------------------------

// True while a process with this id runs, also one of another user; not one that has ended
// and waits to be collected by its parent.
bool ProcessRuns(long pid);
// Its command name (/proc/<pid>/comm); empty when unknown.
std::string ProcessName(long pid);

// Who holds `devicePath` (resolved) by its lock file in `folder`: a running process that wrote
// it, or pid 0 when the port is free or its file is stale. Only reads: opens no port and removes
// nothing.
PortHolder LockFileHolder(const std::string& folder, const std::string& devicePath);

// --- The lock --------------------------------------------------------------------------------

class PortLock {
public:
    PortLock() = default;
    ~PortLock() { Release(); }
    PortLock(PortLock&& other) noexcept;
    PortLock& operator=(PortLock&& other) noexcept;
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // Takes the lock of `devicePath` (resolved) in `folder` for this process. False when a
    // running process holds it, this one included (another open of the same port); `holder`
    // then names it. True without a file where none can be made or a stale one cannot be
    // removed (another user's, in a sticky folder).
    bool Take(const std::string& folder, const std::string& devicePath, PortHolder* holder);
    // Removes the file if it still names this process; nothing when none was made.
    void Release();
    // The file made by Take; empty when none was made.
    const std::string& FilePath() const { return path_; }

private:
    std::string path_;
};

} // namespace qm
