// SPDX-License-Identifier: GPL-3.0-or-later
// The serial backend over a real pseudo-terminal: the driver opens the slave side by path,
// the test plays the instrument on the master side.

#include "SerialDriver.h"
#include "Event.h"
#include "OrdinaryUser.h"
#include "Pty.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qm {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::Pty;
using test::TempDir;

// An open(2) of `path` by an ordinary user: 0 when it succeeds, else its errno.
int OpenErrorOfAnOrdinaryUser(const std::string& path) {
    // Root widens the mode first because the open below runs as another user. Without it that open
    // could stop at the permission bits with EACCES and never reach the exclusive-mode check that
    // gives EBUSY.
    if (::geteuid() == 0) {
        EXPECT_EQ(::chmod(path.c_str(), 0666), 0); // as any port of the dialout group
    }
    return test::AsOrdinaryUser([&path] {
        // O_NOCTTY keeps the port from becoming the controlling terminal, and O_NONBLOCK keeps the
        // open from waiting for a carrier signal.
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        // errno is copied straight after the open, before another call can overwrite it.
        const int error = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::close(fd);
        return error;
    });
}

// GoogleTest builds a new fixture for every test, so each starts with its own pty, lock folder and
// driver, and with the port already open in `handle`. A test that closes the port itself may store
// a new handle there.
class SerialDriverOnPty : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver is built with a fixed port, so the text given here does not have to match a
        // device. Both checks are fatal, because a test body makes no sense without an open
        // handle.
        ASSERT_EQ(driver.OpenByDescription("any description", &handle), DRV_OK);
        ASSERT_NE(handle, 0u);
    }

    // The line set-up the link performs right after opening.
    void SetUpLikeTheLink() {
        // The steps run in the order listed, and each carries a name so that a failure tells which
        // one it was. They are checked with EXPECT, so one failing step does not hide the result
        // of the later ones. SetTimeouts takes the read limit first and the write limit second,
        // both in milliseconds.
        const std::pair<const char*, std::function<DriverStatus()>> steps[] = {
            {"reset", [&] { return driver.ResetDevice(handle); }},
            {"baud", [&] { return driver.SetBaudRate(handle, 115200); }},
            {"data",
             [&] {
                 return driver.SetDataCharacteristics(handle, DRV_BITS_8, DRV_STOP_BITS_1,
                                                      DRV_PARITY_NONE);
             }},
            {"flow", [&] { return driver.SetFlowControl(handle, DRV_FLOW_NONE, 0, 0); }},
            {"chars", [&] { return driver.SetChars(handle, 0, 0, 0, 0); }},
            {"events", [&] { return driver.SetEventNotification(handle, 0, nullptr); }},
            {"dtr", [&] { return driver.SetDtr(handle); }},
            {"rts", [&] { return driver.SetRts(handle); }},
            {"timeouts", [&] { return driver.SetTimeouts(handle, 300, 300); }},
            {"purge", [&] { return driver.Purge(handle, DRV_PURGE_RX | DRV_PURGE_TX); }},
            {"modem", [&] {
                 // Starting from 99 shows that the call really stores a value: if it left the
                 // variable alone, the comparison with 0 would fail.
                 std::uint32_t bits = 99;
                 const DriverStatus s = driver.GetModemStatus(handle, &bits);
                 EXPECT_EQ(bits, 0u) << "a pseudo-terminal has no modem lines";
                 return s;
             }}};
        for (const auto& [name, step] : steps)
            EXPECT_EQ(step(), DRV_OK) << name;
    }

    // Asked through the master, as the slave is open in exclusive mode: on a pseudo-terminal
    // the master's mode calls reach the slave's settings.
    termios SlaveSettings() const {
        termios t{};
        EXPECT_EQ(::tcgetattr(pty.Master(), &t), 0);
        return t;
    }

    // The count is what waits in the slave's input queue, and asking takes nothing out of it.
    // WaitUntilReceived relies on that when it polls.
    std::uint32_t Received() {
        std::uint32_t rx = 0, tx = 0, events = 0;
        EXPECT_EQ(driver.GetStatus(handle, &rx, &tx, &events), DRV_OK);
        return rx;
    }

    // The pty moves bytes to the slave asynchronously: wait until all of them are queued.
    void WaitUntilReceived(std::uint32_t count) {
        // The count is asked once more after the loop, which may also have ended on the deadline.
        // Comparing for equality catches surplus bytes as well as missing ones. A failed ASSERT
        // leaves this helper only, so the calling test runs on with the failure recorded.
        const auto deadline = Clock::now() + 5s;
        while (Received() < count && Clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_EQ(Received(), count);
    }

    // Makes a single Read and trims the buffer to what came, so the result can be shorter than
    // asked, down to nothing when the read time-out passes. A caller that needs a fixed amount
    // waits with WaitUntilReceived first or reads in a loop.
    std::string ReadString(std::uint32_t toRead) {
        std::string buffer(toRead, '\0');
        std::uint32_t got = 0;
        EXPECT_EQ(driver.Read(handle, buffer.data(), toRead, &got), DRV_OK);
        buffer.resize(got);
        return buffer;
    }

    // The length goes along explicitly, so a zero byte inside the string is sent like any other.
    DriverStatus WriteString(const std::string& bytes, std::uint32_t* written) {
        return driver.Write(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                            written);
    }

    // Declaration order matters from here on: the lock file's path needs the pty and the lock
    // folder, and the driver needs both too. Destruction runs the other way round, so the driver
    // goes while its port and lock folder still exist.
    Pty pty;
    TempDir lockDir;
    const std::string lockFolder = lockDir.Path();
    const std::string lockFile = lockFolder + "/" + LockFileName(pty.SlavePath());
    SerialDriver driver{pty.SlavePath(), lockFolder};
    DriverHandle handle = 0;
};

