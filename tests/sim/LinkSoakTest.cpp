// SPDX-License-Identifier: GPL-3.0-or-later
// The link through ten minutes of device time on a manual clock: telemetry at the shortest
// period, commands from a second thread, error replies, noise and fifty cable pulls, with the
// reopening done as the window's polling tick does it.
//
// What counts: a command is accepted when SendCommand returns true. An accepted command must
// reach the device exactly once, unless a pull closes the link before it goes out; then it must
// never reach the device, not even after the plug-back. A command refused while the link is
// down is not lost: the caller was told. Every wait is bounded, so a deadlock fails the test.
#include "Clock.h"
#include "FakeEnvironment.h"
#include "NXLInterface.h"
#include "SimDriver.h"
#include "TempDir.h"
#include "Thermostat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace qm::sim {
namespace {

constexpr int kPulls = 50;
constexpr Millis kSoakSpan = 10 * 60 * 1000;
constexpr Millis kTick = 100;          // device time of one polling tick
constexpr Millis kFirstPull = 6000;    // then one pull every kPullSpacing
constexpr Millis kPullSpacing = 11500; // 50 pulls end before ten minutes are over
constexpr int kTicksPerCommand = 4;    // the sender finishes a command every four ticks
constexpr auto kGenerous = std::chrono::seconds(20); // reached only when the test fails
constexpr const char* kIdentity = "QM7350 FW 2.14 SN 004711";

// Checks a condition until it holds or the generous limit passes; never used to let time pass.
bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

std::size_t countEntries(const char* folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

// The thermostat's driver, keeping every command line the device received: what a successful
// write delivered, cut at each CR as the device's line discipline does. A text whose CR was
// lost to a pull is completed by the next CR that arrives, as on the device.
class RecordingDriver : public SimDriver {
public:
    using SimDriver::SimDriver;

    DriverStatus Write(DriverHandle handle, const void* buffer, std::uint32_t toWrite,
                       std::uint32_t* bytesWritten) override {
        const DriverStatus status = SimDriver::Write(handle, buffer, toWrite, bytesWritten);
        if (status == DRV_OK) {
            std::lock_guard lock(mutex_);
            for (char c : std::string_view(static_cast<const char*>(buffer), toWrite)) {
                if (c != '\r') {
                    line_ += c;
                } else if (!line_.empty()) {
                    ++received_[line_];
                    line_.clear();
                }
            }
        }
        return status;
    }

    int timesReceived(const std::string& command) const {
        std::lock_guard lock(mutex_);
        const auto it = received_.find(command);
        return it == received_.end() ? 0 : it->second;
    }

private:
    mutable std::mutex mutex_;
    std::string line_;
    std::map<std::string, int> received_;
};

// Program line writes carry their serial as the line time, so each command and its reply are
// unique; every seventh command is unknown to the device and earns an error reply, and every
// eleventh is answered with an injected error.
std::string commandText(int serial) {
    if (serial % 7 == 0) {
        return "99 " + std::to_string(serial);
    }
    return "05 1 2 25.0 " + std::to_string(serial) + " 0 0";
}

// The reply line of a command answered without an error.
std::string plainAnswer(int serial) {
    return "<05 1 2 25.0 " + std::to_string(serial) + " 0 0";
}

bool answeredWithError(int serial) {
    return serial % 7 == 0 || serial % 11 == 0;
}

struct Figures {
    int pulls = 0, noticed = 0, reopened = 0;
    int accepted = 0, refused = 0, cut = 0, delivered = 0, answered = 0, duplicates = 0;
    int lost = 0, pendingAtEnd = 0, staleAfterCut = 0, badIdentities = 0;
    int telemetryLines = 0, errorReplies = 0;
};

enum class Ending { Delivered, Cut, Refused, Stopped, Lost };

struct Outcome {
    int serial = 0;
    Ending ending = Ending::Lost;
};

class Soak {
public:
    Soak() {
        device.setNoise(true);
        LinkTiming timing;
        timing.pollMs = 1;
        timing.identityWindowMs = 2000;
        timing.closePromptWaitMs = 100;
        link.SetTiming(timing);
        link.SetLogDevice(true);
        link.SetLogFileName((logFolder / "exchange.log").string());
        link.CreateExchangeLog();
    }

    // The main thread plays the window: it moves the device's time, runs the polling tick,
    // pulls and plugs the cable (the next tick notices), and waits for the sender.
    void run(Figures& figures) {
        ASSERT_TRUE(link.Open());
        link.StartSession();
        ASSERT_EQ(link.GetIdentity(), kIdentity);
        link.SendCommand("02 1 10"); // the shortest period
        ASSERT_TRUE(waitUntil([&] { return device.snapshot().telemetryOn; }));
        std::thread sender([&] { sendCommands(); });
        std::minstd_rand random(7350);
        Millis nextPull = kFirstPull;
        Millis plugAt = 0;
        for (Millis t = 0; t < kSoakSpan && !failed_; t += kTick) {
            clock.advance(kTick);
            pollingTick(figures);
            if (t % 7000 == 3000) {
                device.sendErrorReply(0x02); // unasked, as after a typing time-out
            }
            if (!cablePulled_ && t >= nextPull && figures.pulls < kPulls && pull()) {
                ++figures.pulls;
                plugAt = t + 500 + static_cast<Millis>(random() % 3500);
                nextPull += kPullSpacing;
            } else if (cablePulled_ && t >= plugAt) {
                plug();
            }
            if (!cablePulled_ && !lost_) {
                paceWithSender(t);
            }
        }
        done_ = true;
        sender.join();
        plug();
        EXPECT_FALSE(failed_) << failure_;
        link.Close();
    }

    // Not while the sender has an error reply injected and its command is not yet through:
    // a pull would leave the error for the identity query of the reopening.
    bool pull() {
        std::unique_lock guard(injectionGuard_, std::try_to_lock);
        if (!guard.owns_lock()) {
            return false;
        }
        driver.pullCable();
        cablePulled_ = true;
        return true;
    }

    void plug() {
        std::lock_guard guard(injectionGuard_);
        driver.plugCable();
        cablePulled_ = false;
    }

    // The window's tick: the first failed check closes the link and logs the loss; every tick
    // of a lost link tries to open it again.
    void pollingTick(Figures& figures) {
        if (link.CheckConnection()) {
            return;
        }
        if (!lost_) {
            lost_ = true;
            link.Close();
            ++figures.noticed;
            ++closes_;
        }
        if (link.Open()) {
            link.StartSession();
            lost_ = false;
            ++figures.reopened;
            if (link.GetIdentity() != kIdentity) {
                ++figures.badIdentities;
            }
        }
    }

    // The device's time moves only as fast as the sender gets its commands through.
    void paceWithSender(Millis t) {
        if ((t / kTick) % kTicksPerCommand != 0) {
            return;
        }
        const int target = finished_ + 1;
        if (!waitUntil([&] { return finished_ >= target || failed_; })) {
            fail("the sender made no progress: deadlock or a command stuck in the link");
        }
        // Whatever the device sent by now has been read, so nothing piles up in its queue.
        if (!waitUntil([&] { return device.available() == 0 || lost_ || failed_; })) {
            fail("the link stopped reading");
        }
    }

    // The second thread: one command at a time, as the window sends them, each waiting for its
    // outcome before the next.
    void sendCommands() {
        for (int serial = 1; !done_ && !failed_; ++serial) {
            // Held until the command is through, so no pull comes between. Only on an open
            // link: a refused command would leave the error for the next identity query.
            std::unique_lock guard(injectionGuard_, std::defer_lock);
            if (serial % 11 == 0 && serial % 7 != 0) {
                guard.lock();
                if (cablePulled_ || lost_) {
                    guard.unlock();
                } else {
                    device.injectErrorReply(0x10);
                }
            }
            const Outcome outcome = send(serial);
            std::lock_guard lock(resultsLock_);
            outcomes_.push_back(outcome);
            ++finished_;
        }
    }

    Outcome send(int serial) {
        const std::string text = commandText(serial);
        const int closesBefore = closes_;
        if (!link.SendCommand(text.c_str())) {
            waitUntil([&] { return !lost_ || done_; });
            return {serial, Ending::Refused};
        }
        const bool ended = waitUntil(
            [&] { return driver.timesReceived(text) > 0 || closes_ != closesBefore || done_; });
        if (driver.timesReceived(text) > 0) {
            collectReplies(closesBefore);
            return {serial, Ending::Delivered};
        }
        if (closes_ != closesBefore) {
            return {serial, Ending::Cut};
        }
        if (!ended) {
            fail("command neither sent nor cut by a pull: " + text);
        }
        return {serial, ended ? Ending::Stopped : Ending::Lost};
    }

    // While telemetry streams the link frames only braces, until a notification switches it
    // back for a while, so only some answers reach the reply queue. The answer is in the
    // device's output at once; once that has been read, whatever the link made of it is queued.
    void collectReplies(int closesBefore) {
        const bool read =
            waitUntil([&] { return device.available() == 0 || closes_ != closesBefore || done_; });
        if (!read) {
            fail("the link stopped reading");
        }
        std::lock_guard lock(resultsLock_);
        for (ReceivedLine& line : link.TakeReplies()) {
            ++replies_[std::move(line.text)];
        }
    }

    void tally(Figures& figures) {
        std::lock_guard lock(resultsLock_);
        for (const auto& [line, times] : replies_) {
            figures.telemetryLines += line.front() == '{' ? times : 0;
            figures.errorReplies += line.rfind("<ERROR-", 0) == 0 ? times : 0;
        }
        for (const Outcome& o : outcomes_) {
            const int times = driver.timesReceived(commandText(o.serial));
            figures.accepted += o.ending != Ending::Refused ? 1 : 0;
            figures.refused += o.ending == Ending::Refused ? 1 : 0;
            figures.cut += o.ending == Ending::Cut ? 1 : 0;
            figures.lost += o.ending == Ending::Lost ? 1 : 0;
            figures.pendingAtEnd += o.ending == Ending::Stopped ? 1 : 0;
            figures.delivered += o.ending == Ending::Delivered ? 1 : 0;
            const auto reply = replies_.find(plainAnswer(o.serial));
            const int answers = reply == replies_.end() ? 0 : reply->second;
            figures.answered += !answeredWithError(o.serial) && answers > 0 ? 1 : 0;
            figures.duplicates += answers > 1 ? 1 : 0;
            figures.duplicates += times > 1 ? 1 : 0;
            // A refused or cut command must not reach the device later, e.g. after the plug-back.
            const bool mustNotArrive = o.ending == Ending::Refused || o.ending == Ending::Cut;
            figures.staleAfterCut += mustNotArrive && times > 0 ? 1 : 0;
        }
    }

private:
    void fail(const std::string& why) {
        std::lock_guard lock(resultsLock_);
        if (!failed_) {
            failure_ = why;
        }
        failed_ = true;
    }

    test::TempDir logFolder;
    ManualClock clock;
    Thermostat device;
    RecordingDriver driver{device, clock};
    test::FakeEnvironment environment;
    NXLInterface link{driver, environment};

    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> lost_{false};
    std::mutex injectionGuard_;
    std::atomic<bool> cablePulled_{false}; // written under injectionGuard_
    std::atomic<int> closes_{0};
    std::atomic<int> finished_{0};
    std::mutex resultsLock_;
    std::string failure_;                // resultsLock_
    std::vector<Outcome> outcomes_;      // resultsLock_
    std::map<std::string, int> replies_; // resultsLock_: every queued line and its count
};

void printFigures(const Figures& f, std::size_t threadsBefore, std::size_t threadsAfter,
                  std::size_t fdsBefore, std::size_t fdsAfter) {
    std::printf("link soak: %d cable pulls, %d noticed, %d reopened\n", f.pulls, f.noticed,
                f.reopened);
    std::printf("link soak: commands %d accepted, %d refused while the link was down; of the "
                "accepted %d delivered once, %d cut by a pull, %d pending at the end\n",
                f.accepted, f.refused, f.delivered, f.cut, f.pendingAtEnd);
    std::printf("link soak: %d lost, %d sent twice, %d sent after a refusal or cut\n", f.lost,
                f.duplicates, f.staleAfterCut);
    std::printf("link soak: replies queued: %d program-line answers, %d error replies, %d "
                "telemetry lines\n",
                f.answered, f.errorReplies, f.telemetryLines);
    std::printf("link soak: threads %zu before, %zu after; file descriptors %zu before, %zu "
                "after\n",
                threadsBefore, threadsAfter, fdsBefore, fdsAfter);
}

TEST(LinkSoak, fiftyCablePullsInTenDeviceMinutesLoseNoCommandAndLeaveNothingBehind) {
    // A first thread lets the runtime start its own helpers (the sanitizers have one).
    std::thread([] {}).join();
    const std::size_t threadsBefore = countEntries("/proc/self/task");
    const std::size_t fdsBefore = countEntries("/proc/self/fd");
    Figures figures;
    {
        Soak soak;
        soak.run(figures);
        soak.tally(figures);
    }
    const std::size_t threadsAfter = countEntries("/proc/self/task");
    const std::size_t fdsAfter = countEntries("/proc/self/fd");
    printFigures(figures, threadsBefore, threadsAfter, fdsBefore, fdsAfter);
    EXPECT_EQ(figures.pulls, kPulls);
    EXPECT_EQ(figures.noticed, kPulls);
    EXPECT_EQ(figures.reopened, kPulls);
    EXPECT_EQ(figures.badIdentities, 0) << "a reopening read no identity";
    EXPECT_EQ(figures.lost, 0);
    EXPECT_EQ(figures.duplicates, 0);
    EXPECT_EQ(figures.staleAfterCut, 0);
    EXPECT_EQ(figures.accepted, figures.delivered + figures.cut + figures.pendingAtEnd);
    EXPECT_GT(figures.telemetryLines, 0);
    EXPECT_EQ(threadsAfter, threadsBefore);
    EXPECT_EQ(fdsAfter, fdsBefore);
}

} // namespace
} // namespace qm::sim
