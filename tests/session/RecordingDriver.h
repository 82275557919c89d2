// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The virtual thermostat's driver, keeping every command the link writes to the device and
// counting the attempts to open it.

#include "SimDriver.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <mutex>
#include <string>

namespace qm::test {

class RecordingDriver : public sim::SimDriver {
public:
    using SimDriver::SimDriver;

    DriverStatus OpenByDescription(const std::string& description, DriverHandle* handle) override {
        {
            std::lock_guard lock(mutex_);
            ++opens_;
        }
        return SimDriver::OpenByDescription(description, handle);
    }
    int Opens() {
        std::lock_guard lock(mutex_);
        return opens_;
    }

    DriverStatus Write(DriverHandle handle, const void* buffer, std::uint32_t toWrite,
                       std::uint32_t* bytesWritten) override {
        {
            std::lock_guard lock(mutex_);
            written_.append(static_cast<const char*>(buffer), toWrite);
        }
        return SimDriver::Write(handle, buffer, toWrite, bytesWritten);
    }

    // The commands completed (by CR) since the last call, wake-ups left out.
    QStringList TakeCommands() {
        std::lock_guard lock(mutex_);
        const std::size_t end = written_.rfind('\r');
        if (end == std::string::npos)
            return {};
        const QString complete = QString::fromStdString(written_.substr(0, end));
        written_.erase(0, end + 1);
        return complete.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
    }

private:
    std::mutex mutex_;
    std::string written_;
    int opens_ = 0;
};

// The commands after the identity query ("03"), which every Open sends first.
inline QStringList CommandsAfterIdentity(QStringList commands) {
    const qsizetype identity = commands.lastIndexOf(QStringLiteral("03"));
    return identity < 0 ? commands : commands.mid(identity + 1);
}

// Waits up to `waitMs` until `count` commands after the identity query are out; gives them and
// forgets what `sent` gathered, so the next call starts afresh.
inline QStringList TakeCommandsAfterIdentity(RecordingDriver& driver, QStringList& sent,
                                             qsizetype count, int waitMs) {
    (void)QTest::qWaitFor(
        [&] {
            sent += driver.TakeCommands();
            return CommandsAfterIdentity(sent).size() >= count;
        },
        waitMs);
    const QStringList result = CommandsAfterIdentity(sent);
    sent.clear();
    return result;
}

} // namespace qm::test