// The settings are read back from the terminal itself, so this checks what the calls did to the
// line and not just the statuses they returned.
TEST_F(SerialDriverOnPty, LinkSetUpSucceedsAndLeavesARaw115200EightNoneOneLine) {
    SetUpLikeTheLink();
    const termios t = SlaveSettings();
    EXPECT_EQ(cfgetispeed(&t), speed_t(B115200));
    EXPECT_EQ(cfgetospeed(&t), speed_t(B115200));
    // CSIZE is a mask over several bits, so the masked value has to be compared with CS8; testing
    // for a set bit would not tell the sizes apart.
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    // CLOCAL makes the line ignore the modem control signals, and CREAD turns the receiver on.
    // Without CREAD no input would arrive.
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    // With ICANON off, bytes can be read before a line end comes. With ISIG off, a control byte
    // such as 0x03 is data and raises no signal.
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    // ICRNL would turn the protocol's carriage return into a line feed, ISTRIP would cut the
    // eighth bit, and IXON would take 0x11 and 0x13 out of the data as flow control.
    EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP), 0u);
    // Output processing could send a line feed as carriage return plus line feed, so it has to be
    // off for binary data.
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
}

// Sends all 256 values in each direction. The interesting ones are those a terminal treats
// specially by default, such as 0x03, 0x0A, 0x0D and bytes above 0x7F; a flag missed in the set-up
// shows up here as a changed, lost or added byte.
TEST_F(SerialDriverOnPty, EveryByteValuePassesUnchangedBothWays) {
    SetUpLikeTheLink();
    std::string all;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));

    std::uint32_t written = 0;
    ASSERT_EQ(WriteString(all, &written), DRV_OK);
    EXPECT_EQ(written, all.size());
    EXPECT_EQ(pty.Receive(all.size()), all);

    pty.Send(all);
    std::string got;
    const auto deadline = Clock::now() + 5s;
    // One Read may deliver just part of the 256 bytes, so the pieces are joined until the size is
    // right. The deadline ends the loop if bytes are lost; the comparison below then shows what is
    // missing.
    while (got.size() < all.size() && Clock::now() < deadline)
        got += ReadString(1024);
    EXPECT_EQ(got, all);
}

TEST_F(SerialDriverOnPty, QueueStatusCountsReceivedBytesAndPurgeDropsThem) {
    SetUpLikeTheLink();
    EXPECT_EQ(Received(), 0u);
    pty.Send("<06 1;\r\n");
    // The message is 8 bytes long: six visible characters including the blank, then CR and LF. The
    // purge must not come before all of them are queued, or a late byte would survive it.
    WaitUntilReceived(8);

    ASSERT_EQ(driver.Purge(handle, DRV_PURGE_RX), DRV_OK);
    EXPECT_EQ(Received(), 0u);
    // The next read is expected to find nothing and so lasts its whole time-out. Lowering that
    // from 300 to 20 ms keeps the test quick.
    ASSERT_EQ(driver.SetTimeouts(handle, 20, 300), DRV_OK);
    EXPECT_EQ(ReadString(64), "");

    pty.Send(">");
    WaitUntilReceived(1);
    EXPECT_EQ(ReadString(64), ">") << "the line still works after a purge";
}

