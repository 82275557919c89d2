// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Several windows on one data folder, each on its own thermostat. The first running window
// holds the data folder's lock ("<data folder>/qm7350.lock") and keeps the data folder's logs
// (Log/qm7350.log, Log/EventLog.log) as a single window does; a further window writes its two
// logs in a folder of its own below Log, named after its port (Log/ttyUSB1/), and holds that
// folder's lock ("Log/ttyUSB1/qm7350.lock"). So no two running windows share a log. The locks
// are QLockFiles: one left by a window that was killed names a process that is gone and is
// taken over; one whose process runs is also held by an open descriptor (flock) and is never
// taken from it.
//
// The settings are written by the window that closes last: it gives up its lock first and
// then looks for a lock that another window of the data folder still holds.
//
// UI thread only.

#include <QString>

#include <functional>
#include <memory>

class QLockFile;

namespace qm {

class Driver;

// The port a further window's log folder is named after: `port` (--port) as given; for a
// search, the first thermostat of the driver's device list that no program holds - the one a
// search would take now, found without opening a port; empty for the virtual thermostat or when
// none is free.
QString PortForLogs(bool simulate, const QString& port, Driver& driver);

// The name of a further window's log folder: the port's file name made safe as one folder name
// ("/dev/ttyUSB1" gives "ttyUSB1"), or the program's name when there is no port; the n-th
// choice (n from 1) adds "-n", for when the first is held by another window.
QString LogFolderName(const QString& port, const QString& programName, int choice);

class LogFolderLock {
public:
    // The most further windows tried before a window gives up and shares the last folder.
    static constexpr int kMostChoices = 99;

    LogFolderLock();
    ~LogFolderLock(); // gives the lock up
    LogFolderLock(const LogFolderLock&) = delete;
    LogFolderLock& operator=(const LogFolderLock&) = delete;

    // Takes the data folder's lock when no running window holds it, and returns the data
    // folder's Log; otherwise the first free folder below Log named by LogFolderName after
    // port() (asked only then), made as it is tried. Where no lock file can be made at all (a
    // folder that cannot be written) the window writes where a single window would, unlocked.
    QString Take(const QString& dataFolder, const QString& programName,
                 const std::function<QString()>& port);
    // This window keeps the data folder's own logs.
    bool First() const { return first_; }
    bool Held() const { return lock_ != nullptr; }

    // Gives the lock up (before a restart, so that the new program takes the same folder).
    void Release();
    // Gives the lock up (if still held); true when no other running window of the data folder
    // holds one, so this window is the last. Where no lock could be made, always true.
    bool ReleaseAndCheckLast();

private:
    QString dataFolder_;
    QString lockName_;
    bool first_ = true;
    bool lockable_ = false; // Take made a lock file
    std::unique_ptr<QLockFile> lock_;
};

} // namespace qm
