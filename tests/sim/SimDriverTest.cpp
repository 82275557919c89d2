// SPDX-License-Identifier: GPL-3.0-or-later
// The in-process driver: device list, opening, the byte path, and the cable.
#include "SimDriver.h"
#include "Clock.h"
#include "SimTestUtil.h"
#include "Thermostat.h"
#include "VirtualThermostat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace qm::sim {
namespace {

// Calls go through SimDriver to a Thermostat model and come back as status codes, bytes and
// events. In the fixture both share a ManualClock, so telemetry, reports and delayed answers
// appear only when a test advances it, and the limits can be checked to the millisecond. The
// fixture's helpers cover opening, listing, writing and reading, and CountingEvent records
// notifications. The last test uses a VirtualThermostat on a running clock instead, where it has
// to wait for the event.
constexpr auto kGenerous = std::chrono::seconds(5); // matters only when a test fails

// Counts how often the driver told of received bytes.
class CountingEvent : public DriverEvent {
public:
    // May be called from the driver's notifier as well as from within a test's own call, so the
    // count is guarded by the mutex.
    void Set() override {
        std::lock_guard lock(mutex_);
        ++sets_;
        changed_.notify_all();
    }
    int sets() {
        std::lock_guard lock(mutex_);
        return sets_;
    }
    // Call it just before the step under test; otherwise waitForSet and the counts also see
    // earlier notifications.
    void clear() {
        std::lock_guard lock(mutex_);
        sets_ = 0;
    }
    // Returns at once when the event was already set since the last clear, so a notification that
    // arrives before the wait is not lost. False means the time ran out.
    bool waitForSet() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kGenerous, [this] { return sets_ > 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int sets_ = 0;
};

class SimDriverTest : public testing::Test {
protected:
    // A failed open is recorded, but the test goes on with whatever the handle then holds.
    DriverHandle open() {
        DriverHandle handle = 0;
        EXPECT_EQ(driver.OpenByDescription("THERMOSTAT QM7350", &handle), DRV_OK);
        return handle;
    }

    // The first call gives the number of devices and so the size of the array; the second fills it
    // and may change the count, which the list is then cut to.
    std::vector<DriverDeviceInfo> list() {
        std::uint32_t count = 0;
        EXPECT_EQ(driver.CreateDeviceInfoList(&count), DRV_OK);
        std::vector<DriverDeviceInfo> infos(count);
        EXPECT_EQ(driver.GetDeviceInfoList(infos.data(), &count), DRV_OK);
        infos.resize(count);
        return infos;
    }

    void write(DriverHandle handle, const std::string& bytes) {
        std::uint32_t written = 0;
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(
            driver.Write(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written),
            DRV_OK);
        EXPECT_EQ(written, bytes.size());
    }

    // Asks how much is waiting and reads just that, so an empty queue gives an empty string
    // instead of a wait for more bytes.
    std::string read(DriverHandle handle) {
        std::uint32_t rx = 0, tx = 0, events = 0;
        EXPECT_EQ(driver.GetStatus(handle, &rx, &tx, &events), DRV_OK);
        std::string bytes(rx, '\0');
        std::uint32_t got = 0;
        EXPECT_EQ(driver.Read(handle, bytes.data(), rx, &got), DRV_OK);
        bytes.resize(got);
        return bytes;
    }