// The watcher tells of bytes once, then waits until they were read, purged or found gone; the
// far end hanging up is told once too.
TEST_F(SerialDriverOnPty, ArrivingBytesSetTheEventOnceUntilTheReaderLooksAgain) {
    // The group comes before the event that refers to it. Both are locals and end before the
    // fixture's driver, which holds a pointer to the event while notification is on. That is why
    // the last step of the test switches it off.
    EventGroup group;
    Event arrived(group);
    SetUpLikeTheLink();
    ASSERT_EQ(driver.SetEventNotification(handle, DRV_EVENT_RXCHAR, &arrived), DRV_OK);
    EXPECT_FALSE(arrived.Wait(20)) << "a quiet line";

    pty.Send(">");
    ASSERT_TRUE(arrived.Wait(5000));
    // Clearing the event before more bytes are sent lets the 20 ms wait further down show whether
    // those bytes raised it again.
    arrived.Reset();
    WaitUntilReceived(1);
    pty.Send("<06");
    // One byte from before plus three new ones make 4. Waiting for the count proves that the new
    // bytes have arrived, so the silence checked next cannot just mean they were still on their
    // way.
    WaitUntilReceived(4);
    EXPECT_FALSE(arrived.Wait(20)) << "bytes nobody read yet are told once";
    // This read is what makes the watcher look again. Comparing the first byte alone keeps the
    // test independent of how many of the four queued bytes one Read hands over.
    EXPECT_EQ(ReadString(64).substr(0, 1), ">");

    const unsigned long before = arrived.SetCount();
    pty.Send(" 1;");
    ASSERT_TRUE(arrived.Wait(5000)) << "after a read it watches again";
    EXPECT_GT(arrived.SetCount(), before);
    // Purge comes before Reset, so a signal already raised for the old bytes is wiped and does not
    // satisfy the wait for the new one.
    ASSERT_EQ(driver.Purge(handle, DRV_PURGE_RX), DRV_OK);
    arrived.Reset();
    pty.Send(">");
    ASSERT_TRUE(arrived.Wait(5000)) << "after a purge it watches again";
    EXPECT_EQ(ReadString(64), ">");

    arrived.Reset();
    pty.CloseMaster();
    ASSERT_TRUE(arrived.Wait(5000)) << "a hang-up";
    // The count is noted after the first signal and compared again 20 ms later. A watcher that
    // kept reporting the hang-up would have raised it by then; a look at the event's state alone
    // could not show repeats.
    const unsigned long hangUps = arrived.SetCount();
    std::uint32_t rx = 0, tx = 0, events = 0;
    EXPECT_EQ(driver.GetStatus(handle, &rx, &tx, &events), DRV_IO_ERROR);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(arrived.SetCount(), hangUps) << "told once, not over and over";
    EXPECT_EQ(driver.SetEventNotification(handle, 0, nullptr), DRV_OK) << "before the event goes";
}

// Notification is switched on and off before any byte is sent. The byte then has to stay untold
// although it is queued, which WaitUntilReceived makes certain before the event is checked.
TEST_F(SerialDriverOnPty, NotificationEndsWithMaskZeroAndWaitingBytesAreToldWhenItStarts) {
    EventGroup group;
    Event arrived(group);
    ASSERT_EQ(driver.SetEventNotification(handle, DRV_EVENT_RXCHAR, &arrived), DRV_OK);
    ASSERT_EQ(driver.SetEventNotification(handle, 0, nullptr), DRV_OK);
    pty.Send(">");
    WaitUntilReceived(1);
    EXPECT_FALSE(arrived.Wait(20));

    // The byte sent earlier is still unread and nothing new is sent, so the event can be set only
    // if the start of notification looks at what is already queued.
    ASSERT_EQ(driver.SetEventNotification(handle, DRV_EVENT_RXCHAR, &arrived), DRV_OK);
    ASSERT_TRUE(arrived.Wait(5000)) << "bytes already waiting are told";
    // Close has to end the watcher by itself here, since the event is a local and is destroyed at
    // the end of this test, ahead of the driver.
    EXPECT_EQ(driver.Close(handle), DRV_OK) << "the close ends the watcher too";
}

// Ten bytes are queued, then read with limits of 4, 0 and 1024. The first takes "0123", the second
// takes nothing and loses nothing, and the third returns the remaining 6 without waiting to fill
// its buffer.
TEST_F(SerialDriverOnPty, ReadNeverReturnsMoreThanAsked) {
    pty.Send("0123456789");
    WaitUntilReceived(10);
    EXPECT_EQ(ReadString(4), "0123");
    EXPECT_EQ(ReadString(0), "");
    EXPECT_EQ(ReadString(1024), "456789");
}

