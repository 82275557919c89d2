// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogFolderLock.h"

#include "CsvLines.h"
#include "DeviceList.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <cstring>
#include <vector>

namespace qm {
namespace {

// Chooses the folder a window logs to and tells whether it is the last window on its data folder,
// both by lock files. Take tries the data folder's lock, then numbered folders below Log;
// ReleaseAndCheckLast drops the window's own lock and probes those same places, using the data
// folder and lock name that Take stored. Held is kept apart from Impossible because only a lock in
// other hands sends Take on to the next folder.
enum class Outcome { Taken, Held, Impossible };

std::unique_ptr<QLockFile> MakeLock(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    // A window keeps its lock for days: only a process that is gone makes it stale, never age.
    lock->setStaleLockTime(0);
    return lock;
}

Outcome TryTake(const QString& path, std::unique_ptr<QLockFile>* taken) {
    auto lock = MakeLock(path);
    if (lock->tryLock(0)) {
        *taken = std::move(lock);
        return Outcome::Taken;
    }
    return lock->error() == QLockFile::LockFailedError ? Outcome::Held : Outcome::Impossible;
}

// A running window holds the lock at `path`. A stale one is removed on the way (taken and given
// up again), as the next window to start would take it over anyway.
bool HeldByARunningWindow(const QString& path) {
    // Probing a missing file would create it for a moment, so absence is settled first.
    if (!QFileInfo::exists(path))
        return false;
    const auto probe = MakeLock(path);
    return !probe->tryLock(0) && probe->error() == QLockFile::LockFailedError;
}

QString LogRoot(const QString& dataFolder) {
    return dataFolder + QStringLiteral("/Log");
}

} // namespace

QString PortForLogs(bool simulate, const QString& port, Driver& driver) {
    if (simulate || !port.isEmpty())
        return port;
    const std::optional<std::vector<DriverDeviceInfo>> list = ReadDeviceList(driver);
    if (!list)
        return {};
    for (const DriverDeviceInfo& info : *list) {
        if (std::strcmp(info.description, kThermostatDescription) == 0 &&
            (info.flags & DRV_FLAG_OPENED) == 0)
            return QString::fromUtf8(info.portName);
    }
    return {};
}

QString LogFolderName(const QString& port, const QString& programName, int choice) {
    QString name = SafeFileNamePart(QFileInfo(port).fileName());
    // "." and ".." would lead to Log itself or its parent. The fallback comes before the dot
    // check, so a program name with a leading dot is changed too.
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        name = programName;
    if (name.startsWith(u'.')) // not a hidden folder
        name[0] = u'_';
    return choice <= 1 ? name : name + u'-' + QString::number(choice);
}

LogFolderLock::LogFolderLock() = default;
LogFolderLock::~LogFolderLock() = default;

QString LogFolderLock::Take(const QString& dataFolder, const QString& programName,
                            const std::function<QString()>& port) {
    // A second Take would otherwise find this object's own lock and count it as another window's.
    Release();
    dataFolder_ = dataFolder;
    lockName_ = programName + QStringLiteral(".lock");
    // Impossible also counts as first: the loop is skipped, port() is not called and lock_ stays
    // null.
    first_ = TryTake(dataFolder + u'/' + lockName_, &lock_) != Outcome::Held;
    QString folder = LogRoot(dataFolder);
    const QString portName = first_ ? QString() : port();
    // Goes on only while the folder can be made and its lock is held elsewhere. With ttyUSB1 held,
    // choice 2 tries ttyUSB1-2.
    for (int choice = 1; !first_ && choice <= kMostChoices; ++choice) {
        folder = LogRoot(dataFolder) + u'/' + LogFolderName(portName, programName, choice);
        if (!QDir().mkpath(folder) || TryTake(folder + u'/' + lockName_, &lock_) != Outcome::Held)
            break;
    }
    // Remembered apart from lock_, so ReleaseAndCheckLast still looks for other windows after an
    // earlier Release.
    lockable_ = lock_ != nullptr;
    return folder;
}

void LogFolderLock::Release() {
    lock_.reset(); // unlocks and removes the file
}

bool LogFolderLock::ReleaseAndCheckLast() {
    if (!lockable_)
        return true;
    Release();
    if (HeldByARunningWindow(dataFolder_ + u'/' + lockName_))
        return false;
    // One level is enough, as Take puts its folders directly below Log. A missing Log gives an
    // empty list.
    const QDir logRoot(LogRoot(dataFolder_));
    for (const QString& folder : logRoot.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (HeldByARunningWindow(logRoot.filePath(folder) + u'/' + lockName_))
            return false;
    }
    return true;
}

} // namespace qm