    // The driver is built from the clock and the model, so they come first: they exist before it
    // and outlive it.
    ManualClock clock;
    Thermostat model;
    SimDriver driver{model, clock};
};

TEST_F(SimDriverTest, listsTheThermostatAndAnUnrelatedAdapter) {
    const auto infos = list();
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_STREQ(infos[0].description, "THERMOSTAT QM7350");
    EXPECT_STREQ(infos[0].serialNumber, "QM004711");
    EXPECT_EQ(infos[0].handle, 0u);
    EXPECT_STREQ(infos[1].description, "FT232R USB UART");
    EXPECT_STREQ(infos[1].serialNumber, "A9K2LX01");
    EXPECT_STREQ(infos[0].portName, "sim://thermostat") << "named without opening it";
    EXPECT_STREQ(infos[1].portName, "sim://ft232r");

    const DriverHandle handle = open();
    // The list shows 0 for a closed device and the live handle for an open one.
    EXPECT_EQ(list()[0].handle, handle);
    std::string port;
    EXPECT_EQ(driver.GetPortName(handle, &port), DRV_OK);
    EXPECT_EQ(port, "sim://thermostat");
}

TEST_F(SimDriverTest, opensOnlyByTheExactDescriptionAndOnceAtATime) {
    DriverHandle handle = 0;
    EXPECT_EQ(driver.OpenByDescription("THERMOSTAT", &handle), DRV_DEVICE_NOT_FOUND);
    const DriverHandle first = open();
    EXPECT_NE(driver.OpenByDescription("THERMOSTAT QM7350", &handle), DRV_OK) << "busy";
    EXPECT_EQ(driver.Close(first), DRV_OK);
    EXPECT_EQ(driver.Close(first), DRV_INVALID_HANDLE);
    // A handle kept after closing therefore can't reach a later connection by accident.
    EXPECT_NE(open(), first) << "handles are not reused";

    DriverHandle other = 0;
    ASSERT_EQ(driver.OpenByIndex(1, &other), DRV_OK);
    std::string port;
    EXPECT_EQ(driver.GetPortName(other, &port), DRV_OK);
    EXPECT_EQ(port, "sim://ft232r");
    // Indexes start at 0 and there are two devices, so 2 is the first one out of range.
    EXPECT_EQ(driver.OpenByIndex(2, &other), DRV_DEVICE_NOT_FOUND);
}

TEST_F(SimDriverTest, bytesGoThroughTheModelAtTheClocksTime) {
    const DriverHandle handle = open();
    write(handle, "\r");
    EXPECT_EQ(read(handle), ">");
    write(handle, "02 1 10\r");
    // The answer follows the echo in the same read because the model starts without latency. The
    // first telemetry line is due exactly 1000 ms after the command, hence the steps of 999 and 1.
    EXPECT_EQ(read(handle), "02 1 10 <02 01 010;\r\n");
    clock.advance(999);
    EXPECT_EQ(read(handle), "");
    clock.advance(1);
    EXPECT_EQ(read(handle), "{ 1 22.0 22.0 22.0 }\r\n");
}

// Reads of 100 bytes, each after a minute of telemetry: the device's queue overflows, and
// lines are lost whole, never the one a read stopped in the middle of.
TEST_F(SimDriverTest, aReaderThatFallsBehindGetsWholeFramesInSmallReads) {
    const DriverHandle handle = open();
    write(handle, "\r02 1 10\r");
    std::string stream;
    for (int i = 0; i < 100; ++i) {
        // A minute makes 60 lines of at least 22 bytes, over 1300 in all, against the 100 bytes
        // read in each round. The queue must therefore overflow within the 100 rounds.
        clock.advance(60 * 1000);
        char buffer[100];
        std::uint32_t got = 0;
        ASSERT_EQ(driver.Read(handle, buffer, sizeof buffer, &got), DRV_OK);
        // Pieces are joined before checking, as a line may be split between two reads.
        stream.append(buffer, got);
    }
    stream += read(handle);
    EXPECT_EQ(test::firstBrokenLine(stream, "<02 01 010;"), "");
    EXPECT_NE(stream.find("<ERROR-80;"), std::string::npos);
    // 100 rounds of 60 seconds make 6000 lines. Finding the last one shows that an overflow costs
    // older lines and not the newest.
    EXPECT_NE(stream.find("{ 6000 22.0 22.0 22.0 }"), std::string::npos) << "the newest line";
}

TEST_F(SimDriverTest, purgeDropsWhatWasReceivedAndClosedPortsLoseOutput) {
    const DriverHandle handle = open();
    write(handle, "\r");
    EXPECT_EQ(driver.Purge(handle, DRV_PURGE_RX | DRV_PURGE_TX), DRV_OK);
    EXPECT_EQ(read(handle), "");

    EXPECT_EQ(driver.Close(handle), DRV_OK);
    // The interval passes while no handle is open, so the report has no receiver and must not wait
    // for the next open.
    clock.advance(Thermostat::kStatusInterval); // a steady status report nobody hears
    const DriverHandle again = open();
    EXPECT_EQ(read(again), "");
}

TEST_F(SimDriverTest, pulledCableKillsHandlesUntilANewOpenAfterPlugBack) {
    const DriverHandle handle = open();
    driver.pullCable();
    std::uint32_t rx = 0, tx = 0, events = 0;
    EXPECT_NE(driver.GetStatus(handle, &rx, &tx, &events), DRV_OK);
    std::uint32_t written = 0;
    EXPECT_NE(driver.Write(handle, "\r", 1, &written), DRV_OK);
    DriverHandle other = 0;
    EXPECT_EQ(driver.OpenByDescription("THERMOSTAT QM7350", &other), DRV_DEVICE_NOT_FOUND);
    // Only the unrelated adapter is left in the list.
    EXPECT_EQ(list().size(), 1u);

    driver.plugCable();
    // Plugging back makes the device available again but does not revive the handle, so a client
    // has to open it anew.
    EXPECT_NE(driver.GetStatus(handle, &rx, &tx, &events), DRV_OK) << "old handles stay dead";
    const DriverHandle fresh = open();
    write(fresh, "\r");
    EXPECT_EQ(read(fresh), ">");
}

// On a manual clock the event is set by the call that makes output ready: the write that is
// answered, or the clock's move; output the model makes by itself is told by the driver's
// notifier.
TEST_F(SimDriverTest, theEventTellsOfOutputAsSoonAsItIsReady) {
    const DriverHandle handle = open();
    CountingEvent event;
    ASSERT_EQ(driver.SetEventNotification(handle, DRV_EVENT_RXCHAR, &event), DRV_OK);
    write(handle, "\r");
    // At least one, since the driver may set the event more than once for the same output.
    EXPECT_GE(event.sets(), 1) << "an answer without latency";
    EXPECT_EQ(read(handle), ">");

    event.clear();
    clock.advance(Thermostat::kStatusInterval);
    EXPECT_GE(event.sets(), 1) << "a report the clock made due";
    EXPECT_EQ(read(handle).front(), '$');

    event.clear();
    // This goes straight to the model, with no driver call or clock move to set the event on the
    // way. The notification comes from another thread, so the test waits instead of checking the
    // count at once.
    model.setLocalControl(true);
    EXPECT_TRUE(event.waitForSet()) << "a front-panel switch";
    EXPECT_EQ(read(handle).front(), '$');

    model.setLatency(5);
    write(handle, "\r");
    // Cleared after the write, so that only the clock's moves count: nothing at 4 ms, the answer
    // at 5 ms.
    event.clear();
    clock.advance(4);
    EXPECT_EQ(event.sets(), 0) << "the answer is not due yet";
    clock.advance(1);
    EXPECT_GE(event.sets(), 1) << "the answer became due";
    EXPECT_EQ(read(handle), ">");

    ASSERT_EQ(driver.SetEventNotification(handle, 0, nullptr), DRV_OK);
    event.clear();
    clock.advance(Thermostat::kStatusInterval);
    EXPECT_EQ(event.sets(), 0) << "notification ended";
    // An empty mask with no event ends the notification, but a mask that asks for bytes needs an
    // event to set.
    EXPECT_EQ(driver.SetEventNotification(handle, DRV_EVENT_RXCHAR, nullptr),
              DRV_INVALID_PARAMETER);
}

TEST_F(SimDriverTest, closeAndCablePullEndTheNotification) {
    CountingEvent event;
    for (const bool pull : {false, true}) {
        const DriverHandle handle = open();
        ASSERT_EQ(driver.SetEventNotification(handle, DRV_EVENT_RXCHAR, &event), DRV_OK);
        // Both branches must have the same type; the cast drops the status of Close to match the
        // void pullCable.
        pull ? driver.pullCable() : static_cast<void>(driver.Close(handle));
        driver.plugCable();
        // Drops anything set up to the close or pull, so that the zero below speaks only of what
        // comes after it.
        event.clear();
        clock.advance(Thermostat::kStatusInterval);
        EXPECT_EQ(event.sets(), 0) << pull;
        const DriverHandle other = open();
        write(other, "\r");
        EXPECT_EQ(event.sets(), 0) << "a new handle has no event yet";
        // The device opens once at a time, so the next round's open needs this close.
        ASSERT_EQ(driver.Close(other), DRV_OK);
    }
}

// On a running clock an answer with latency is told when it becomes due, without any call.
TEST(SimDriverOnRunningClock, delayedAnswerIsToldWhenDue) {
    ThermostatOptions options;
    options.latency = 5;
    VirtualThermostat device(options);
    DriverHandle handle = 0;
    ASSERT_EQ(device.driver().OpenByDescription("THERMOSTAT QM7350", &handle), DRV_OK);
    CountingEvent event;
    ASSERT_EQ(device.driver().SetEventNotification(handle, DRV_EVENT_RXCHAR, &event), DRV_OK);
    std::uint32_t written = 0;
    ASSERT_EQ(device.driver().Write(handle, "\r", 1, &written), DRV_OK);
    // No driver call follows the write, so only the driver itself can set the event when the 5 ms
    // are over.
    EXPECT_TRUE(event.waitForSet());
    // The one byte is the '>' prompt, still unread in the model.
    EXPECT_EQ(device.model().available(), 1u);
}

} // namespace
} // namespace qm::sim