TEST_F(SerialDriverOnPty, ReadWaitsItsTimeOutForTheFirstByteAndNoLonger) {
    // The read limit is 60 ms and the line is quiet. Only the lower bound is checked afterwards,
    // as a busy machine may wake the reader late.
    ASSERT_EQ(driver.SetTimeouts(handle, 60, 300), DRV_OK);
    const auto start = Clock::now();
    EXPECT_EQ(ReadString(16), "");
    EXPECT_GE(Clock::now() - start, 60ms);

    // A byte that comes while Read waits ends the wait at once.
    ASSERT_EQ(driver.SetTimeouts(handle, 60'000, 300), DRV_OK);
    // The byte comes from a second thread because this one is blocked in Read. ReadString uses
    // EXPECT, which does not return early, so the join is reached even after a failed read;
    // destroying a thread that was not joined would end the whole program.
    std::thread late([&] {
        std::this_thread::sleep_for(20ms);
        pty.Send(">");
    });
    const auto waitStart = Clock::now();
    EXPECT_EQ(ReadString(16), ">");
    late.join();
    // Read may wait up to 60 s, while the byte comes after about 20 ms. The 30 s bound lies far
    // from both: a Read that sat out its full time would fail, and a slow machine would not.
    EXPECT_LT(Clock::now() - waitStart, 30s);
}

TEST_F(SerialDriverOnPty, WriteGivesUpAfterItsTimeOutWhenTheFarEndStopsReading) {
    ASSERT_EQ(driver.SetTimeouts(handle, 300, 50), DRV_OK);
    // One mebibyte, 1,048,576 bytes, is far more than a pseudo-terminal buffers. As nothing reads
    // the master, the buffer fills, Write makes no more progress and its 50 ms limit ends it. The
    // status is then an error, yet `written` tells how much went out: more than nothing and less
    // than everything.
    const std::string flood(1 << 20, 'x');
    std::uint32_t written = 0;
    EXPECT_EQ(WriteString(flood, &written), DRV_IO_ERROR);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, flood.size());
}

TEST_F(SerialDriverOnPty, ClosedFarEndFailsQueueStatusReadAndWrite) {
    SetUpLikeTheLink();
    ASSERT_EQ(Received(), 0u);
    // A write that runs out of time also returns DRV_IO_ERROR, as the flood test shows. With a
    // minute allowed, the errors below point to the hang-up and not to a short limit.
    ASSERT_EQ(driver.SetTimeouts(handle, 60'000, 60'000), DRV_OK);
    pty.CloseMaster();

    std::uint32_t rx = 0, tx = 0, events = 0;
    EXPECT_EQ(driver.GetStatus(handle, &rx, &tx, &events), DRV_IO_ERROR);
    char buffer[16];
    std::uint32_t count = 0;
    EXPECT_EQ(driver.Read(handle, buffer, sizeof buffer, &count), DRV_IO_ERROR);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(driver.Write(handle, "03\r", 3, &count), DRV_IO_ERROR);
    // The handle stays valid after the far end has gone, so the caller still has to close it, and
    // that succeeds.
    EXPECT_EQ(driver.Close(handle), DRV_OK);
}

// Each refused call must leave the termios untouched, so the settings are taken before the first
// and after the last. Speed, control flags and input flags are compared, which is where rate,
// frame and flow control are kept.
TEST_F(SerialDriverOnPty, RejectedSettingsReportWhyAndLeaveTheLineAsItWas) {
    SetUpLikeTheLink();
    const termios before = SlaveSettings();
    EXPECT_EQ(driver.SetBaudRate(handle, 14400), DRV_INVALID_BAUD_RATE);
    EXPECT_EQ(driver.SetDataCharacteristics(handle, 6, DRV_STOP_BITS_1, DRV_PARITY_NONE),
              DRV_INVALID_PARAMETER);
    EXPECT_EQ(driver.SetFlowControl(handle, DRV_FLOW_DTR_DSR, 0, 0), DRV_NOT_SUPPORTED);
    // A mask the driver does not offer gives a different status from a known mask without an event
    // to set. A null event is accepted with mask 0, which is how notification is switched off.
    EXPECT_EQ(driver.SetEventNotification(handle, 2, nullptr), DRV_NOT_SUPPORTED);
    EXPECT_EQ(driver.SetEventNotification(handle, DRV_EVENT_RXCHAR, nullptr),
              DRV_INVALID_PARAMETER);
    EXPECT_EQ(driver.Purge(handle, 4), DRV_INVALID_PARAMETER);
    const termios after = SlaveSettings();
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST_F(SerialDriverOnPty, InvalidHandlesAreRefusedByEveryOperation) {
    // Closing and opening again yields a stale handle next to a live one. A driver that gave the
    // old number out again would accept `closed` below, and the test would fail.
    const DriverHandle closed = handle;
    ASSERT_EQ(driver.Close(closed), DRV_OK);
    ASSERT_EQ(driver.OpenByDescription("", &handle), DRV_OK);

    char buffer[4];
    std::uint32_t a = 0, b = 0, c = 0;
    std::string name;
    // Every entry takes the handle as its argument, so one loop can try the same bad value on all
    // of them. An operation added to the driver needs a line here to be covered.
    const std::vector<std::function<DriverStatus(DriverHandle)>> operations = {
        [&](DriverHandle h) { return driver.Close(h); },
        [&](DriverHandle h) { return driver.ResetDevice(h); },
        [&](DriverHandle h) { return driver.SetBaudRate(h, 115200); },
        [&](DriverHandle h) { return driver.SetDataCharacteristics(h, 8, 0, 0); },
        [&](DriverHandle h) { return driver.SetFlowControl(h, 0, 0, 0); },
        [&](DriverHandle h) { return driver.SetChars(h, 0, 0, 0, 0); },
        [&](DriverHandle h) { return driver.SetEventNotification(h, 0, nullptr); },
        [&](DriverHandle h) { return driver.SetDtr(h); },
        [&](DriverHandle h) { return driver.ClrDtr(h); },
        [&](DriverHandle h) { return driver.SetRts(h); },
        [&](DriverHandle h) { return driver.ClrRts(h); },
        [&](DriverHandle h) { return driver.SetTimeouts(h, 1, 1); },
        [&](DriverHandle h) { return driver.Purge(h, DRV_PURGE_RX); },
        [&](DriverHandle h) { return driver.GetModemStatus(h, &a); },
        [&](DriverHandle h) { return driver.GetStatus(h, &a, &b, &c); },
        [&](DriverHandle h) { return driver.Read(h, buffer, sizeof buffer, &a); },
        [&](DriverHandle h) { return driver.Write(h, "x", 1, &a); },
        [&](DriverHandle h) { return driver.GetPortName(h, &name); },
    };
    // Three kinds of bad handle are tried: zero, one already closed, and one not handed out. With
    // 18 operations that makes 54 calls, and a failure names the operation by its position in the
    // table.
    for (DriverHandle bad : {DriverHandle{0}, closed, handle + 1000}) {
        for (std::size_t i = 0; i < operations.size(); ++i)
            EXPECT_EQ(operations[i](bad), DRV_INVALID_HANDLE) << "operation " << i;
    }
    EXPECT_EQ(Received(), 0u) << "the open handle is untouched";
}

// --- One program at a time ---------------------------------------------------------------------

TEST_F(SerialDriverOnPty, TheLockFileNamesThisProcessWhileOpenAndGoesAtClose) {
    EXPECT_EQ(test::ReadFile(lockFile), LockFileContent(::getpid()));
    ASSERT_EQ(driver.Close(handle), DRV_OK);
    EXPECT_FALSE(std::filesystem::exists(lockFile));
}

// Another program on the port: here a second driver and a second open of this process, whose
// lock file names the same running process.
TEST_F(SerialDriverOnPty, AnotherOpenIsRefusedNamingTheHolderAndLeavesThePortAlone) {
    SetUpLikeTheLink();
    // 9600 differs from the 115200 of the usual set-up. A refused open that configured the line
    // before giving up would therefore be seen in the speed.
    ASSERT_EQ(driver.SetBaudRate(handle, 9600), DRV_OK); // what the refused opens must keep
    const termios before = SlaveSettings();

    SerialDriver second{pty.SlavePath(), lockFolder};
    // The preset 77 must become 0, so that a caller who ignores the status is not left with
    // something that looks like a handle.
    DriverHandle other = 77;
    EXPECT_EQ(second.OpenByDescription(kThermostatDescription, &other), DRV_DEVICE_BUSY);
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(second.FailedOpenPort(), pty.SlavePath());
    EXPECT_EQ(second.FailedOpenHolder().pid, ::getpid());
    EXPECT_EQ(second.FailedOpenHolder().name, ProcessName(::getpid()));
    EXPECT_EQ(driver.OpenByDescription("", &other), DRV_DEVICE_BUSY) << "a second handle too";

    const termios after = SlaveSettings();
    EXPECT_EQ(cfgetospeed(&after), speed_t(B9600));
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    // Nothing is expected, so this wait lasts its full time and is kept to 50 ms instead of the
    // default five seconds.
    EXPECT_EQ(pty.Receive(1, 50ms), "") << "nothing was written";
    EXPECT_EQ(test::ReadFile(lockFile), LockFileContent(::getpid()));

    std::uint32_t written = 0;
    // After both refusals the first driver still sends and receives through its old handle, which
    // shows that the failed opens did not disturb its descriptor.
    ASSERT_EQ(WriteString("03\r", &written), DRV_OK);
    EXPECT_EQ(pty.Receive(3), "03\r");
    pty.Send(">");
    WaitUntilReceived(1);
    EXPECT_EQ(ReadString(16), ">") << "the first one goes on";
}

TEST_F(SerialDriverOnPty, ALockFileLeftByAProgramThatEndedIsTakenOver) {
    // The port is closed first, so that the driver's own lock file is gone and the one written
    // below takes its place.
    ASSERT_EQ(driver.Close(handle), DRV_OK);
    // The child exists just to supply the number of a process that has ended. It leaves with
    // _exit, which skips the exit handlers inherited from the test program. The parent must wait
    // for it, because a child not yet waited for keeps its entry in the process table and could
    // still look alive.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    test::WriteFile(lockFile, LockFileContent(gone));

    ASSERT_EQ(driver.OpenByDescription("", &handle), DRV_OK);
    EXPECT_EQ(test::ReadFile(lockFile), LockFileContent(::getpid()));
}

// Root is exempt from exclusive mode; the check runs as "nobody" then.
TEST_F(SerialDriverOnPty, AnOpenPortIsExclusiveForOtherUsersUntilItIsClosed) {
    EXPECT_EQ(OpenErrorOfAnOrdinaryUser(pty.SlavePath()), EBUSY);
    ASSERT_EQ(driver.Close(handle), DRV_OK);
    EXPECT_EQ(OpenErrorOfAnOrdinaryUser(pty.SlavePath()), 0)
        << "a pseudo-terminal keeps exclusive mode after its last close unless it is cleared";
}

// A program that uses exclusive mode without a lock file (or whose lock folder differs).
TEST_F(SerialDriverOnPty, ExclusiveModeWithoutALockFileIsBusyForAnOrdinaryUser) {
    TempDir otherFolder; // root's own: no lock file can be made there by "nobody"
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0666), 0);
    }
    // The second driver uses another lock folder, so no lock file tells it of the holder and the
    // refusal has to come from the kernel's exclusive mode. That is also why the holder's pid is
    // expected to be 0.
    const int result = test::AsOrdinaryUser([&] {
        SerialDriver second{pty.SlavePath(), otherFolder.Path()};
        DriverHandle other = 0;
        const DriverStatus status = second.OpenByDescription(kThermostatDescription, &other);
        // The check runs inside the callback, so its outcome is packed into one int: 0 when the
        // port is busy and the holder unknown, otherwise 100 plus the driver's status. A failure
        // thus prints which status came back.
        return status == DRV_DEVICE_BUSY && second.FailedOpenHolder().pid == 0 ? 0 : 100 + status;
    });
    EXPECT_EQ(result, 0) << "busy, holder unknown";
}

