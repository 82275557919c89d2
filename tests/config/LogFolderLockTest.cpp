// SPDX-License-Identifier: GPL-3.0-or-later
// Several windows on one data folder: which log folder each takes, a lock left by a killed
// window, and which window is the last. A window here is a LogFolderLock; the locks hold per
// open descriptor, so two of them in one process exclude each other as two programs do.
#include "LogFolderLock.h"
#include "OrdinaryUser.h"
#include "PortLock.h"
#include "SerialDriver.h"
#include "StartupValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace qm {
namespace {

TEST(LogFolderName, IsThePortsFileNameMadeSafeOrTheProgramsName) {
    struct Case {
        const char* port;
        int choice;
        const char* name;
    };
    const Case cases[] = {
        {"/dev/ttyUSB1", 1, "ttyUSB1"},
        {"/dev/ttyUSB1", 2, "ttyUSB1-2"},
        {"/dev/serial/by-id/usb-THERMOSTAT_QM7350_QM1-if00-port0", 1,
         "usb-THERMOSTAT_QM7350_QM1-if00-port0"},
        {"ttyS0", 1, "ttyS0"},
        {"/tmp/a:b|c*", 1, "a_b_c_"}, // refused on FAT and NTFS
        {"/tmp/.hidden", 1, "_hidden"},
        {"", 1, "qm7350"}, // the virtual thermostat, or a search that found nothing free
        {"", 3, "qm7350-3"},
        {"/dev/", 1, "qm7350"},
        {"/tmp/..", 1, "qm7350"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogFolderName(c.port, "qm7350", c.choice), c.name) << c.port;
}

// A search names its folder after the first thermostat that no program holds, found from the
// device list and the lock files alone (these ports do not even exist).
TEST(PortForLogs, IsTheGivenPortOrTheFirstFreeThermostat) {
    QTemporaryDir lockFolder;
    const std::vector<SerialPortInfo> ports = {
        {"/nonexistent/ttyUSB0", "USB SERIAL", "", 0},
        {"/nonexistent/ttyUSB1", kThermostatDescription, "", 0},
        {"/nonexistent/ttyUSB2", kThermostatDescription, "", 0},
    };
    SerialDriver driver("", lockFolder.path().toStdString(), [&ports] { return ports; });
    EXPECT_EQ(PortForLogs(false, "/dev/qm7350", driver), "/dev/qm7350");
    EXPECT_EQ(PortForLogs(true, "", driver), "");
    EXPECT_EQ(PortForLogs(false, "", driver), "/nonexistent/ttyUSB1");

    QFile held(lockFolder.filePath(QString::fromStdString(LockFileName("/nonexistent/ttyUSB1"))));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.write(QByteArray::fromStdString(LockFileContent(1))); // init runs
    held.close();
    EXPECT_EQ(PortForLogs(false, "", driver), "/nonexistent/ttyUSB2");
    SerialDriver none("", lockFolder.path().toStdString(), [] {
        return std::vector<SerialPortInfo>{{"/nonexistent/ttyUSB1", kThermostatDescription, "", 0}};
    });
    EXPECT_EQ(PortForLogs(false, "", none), "");
}

class LogFolderLockTest : public ::testing::Test {
protected:
    QString Data() const { return dir.path(); }
    QString Log(const QString& below = {}) const {
        return dir.path() + "/Log" + (below.isEmpty() ? QString() : "/" + below);
    }
    std::unique_ptr<LogFolderLock> Window(const QString& port, QString* folder) const {
        auto lock = std::make_unique<LogFolderLock>();
        *folder = lock->Take(Data(), "qm7350", [&port] { return port; });
        return lock;
    }

    QTemporaryDir dir;
};

TEST_F(LogFolderLockTest, TheFirstWindowKeepsTheDataFoldersLogsAndFurtherOnesGetTheirOwn) {
    LogFolderLock first;
    bool asked = false;
    const auto port = [&asked] {
        asked = true;
        return QString("/dev/ttyUSB0");
    };
    EXPECT_EQ(first.Take(Data(), "qm7350", port), Log());
    EXPECT_TRUE(first.First());
    EXPECT_FALSE(asked) << "the first window needs no port name (reads no device list)";
    EXPECT_TRUE(QFileInfo::exists(Data() + "/qm7350.lock"));
    EXPECT_FALSE(QFileInfo::exists(Log())) << "the first window makes no folder of its own";

    QString folder;
    const auto second = Window("/dev/ttyUSB1", &folder);
    EXPECT_EQ(folder, Log("ttyUSB1"));
    EXPECT_FALSE(second->First());
    EXPECT_TRUE(QFileInfo::exists(Log("ttyUSB1/qm7350.lock")));

    // Two ports of one file name in different folders, or a window started twice on one port
    // (refused the port, but running): each still writes alone.
    const auto third = Window("/tmp/other/ttyUSB1", &folder);
    EXPECT_EQ(folder, Log("ttyUSB1-2"));
    const auto fourth = Window("", &folder);
    EXPECT_EQ(folder, Log("qm7350"));

    StartupValues values;
    values.ExecutablePath = "/opt/lab/qm7350";
    PlaceLogs(values, Log("ttyUSB1"));
    EXPECT_EQ(values.ExchangeLogFileName, Log("ttyUSB1/qm7350.log"));
    EXPECT_EQ(values.EventLogFileName, Log("ttyUSB1/EventLog.log"));
}

// The first window's lock, taken in a child that ends without giving it up, as a killed
// window leaves it.
TEST_F(LogFolderLockTest, ALockLeftByAWindowThatIsGoneIsTakenOver) {
    const pid_t child = ::fork();
    if (child == 0) {
        LogFolderLock lock;
        const bool first =
            lock.Take(Data(), "qm7350", [] { return QString("/dev/ttyUSB0"); }) == Log();
        ::_exit(first && lock.Held() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(Data() + "/qm7350.lock"));

    QString folder;
    const auto window = Window("/dev/ttyUSB1", &folder);
    EXPECT_EQ(folder, Log());
    EXPECT_TRUE(window->First());
}

TEST_F(LogFolderLockTest, OnlyTheWindowClosedLastIsTheLast) {
    QString folder;
    auto first = Window("/dev/ttyUSB0", &folder);
    auto second = Window("/dev/ttyUSB1", &folder);
    auto third = Window("/dev/ttyUSB2", &folder);
    EXPECT_FALSE(first->ReleaseAndCheckLast()) << "two others run";
    EXPECT_FALSE(third->ReleaseAndCheckLast()) << "the second runs";
    EXPECT_TRUE(second->ReleaseAndCheckLast());
    EXPECT_FALSE(QFileInfo::exists(Data() + "/qm7350.lock"));
    EXPECT_FALSE(QFileInfo::exists(Log("ttyUSB1/qm7350.lock")));

    // A new first window after the first one closed, while a further one still runs.
    first = Window("/dev/ttyUSB0", &folder);
    auto further = Window("/dev/ttyUSB1", &folder);
    EXPECT_FALSE(first->ReleaseAndCheckLast());
    auto newFirst = Window("/dev/ttyUSB2", &folder);
    EXPECT_EQ(folder, Log()) << "the data folder's logs are free again";
    EXPECT_FALSE(newFirst->ReleaseAndCheckLast());
    EXPECT_TRUE(further->ReleaseAndCheckLast());
}

// Before a restart the lock is given up, so that the new program takes the same folder; the
// old one is then not the last while the new one runs.
TEST_F(LogFolderLockTest, ARestartedWindowTakesTheSameFolder) {
    QString folder;
    auto first = Window("/dev/ttyUSB0", &folder);
    auto old = Window("/dev/ttyUSB1", &folder);
    old->Release();
    auto restarted = Window("/dev/ttyUSB1", &folder);
    EXPECT_EQ(folder, Log("ttyUSB1"));
    EXPECT_FALSE(old->ReleaseAndCheckLast());
    EXPECT_FALSE(first->ReleaseAndCheckLast());
    EXPECT_TRUE(restarted->ReleaseAndCheckLast());
}

// Root may write anywhere: the check runs as an ordinary user.
TEST_F(LogFolderLockTest, AFolderThatCannotBeWrittenLeavesTheWindowAloneAndLast) {
    const QString data = Data() + "/readonly";
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_EQ(::chmod(QFile::encodeName(Data()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0555), 0);
    const int result = test::AsOrdinaryUser([&] {
        LogFolderLock window;
        const bool alone =
            window.Take(data, "qm7350", [] { return QString("/dev/ttyUSB0"); }) == data + "/Log";
        return (alone ? 0 : 1) + (window.Held() ? 2 : 0) + (window.ReleaseAndCheckLast() ? 0 : 4);
    });
    EXPECT_EQ(result, 0) << "where a single window would write, without a lock, and last";
}

} // namespace
} // namespace qm