// Thermostats found by their description, the first of which another driver holds.
class SerialDriverSearch : public ::testing::Test {
protected:
    // The first port is opened before each test, so its lock file exists and names this process
    // when the searching drivers look at it.
    void SetUp() override {
        ASSERT_EQ(holder.OpenByDescription(kThermostatDescription, &held), DRV_OK);
    }

    static SerialPortInfo Port(const std::string& path, const char* description) {
        return {path, description, {}, 0};
    }
    // The port list comes from the function passed in, so the result does not depend on the
    // devices of the machine. It is captured by value because the parameter is gone once this
    // returns. The lock folder is the holder's own, which lets the new driver see who holds a
    // port.
    SerialDriver Searching(std::vector<SerialPortInfo> ports) const {
        return SerialDriver{"", lockDir.Path(), [ports] { return ports; }};
    }

    TempDir lockDir;
    Pty first;
    SerialDriver holder{first.SlavePath(), lockDir.Path()};
    DriverHandle held = 0;
};

TEST_F(SerialDriverSearch, TakesTheFirstThermostatThatNoOtherProgramHolds) {
    Pty other, second;
    // The search passes over the first entry because it is held and the second because its
    // description differs, and so ends at the third. Leaving out the middle entry would no longer
    // show that descriptions are compared.
    const std::vector<SerialPortInfo> ports = {Port(first.SlavePath(), kThermostatDescription),
                                               Port(other.SlavePath(), "USB SERIAL"),
                                               Port(second.SlavePath(), kThermostatDescription)};
    SerialDriver search = Searching(ports);
    DriverHandle handle = 0;
    ASSERT_EQ(search.OpenByDescription(kThermostatDescription, &handle), DRV_OK);
    std::string name;
    ASSERT_EQ(search.GetPortName(handle, &name), DRV_OK);
    EXPECT_EQ(name, second.SlavePath());

    // Now `holder` has the first thermostat and `search` the other, so nothing is left for a third
    // driver. Of the two holders it reports the one met first in the list.
    SerialDriver third = Searching(ports);
    DriverHandle none = 77;
    EXPECT_EQ(third.OpenByDescription(kThermostatDescription, &none), DRV_DEVICE_BUSY)
        << "every thermostat is held";
    EXPECT_EQ(none, 0u);
    EXPECT_EQ(third.FailedOpenPort(), first.SlavePath()) << "the first holder is named";
    EXPECT_EQ(third.FailedOpenHolder().pid, ::getpid());
}

TEST_F(SerialDriverSearch, AFailureOtherThanBusyIsReportedForItsOwnPort) {
    // The first port is busy and the second has no device node. The search goes on after the busy
    // one, and the later failure replaces it in both the status and the port named.
    SerialDriver search = Searching({Port(first.SlavePath(), kThermostatDescription),
                                     Port("/nonexistent/ttyUSB9", kThermostatDescription)});
    DriverHandle handle = 0;
    EXPECT_EQ(search.OpenByDescription(kThermostatDescription, &handle), DRV_DEVICE_NOT_FOUND);
    EXPECT_EQ(search.FailedOpenPort(), "/nonexistent/ttyUSB9");
}

TEST_F(SerialDriverOnPty, DeviceListShowsTheFixedPortAndWhetherItIsOpen) {
    // Fetches a fresh list on every call, so the handle shown follows the opens and closes in
    // between. `count` holds the room in the array on the way in and the number of entries on the
    // way out. The fixed port comes first, ahead of whatever ports the machine has, so entry 0 is
    // the one to check.
    auto first = [&] {
        DriverDeviceInfo list[64];
        std::uint32_t count = 64;
        EXPECT_EQ(driver.GetDeviceInfoList(list, &count), DRV_OK);
        EXPECT_GE(count, 1u);
        return list[0];
    };
    std::uint32_t count = 0;
    ASSERT_EQ(driver.CreateDeviceInfoList(&count), DRV_OK);
    ASSERT_GE(count, 1u);
    EXPECT_STREQ(first().description, kThermostatDescription);
    EXPECT_EQ(std::string(first().portName), pty.SlavePath()) << "named without opening it";
    EXPECT_EQ(first().handle, handle);

    ASSERT_EQ(driver.Close(handle), DRV_OK);
    EXPECT_EQ(first().handle, 0u);

    DriverHandle byIndex = 0;
    ASSERT_EQ(driver.OpenByIndex(0, &byIndex), DRV_OK);
    EXPECT_EQ(first().handle, byIndex);
    std::string name;
    ASSERT_EQ(driver.GetPortName(byIndex, &name), DRV_OK);
    EXPECT_EQ(name, pty.SlavePath());
    EXPECT_EQ(driver.Close(byIndex), DRV_OK);

    // Valid indexes run from 0 to count - 1, so -1 and count are the nearest values outside on
    // either side.
    for (int index : {-1, static_cast<int>(count)}) {
        DriverHandle none = 77;
        EXPECT_EQ(driver.OpenByIndex(index, &none), DRV_DEVICE_NOT_FOUND) << index;
        EXPECT_EQ(none, 0u);
    }
}

// Another driver lists the port as busy, naming the holder from the lock file alone: listing
// opens nothing, so the holder's lock file and line stay as they were.
TEST_F(SerialDriverOnPty, DeviceListTellsWhoHoldsAPortByItsLockFile) {
    SerialDriver other{pty.SlavePath(), lockFolder};
    // Rebuilds the list and then copies its first entry, so each call shows the state of that
    // moment. `count` is set to 64 again in between because the first call stored the number of
    // ports in it.
    auto listed = [&] {
        std::uint32_t count = 0;
        EXPECT_EQ(other.CreateDeviceInfoList(&count), DRV_OK);
        DriverDeviceInfo list[64];
        count = 64;
        EXPECT_EQ(other.GetDeviceInfoList(list, &count), DRV_OK);
        EXPECT_GE(count, 1u);
        return list[0];
    };
    DriverDeviceInfo info = listed();
    EXPECT_EQ(info.flags & DRV_FLAG_OPENED, DRV_FLAG_OPENED);
    // The flag and the handle say different things: the flag tells that the port is held by
    // somebody, while the handle is nonzero only in the driver that opened it.
    EXPECT_EQ(info.handle, 0u) << "not open in that driver";
    EXPECT_EQ(info.holderPid, ::getpid());
    EXPECT_EQ(std::string(info.holderName), ProcessName(::getpid()));
    EXPECT_EQ(test::ReadFile(lockFile), LockFileContent(::getpid()));

    ASSERT_EQ(driver.Close(handle), DRV_OK);
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // A lock file whose process has ended counts as no holder, so flag, pid and name are all
    // clear. Listing still leaves the file in place; it is the open further down that takes it
    // over.
    test::WriteFile(lockFile, LockFileContent(gone)); // left by a program that ended
    info = listed();
    EXPECT_EQ(info.flags & DRV_FLAG_OPENED, 0u);
    EXPECT_EQ(info.holderPid, 0);
    EXPECT_STREQ(info.holderName, "");
    EXPECT_EQ(test::ReadFile(lockFile), LockFileContent(gone)) << "a list removes nothing";

    DriverHandle own = 0;
    ASSERT_EQ(other.OpenByDescription("", &own), DRV_OK);
    info = listed();
    EXPECT_EQ(info.handle, own);
    EXPECT_EQ(info.flags & DRV_FLAG_OPENED, DRV_FLAG_OPENED);
    EXPECT_EQ(info.holderPid, ::getpid());
}

// Close is called while two threads are inside the driver with the same handle. They must get
// DRV_INVALID_HANDLE from then on and come to an end; otherwise the joins below would hang.
TEST_F(SerialDriverOnPty, CloseWhileOtherThreadsReadAndWriteIsSafe) {
    SetUpLikeTheLink();
    // Limits of 5 ms keep both loops turning, so neither sits in a long wait when the handle is
    // closed.
    ASSERT_EQ(driver.SetTimeouts(handle, 5, 5), DRV_OK);
    std::atomic<bool> stop{false};
    std::thread farEnd([&] {
        // The far end both sends and drains. Without the sending the reader would mostly time out,
        // and without the draining the pty would fill up and hold back the writer.
        while (!stop) {
            pty.Send("$0 0;\r\n");
            pty.Receive(64, 1ms);
        }
    });
    std::atomic<int> reads{0}, writes{0};
    std::thread reader([&] {
        char buffer[64];
        std::uint32_t n = 0, tx = 0, ev = 0;
        // Time-outs and errors do not end the loop, as the purges and the full buffer may cause
        // them. The invalid handle is the one status that does.
        while (driver.GetStatus(handle, &n, &tx, &ev) != DRV_INVALID_HANDLE &&
               driver.Read(handle, buffer, sizeof buffer, &n) != DRV_INVALID_HANDLE)
            ++reads;
    });
    std::thread writer([&] {
        std::uint32_t n = 0;
        while (driver.Write(handle, "\r", 1, &n) != DRV_INVALID_HANDLE)
            ++writes;
    });
    // Purge and close from this thread only once both I/O loops are running.
    const auto deadline = Clock::now() + 5s;
    // Purging again and again while waiting adds a third kind of call that competes with the reads
    // and writes. The deadline stops the loop if one thread makes no progress, and the counts
    // checked at the end then fail.
    while ((reads < 20 || writes < 20) && Clock::now() < deadline)
        EXPECT_EQ(driver.Purge(handle, DRV_PURGE_RX | DRV_PURGE_TX), DRV_OK);
    EXPECT_EQ(driver.Close(handle), DRV_OK);
    reader.join(); // both loops end on the now invalid handle
    writer.join();
    // The far end is stopped last, so traffic goes on until reader and writer have seen the close.
    stop = true;
    farEnd.join();
    EXPECT_GE(reads, 20);
    EXPECT_GE(writes, 20);
}

TEST(SerialDriver, OpenFailuresNameTheirCause) {
    const struct {
        const char* fixedPort;
        const char* description;
        DriverStatus status;
    } cases[] = {
        {"/nonexistent/ttyUSB9", kThermostatDescription, DRV_DEVICE_NOT_FOUND},
        {"/dev/null", kThermostatDescription, DRV_DEVICE_NOT_OPENED}, // not a terminal
        {"", "NO SUCH DEVICE ON ANY MACHINE", DRV_DEVICE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SerialDriver driver{c.fixedPort};
        DriverHandle handle = 77;
        EXPECT_EQ(driver.OpenByDescription(c.description, &handle), c.status) << c.fixedPort;
        EXPECT_EQ(handle, 0u);
        EXPECT_EQ(driver.FailedOpenPort(), c.fixedPort); // the search tried no port
    }
}

// Root opens any node whatever its mode, so this runs only for an ordinary user.
TEST_F(SerialDriverOnPty, ANodeThisUserMayNotOpenIsPermissionDeniedAndNamed) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may open any node";
    // Mode 0 takes the rights from the owner too. The fixture's driver still holds the port, but
    // the kernel checks the permission bits before it reaches the terminal, so the answer is
    // EACCES and not EBUSY. The local `driver` hides the fixture's and is not given its lock
    // folder.
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0), 0);
    SerialDriver driver{pty.SlavePath()};
    DriverHandle handle = 0;
    EXPECT_EQ(driver.OpenByDescription(kThermostatDescription, &handle), DRV_PERMISSION_DENIED);
    EXPECT_EQ(driver.FailedOpenPort(), pty.SlavePath());
}

TEST(SerialDriver, ListingThisMachineSucceedsEvenWithoutUsbPorts) {
    SerialDriver driver;
    // The odd start value must be overwritten. The limit of 1000 catches it if it is not, and
    // keeps the vector below from being sized by a number that was left over.
    std::uint32_t count = 12345;
    ASSERT_EQ(driver.CreateDeviceInfoList(&count), DRV_OK);
    ASSERT_LT(count, 1000u);
    // One slot more than needed keeps the array from being empty on a machine without ports. It
    // also shows that the call lowers `copied` from the room offered to the entries stored: with
    // no ports, from 1 to 0.
    std::vector<DriverDeviceInfo> list(count + 1);
    std::uint32_t copied = count + 1;
    ASSERT_EQ(driver.GetDeviceInfoList(list.data(), &copied), DRV_OK);
    EXPECT_EQ(copied, count);
    for (std::uint32_t i = 0; i < copied; ++i)
        EXPECT_EQ(list[i].handle, 0u) << "nothing is open";
}

} // namespace
} // namespace qm
