// SPDX-License-Identifier: GPL-3.0-or-later
#include "NXLInterface.h"

#include "FakeDriver.h"
#include "FakeEnvironment.h"
#include "LinkInternals.h"
#include "Log.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <regex>
#include <thread>

namespace qm {
namespace {

using test::FakeDriver;
using test::FakeEnvironment;

// Runs an NXLInterface with its real threads against the scripted FakeDriver and checks the bytes
// written, the lines queued, the signals, the stored values and the log. A command travels as a
// wake-up CR, the device's '>' and then the text with its CR; device input comes back through Feed
// or scripted replies and is collected with TakeReplies. Since the link works on its own threads,
// tests wait for written bytes, events or queued lines before they check. Hooks and callbacks that
// use a test's locals are removed before those locals go.
constexpr int kEventTimeoutMs = 5000;

// For states that no event announces; the limit only matters when a test fails.
std::string RemoveSemicolon(std::string text) {
    // Queued lines come without their closing ';', so the text that was fed is stripped before it
    // is compared.
    text.erase(std::remove(text.begin(), text.end(), ';'), text.end());
    return text;
}

// Asks about once a millisecond, and once more after the last sleep, so a state reached during
// that sleep still counts. The predicate runs many times and must bear that.
template <class Predicate> bool WaitUntil(Predicate done) {
    for (int i = 0; i < kEventTimeoutMs && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}
// The identity is what stands between "<03 " and ';', here "QM7350 FW 2.14 SN 004711".
constexpr const char* kIdentityReply = "03 <03 QM7350 FW 2.14 SN 004711;\r\n";

class LinkTest : public ::testing::Test {
protected:
    // Open asks "03" by itself, so the reply has to be scripted before a test opens the link. The
    // short timings keep tests with a silent device quick.
    explicit LinkTest(char timeSeparator = ':') : env('.', timeSeparator) {
        driver.SetReply("03", kIdentityReply);
        link.SetTiming(LinkTiming{200, 200, 2});
    }

    // Clears the records after Open, so Written() starts with the test's own bytes and not with
    // "\r03\r". A failed ASSERT here leaves just this helper, not the calling test.
    void OpenAndForget() {
        ASSERT_TRUE(link.Open());
        driver.ClearRecords();
    }
    // Sends a command and waits until its text and terminator were written.
    void SendAndWait(const std::string& command) {
        ASSERT_TRUE(link.SendCommand(command.c_str()));
        // The search covers everything since the last ClearRecords, so a command that was already
        // recorded would be found at once.
        ASSERT_TRUE(driver.WaitForWritten(command + "\r"));
    }
    // Collects the link's lines until `line` is among them.
    bool WaitForReply(const std::string& line) {
        // Lines taken on the way stay in received, where TakeLines or TakeReplies can still get
        // them. The queue is looked at before the deadline, so a line that is already there is
        // found however late it is.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventTimeoutMs);
        for (;;) {
            Collect();
            if (std::any_of(received.begin(), received.end(),
                            [&](const ReceivedLine& r) { return r.text == line; })) {
                return true;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            // Taking the lines also resets this signal, so a line queued after Collect leaves it
            // set and the wait returns at once.
            link.hReplyQueued.Wait(kEventTimeoutMs);
        }
    }
    void Collect() {
        for (ReceivedLine& taken : link.TakeReplies()) {
            received.push_back(std::move(taken));
        }
    }
    // The lines received so far, with their kinds.
    std::vector<ReceivedLine> TakeLines() {
        Collect();
        // Empties received as well, so two calls in a row do not return the same line twice.
        return std::exchange(received, {});
    }
    std::vector<std::string> TakeReplies() {
        std::vector<std::string> texts;
        for (ReceivedLine& line : TakeLines()) {
            texts.push_back(std::move(line.text));
        }
        return texts;
    }
    Event& CommandPending() { return LinkInternals::CommandPending(link); }
    Event& WakeSent() { return LinkInternals::WakeSent(link); }
    Event& PromptSeen() { return LinkInternals::PromptSeen(link); }

    FakeDriver driver;
    FakeEnvironment env;
    // Declared after driver and env, so it is destroyed before them and they outlive the link that
    // uses them.
    NXLInterface link{driver, env};
    std::vector<ReceivedLine> received;
};

TEST_F(LinkTest, OpenSetsUpTheLineInOrderAndReadsTheIdentity) {
    ASSERT_TRUE(link.Open());
    EXPECT_TRUE(link.IsOpened());
    EXPECT_EQ(link.GetIdentity(), "QM7350 FW 2.14 SN 004711");
    // The second purge comes right before the first write, so old input is gone when the wake-up
    // asks for a prompt. The two writes are the wake-up CR and "03" with its CR.
    const std::vector<std::string> expected = {
        "OpenByDescription THERMOSTAT QM7350",
        "ResetDevice",
        "SetBaudRate 115200",
        "SetDataCharacteristics 8 0 0",
        "SetFlowControl 0 0 0",
        "SetChars 0 0 0 0",
        "SetEventNotification 1",
        "SetDtr",
        "SetRts",
        "SetTimeouts 300 300",
        "Purge 3",
        "GetModemStatus",
        "Purge 3",
        "Write",
        "Write",
    };
    EXPECT_EQ(driver.Calls(), expected);
    EXPECT_EQ(driver.Written(), "\r03\r");
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, FailedOpenClosesTheDeviceAndStartsNoThread) {
    // When the device was not found there is no handle to close, so the open itself is the last
    // call. The later failures have to end with Close.
    const struct {
        const char* failing;
        const char* lastCall;
        DriverStatus status;
    } cases[] = {
        {"OpenByDescription", "OpenByDescription THERMOSTAT QM7350", DRV_DEVICE_NOT_FOUND},
        {"ResetDevice", "Close", DRV_IO_ERROR},
        {"SetBaudRate", "Close", DRV_IO_ERROR},
        {"SetChars", "Close", DRV_IO_ERROR},
        {"GetModemStatus", "Close", DRV_IO_ERROR},
    };
    for (const auto& c : cases) {
        driver.ClearRecords();
        // One failure only, so the next case starts with a driver that works again.
        driver.FailCall(c.failing, 1);
        EXPECT_FALSE(link.Open()) << c.failing;
        EXPECT_FALSE(link.IsOpened());
        EXPECT_EQ(link.GetLastStatus(), c.status) << c.failing;
        EXPECT_EQ(driver.Calls().back(), c.lastCall) << c.failing;
        EXPECT_EQ(driver.CallCount("Write"), 0);
    }
    // Nothing polls the driver once Open has failed.
    const int polls = driver.CallCount("GetStatus");
    // 20 ms is ten times the 2 ms poll pace, enough for a thread left running to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(driver.CallCount("GetStatus"), polls);
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, SilentDeviceLeavesTheIdentityEmptyButOpens) {
    // Set before Open, whose identity query then waits in vain for the prompt. Only the identity
    // is lost; the link still opens.
    driver.promptOnWake = false;
    ASSERT_TRUE(link.Open());
    EXPECT_EQ(link.GetIdentity(), "");
    EXPECT_EQ(driver.Written(), "\r"); // no "03" without a prompt
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, IdentityReplyWithoutLineEndLeavesTheIdentityEmpty) {
    // The reply has its tag but breaks off without ';' or line end. The part that came must not be
    // taken for the whole identity.
    driver.SetReply("03", "03 <03 QM7350");
    ASSERT_TRUE(link.Open());
    EXPECT_EQ(link.GetIdentity(), "");
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, HandshakeWritesWakeUpThenCommandAfterThePrompt) {
    OpenAndForget();
    struct Step {
        std::string bytes;
        bool pending, wakeSent, promptSeen;
    };
    // Filled by the write thread in the hook and read after SendAndWait. Both sides pass through
    // the driver's mutex in between, so the vector needs no lock of its own.
    std::vector<Step> steps;
    driver.OnWrite([&](std::string_view bytes) {
        steps.push_back({std::string(bytes), CommandPending().IsSet(), WakeSent().IsSet(),
                         PromptSeen().IsSet()});
    });
    SendAndWait("06 1");
    EXPECT_EQ(driver.Written(), "\r06 1\r");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_FALSE(steps[0].pending); // taken first, so a command sent meanwhile gets a wake-up
    EXPECT_TRUE(steps[0].wakeSent); // marked before the byte, so a quick prompt is never missed
    EXPECT_FALSE(steps[0].promptSeen);
    EXPECT_EQ(steps[1].bytes, "06 1\r"); // one write: a pull cannot split text and CR
    EXPECT_FALSE(steps[1].pending);
    EXPECT_TRUE(steps[1].promptSeen);
    EXPECT_FALSE(steps[1].wakeSent); // taken back before the prompt was passed on
    // The hook refers to the local steps, which goes out of scope before the link does.
    driver.OnWrite(nullptr);
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, SecondCommandBeforeThePromptReplacesTheFirst) {
    OpenAndForget();
    // With no prompt, neither command can go out, so the second surely meets the first still
    // waiting.
    driver.promptOnWake = false;
    ASSERT_TRUE(link.SendCommand("06 1"));
    ASSERT_TRUE(link.SendCommand("06 0"));
    ASSERT_TRUE(driver.WaitForWritten("\r"));
    // Wait until every wake-up was written, then let the device answer.
    ASSERT_TRUE(WaitUntil([&] { return !CommandPending().IsSet(); }));
    ASSERT_TRUE(WakeSent().Wait(kEventTimeoutMs));
    driver.Feed(">");
    ASSERT_TRUE(driver.WaitForWritten("06 0\r"));
    // One or two wake-ups may have gone out, depending on when the write thread took the first
    // command. So the test looks for the command texts instead of comparing the whole string.
    const std::string written = driver.Written();
    EXPECT_EQ(written.find("06 1"), std::string::npos) << written;
    // Nothing follows the command, so the single prompt sent it once.
    EXPECT_EQ(written.substr(written.find("06 0")), "06 0\r");
    EXPECT_TRUE(link.Close());
}

// The device has answered the wake-up of "06 1" when "06 0" comes; its purge swallows that
// prompt. "06 0" must still get a wake-up of its own and go out once, and a later stray prompt
// (a device restart) must not write anything unasked.
TEST_F(LinkTest, CommandWhosePurgeSwallowsThePreviousPromptIsStillSentOnce) {
    OpenAndForget();
    driver.promptOnWake = false;
    bool first = true;
    // Runs on the write thread after the first wake-up: the prompt is in the input, and "06 0"
    // arrives before that thread goes on.
    driver.AfterWrite([&](std::string_view bytes) {
        if (first && bytes == "\r") {
            first = false;
            driver.Feed(">");
            link.SendCommand("06 0");
            // Switched on only now: the first wake-up got its prompt from Feed, and the second is
            // answered by the device itself.
            driver.promptOnWake = true;
        }
    });
    ASSERT_TRUE(link.SendCommand("06 1"));
    ASSERT_TRUE(driver.WaitForWritten("06 0\r"));
    driver.AfterWrite(nullptr);
    // Two wake-ups and one text: the second CR belongs to "06 0", and "06 1" was replaced.
    EXPECT_EQ(driver.Written(), "\r\r06 0\r");

    driver.promptOnWake = false;
    driver.Feed(">");
    // The stray prompt must have been read before the next command, or that command's purge could
    // remove it untested.
    ASSERT_TRUE(driver.WaitForInputRead());
    driver.promptOnWake = true;
    SendAndWait("06 1");
    EXPECT_EQ(driver.Written(), "\r\r06 0\r\r06 1\r");
    EXPECT_TRUE(link.Close());
}

// Each command gets its own wake-up and prompt, and goes out exactly once.
TEST_F(LinkTest, CommandSentWhileAnotherIsOnTheWireFollowsItOnce) {
    OpenAndForget();
    bool first = true;
    // The hook fires with the text of "06 1" about to be written, so its prompt is already spent
    // and "06 0" needs one of its own.
    driver.OnWrite([&](std::string_view bytes) {
        if (first && bytes == "06 1\r") {
            first = false;
            link.SendCommand("06 0"); // arrives after the prompt of "06 1"
        }
    });
    ASSERT_TRUE(link.SendCommand("06 1"));
    ASSERT_TRUE(driver.WaitForWritten("06 0\r"));
    // A third command flushes out mistakes: a second copy of "06 0" would show up before "07 2".
    SendAndWait("07 2");
    driver.OnWrite(nullptr);
    const std::string written = driver.Written();
    EXPECT_EQ(written, "\r06 1\r\r06 0\r\r07 2\r");
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, TakeRepliesEmptiesTheQueueAndItsSignalsInOneStep) {
    OpenAndForget();
    driver.Feed("<05 3 4 +25.00 600 5 1;# -20 +60;");
    // WaitForReply takes the lines through TakeReplies, so both signals must be down afterwards
    // although both kinds of line were queued.
    ASSERT_TRUE(WaitForReply("# -20 +60"));
    EXPECT_FALSE(link.hReplyQueued.IsSet());
    EXPECT_FALSE(link.hProgramLineQueued.IsSet());
    EXPECT_EQ(TakeReplies(), (std::vector<std::string>{"<05 3 4 +25.00 600 5 1", "# -20 +60"}));
    driver.Feed("# -10 +50;");
    ASSERT_TRUE(link.hReplyQueued.Wait(kEventTimeoutMs));
    EXPECT_EQ(link.TakeReplies(), (std::vector<ReceivedLine>{{"# -10 +50", LineKind::Other}}));
    EXPECT_TRUE(link.Close());
}

// The callback runs on a thread of the link, hence the mutex around seen and the condition
// variable.
TEST_F(LinkTest, ReportCallbackRunsAfterEachFrameWithItsValuesStored) {
    std::mutex mutex;
    std::condition_variable called;
    std::vector<std::uint16_t> seen;
    link.SetReportCallback([&] {
        std::lock_guard lock(mutex);
        seen.push_back(link.GetValues().statusWord);
        called.notify_all();
    });
    OpenAndForget();
    driver.Feed("$ 1 0 +40.0 +21.0 +25.5 +39.8 0041;$ 0 1 +20.0 +21.0 +25.5 +19.8 0000;");
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(called.wait_for(lock, std::chrono::milliseconds(kEventTimeoutMs),
                                    [&] { return seen.size() >= 2; }));
        // Both frames come in one Feed. Had the callback run only after both, it would have seen
        // 0x0000 twice.
        EXPECT_EQ(seen, (std::vector<std::uint16_t>{0x0041, 0x0000}));
    }
    // Removed before the mutex, the condition variable and the vector it uses go out of scope.
    link.SetReportCallback(nullptr);
    const DeviceValues values = link.GetValues();
    // These are the second frame's values: mode 0, state 1, and "+19.8" as the fourth temperature.
    EXPECT_EQ(values.statusWord, 0x0000);
    EXPECT_EQ(values.mode, 0);
    EXPECT_TRUE(values.modeState);
    EXPECT_EQ(values.tMainText, "+19.8");
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, CommandLongerThanTheBufferIsRefusedWhole) {
    OpenAndForget();
    // One character over the limit. SendCommand only says no, while TakeCommand also tells why.
    const std::string tooLong(NXLInterface::kMaxCommandLength + 1, '1');
    EXPECT_FALSE(link.SendCommand(tooLong.c_str()));
    EXPECT_EQ(link.TakeCommand(tooLong), CommandRefusal::TooLong);
    EXPECT_FALSE(CommandPending().IsSet());
    // "08 " takes three characters, so the whole command is exactly kMaxCommandLength long and
    // must still pass.
    const std::string longest = "08 " + std::string(NXLInterface::kMaxCommandLength - 3, '9');
    SendAndWait(longest);
    EXPECT_EQ(driver.Written(), "\r" + longest + "\r");
    EXPECT_TRUE(link.Close());
}

// "06 0\r06 1" from the terminal would make the device run two commands.
TEST_F(LinkTest, CommandWithAControlByteIsRefusedWholeWithItsReason) {
    OpenAndForget();
    // The last entry gives its length, because a view made from a plain literal would end at the
    // NUL byte and hide it.
    for (const std::string_view command :
         {std::string_view("06 0\r06 1"), std::string_view("06 1\n"), std::string_view("\t07"),
          std::string_view("08 25\x7f"), std::string_view("06\0 1", 4)}) {
        EXPECT_EQ(link.TakeCommand(command), CommandRefusal::ControlCharacter) << command;
        EXPECT_FALSE(CommandPending().IsSet());
    }
    EXPECT_EQ(link.TakeCommand("08 25.5 °"), CommandRefusal::None) << "other bytes pass";
    ASSERT_TRUE(driver.WaitForWritten("08 25.5 °\r"));
    EXPECT_EQ(driver.Written(), "\r08 25.5 °\r");
    EXPECT_TRUE(link.Close());
    EXPECT_EQ(link.TakeCommand("06 1"), CommandRefusal::LinkClosed);
}

// A line tells whether it was framed before or after a command went out, so that only a reply
// framed after the write can be taken as that command's.
TEST_F(LinkTest, EachLineCarriesTheLastCommandWrittenBeforeIt) {
    OpenAndForget();
    driver.Feed("<08 +30.0;");
    ASSERT_TRUE(WaitForReply("<08 +30.0"));
    // The scripted reply is queued inside Write itself, so it can be read before the write thread
    // has returned from the call. The serial must already count by then.
    driver.SetReply("08 31.0", "<08 +31.0;");
    std::uint64_t serial = 0;
    ASSERT_EQ(link.TakeCommand("08 31.0", &serial), CommandRefusal::None);
    ASSERT_TRUE(WaitForReply("<08 +31.0"));
    driver.Feed("$ 0 1 +31.0 +22.3 +31.0 +24.9 0040;");
    ASSERT_TRUE(WaitForReply("$ 0 1 +31.0 +22.3 +31.0 +24.9 0040"));
    const std::vector<ReceivedLine> lines = TakeLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].afterSerial, 0u) << "framed before any command went out";
    EXPECT_EQ(lines[1].afterSerial, serial) << "the device answered during the write";
    EXPECT_EQ(lines[2].afterSerial, serial);
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, EmptyCommandIsAWakeUpAndALoneTerminator) {
    OpenAndForget();
    ASSERT_TRUE(link.SendCommand(""));
    // Waits for the number of writes, since the wake-up alone already puts a "\r" into the
    // records.
    ASSERT_TRUE(driver.WaitForCallCount("Write", 2));
    EXPECT_EQ(driver.Written(), "\r\r");
    EXPECT_TRUE(link.Close());
}

// Only the telemetry command itself switches: a program line such as "05 0 3 25.00 102 1 0"
// holds "02 1", and its reply would be dropped as outside braces.
TEST_F(LinkTest, OnlyTheTelemetryCommandSwitchesTheFraming) {
    // The cases cover leading blanks, a second "02 0" inside one command, and commands that hold
    // "02 0", "02 1" or similar digits further on. Those last ones must leave the flag as it was,
    // whichever way it stood.
    const struct {
        const char* command;
        bool before, after;
    } cases[] = {
        {"02 1 50", false, true},
        {"02 0", true, false},
        {"  02 1 10", false, true},
        {"02 1 02 0", false, true},
        {"06 1", true, true},
        {"xx 02 1 yy", false, false},
        {"05 0 3 25.00 102 1 0", false, false},
        {"05 0 3 25.00 102 0 0", true, true},
        {"14 -02 0", true, true},
    };
    OpenAndForget();
    for (const auto& c : cases) {
        link.telemetryStream = c.before;
        EXPECT_TRUE(link.SendCommand(c.command));
        // Checked right after SendCommand, without waiting for the write: the flag changes when
        // the command is taken.
        EXPECT_EQ(link.telemetryStream, c.after) << c.command;
    }
    EXPECT_TRUE(link.Close());
}

// A command taken while the cable is out would go out whenever the link opens again, maybe
// hours later: it is refused instead, and the caller knows.
TEST_F(LinkTest, CommandsAreRefusedWhileClosedAndNoneGoesOutAtTheNextOpen) {
    EXPECT_FALSE(link.SendCommand("06 1")) << "never opened";
    ASSERT_TRUE(link.Open());
    ASSERT_TRUE(link.Close());
    // Given a known value, so that a refused "02 1 10" would show if it switched the flag.
    link.telemetryStream = false;
    EXPECT_FALSE(link.SendCommand("02 1 10")) << "closed";
    EXPECT_FALSE(link.telemetryStream) << "a refused command changes nothing";
    EXPECT_FALSE(CommandPending().IsSet());
    OpenAndForget();
    SendAndWait("07");
    // Had a refused command been kept, its text would stand here as well.
    EXPECT_EQ(driver.Written(), "\r07\r");
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, FailingWritesAreRetriedAtThePollPaceNotInATightLoop) {
    // At a pace of 10 ms about ten attempts fit into the 100 ms below; the limit of 30 leaves room
    // for a busy machine.
    link.SetTiming(LinkTiming{200, 200, 10});
    OpenAndForget();
    driver.FailCall("Write");
    ASSERT_TRUE(link.SendCommand("06 1"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LT(driver.CallCount("Write"), 30); // a spinning thread makes thousands
    driver.ClearFailures();
    // The command was kept through the failures and goes out without being sent again.
    ASSERT_TRUE(driver.WaitForWritten("06 1\r"));
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, CloseSwitchesTelemetryOffFirstAndResetsTheSession) {
    ASSERT_TRUE(link.Open());
    link.StartSession();
    EXPECT_TRUE(link.IsSessionActive());
    driver.ClearRecords();
    // Set directly, as if the device were streaming, so the only bytes in the records come from
    // Close: a wake-up and "02 0".
    link.telemetryStream = true;
    EXPECT_TRUE(link.Close());
    EXPECT_EQ(driver.Written(), "\r02 0\r");
    EXPECT_EQ(driver.Calls().back(), "Close");
    EXPECT_FALSE(link.telemetryStream);
    EXPECT_EQ(link.GetIdentity(), "");
    EXPECT_FALSE(link.IsSessionActive());
    EXPECT_FALSE(link.IsOpened());

    // A second session gets new threads.
    driver.ClearRecords();
    ASSERT_TRUE(link.Open());
    // The identity was emptied by Close, so this one comes from a new query.
    EXPECT_EQ(link.GetIdentity(), "QM7350 FW 2.14 SN 004711");
    SendAndWait("06 1");
    EXPECT_TRUE(link.Close());
}

// A one-shot client leaves the device's telemetry as it found it, and a command still waiting
// for its prompt does not go out at the close either.
TEST_F(LinkTest, CloseCanLeaveTheTelemetrySwitchAlone) {
    link.SetTelemetryOffAtClose(false);
    OpenAndForget();
    driver.promptOnWake = false;
    ASSERT_TRUE(link.SendCommand("06 1"));
    ASSERT_TRUE(driver.WaitForWritten("\r"));
    // The device answers again, so a "02 0" or the waiting "06 1" would get its prompt during
    // Close and show in the records.
    driver.promptOnWake = true;
    EXPECT_TRUE(link.Close());
    EXPECT_EQ(driver.Written(), "\r");
    EXPECT_EQ(driver.Calls().back(), "Close");
    EXPECT_FALSE(link.IsOpened());
}

TEST_F(LinkTest, CloseOfANeverOpenedLinkSendsNothing) {
    EXPECT_TRUE(link.Close());
    // Without an open handle the driver is not even asked to close.
    EXPECT_TRUE(driver.Calls().empty());
    EXPECT_TRUE(driver.Written().empty());
}

TEST_F(LinkTest, CloseReportsAFailedDriverCloseAfterStoppingEverything) {
    ASSERT_TRUE(link.Open());
    // The failure stays switched on. The link must count as closed all the same and keep the
    // driver's status for the caller.
    driver.FailCall("Close");
    EXPECT_FALSE(link.Close());
    EXPECT_FALSE(link.IsOpened());
    EXPECT_EQ(link.GetLastStatus(), DRV_IO_ERROR);
}

// Both threads sleep until the driver tells of bytes or a command comes; nothing asks the
// driver in between.
TEST_F(LinkTest, AnIdleLinkLeavesTheDriverAlone) {
    OpenAndForget();
    SendAndWait("06 1");
    driver.Feed("# -10 +50;");
    ASSERT_TRUE(link.hLimits.Wait(kEventTimeoutMs));
    const int queries = driver.CallCount("GetStatus") + driver.CallCount("Read");
    // At the 2 ms pace a polling link would make some 25 queries in this time.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(driver.CallCount("GetStatus") + driver.CallCount("Read"), queries);
    // One command makes two writes, the wake-up and the text; the idle time added none.
    EXPECT_EQ(driver.CallCount("Write"), 2);
    driver.Feed("# -20 +60;");
    ASSERT_TRUE(WaitForReply("# -20 +60"));
    EXPECT_TRUE(link.Close());
}

// The owner learns of a failing driver from the link, so it needs no timer to find a pulled
// cable; the retries at the poll pace are not told again.
TEST_F(LinkTest, ADriverThatStartsFailingIsReportedOncePerFailure) {
    std::atomic<int> reports{0};
    link.SetReportCallback([&] { ++reports; });
    OpenAndForget();
    for (int failure = 1; failure <= 2; ++failure) {
        driver.FailCall("GetStatus");
        // The prompt only serves to wake the reading thread, which then meets the failing
        // GetStatus.
        driver.Feed(">");
        const int calls = driver.CallCount("GetStatus");
        // Five more calls mean that retries have taken place, and still the number of reports
        // equals the number of failures so far.
        ASSERT_TRUE(driver.WaitForCallCount("GetStatus", calls + 5));
        EXPECT_EQ(reports, failure);
        EXPECT_NE(link.GetLastStatus(), DRV_OK);
        driver.ClearFailures();
        // Once the input has been read, the link has seen the driver work again, so the next round
        // counts as a new failure.
        ASSERT_TRUE(driver.WaitForInputRead());
    }
    link.SetReportCallback(nullptr);
    EXPECT_TRUE(link.Close());
}

// A driver that cannot tell of received bytes is asked at the poll pace instead.
TEST_F(LinkTest, ADriverWithoutNotificationsIsPolled) {
    // Unlike the calls in the failed Open test, this one may fail and the link still opens. The
    // fake keeps no event then, so Feed and replies wake nobody.
    driver.FailCall("SetEventNotification");
    ASSERT_TRUE(link.Open());
    EXPECT_EQ(link.GetIdentity(), "QM7350 FW 2.14 SN 004711");
    driver.SetReply("14", "<14 -20 +60;");
    SendAndWait("14");
    ASSERT_TRUE(link.hLimits.Wait(kEventTimeoutMs));
    EXPECT_FLOAT_EQ(link.GetMaxLimit(), 60.0f);
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, ReadThatReturnsNothingDoesNotBlockClose) {
    OpenAndForget();
    // GetStatus goes on reporting ten bytes while each Read returns none, so a loop that waits for
    // the count to reach zero would not end.
    driver.SetPhantomBytes(10);
    // After three empty reads the reading thread is surely in that state when Close has to stop
    // it.
    ASSERT_TRUE(driver.WaitForCallCount("Read", 3));
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, FirstRegulationReplyAfterOpenIsTheStatusReport) {
    driver.SetReply("06", "<06 1 1 +40.0 +21.0 +25.5 +39.8 0040;");
    OpenAndForget();
    SendAndWait("06");
    ASSERT_TRUE(link.hStatusRemote.Wait(kEventTimeoutMs));
    ASSERT_TRUE(link.hRegulationReply.Wait(kEventTimeoutMs));
    // Read from "1 1 +40.0 +21.0 +25.5 +39.8 0040": mode, state, set point, two more temperatures,
    // main temperature, then the status word in hex.
    EXPECT_EQ(link.GetMode(), 1);
    EXPECT_TRUE(link.GetModeState());
    EXPECT_DOUBLE_EQ(link.GetSetPoint(), 40.0);
    EXPECT_DOUBLE_EQ(link.GetTMain(), 39.8);
    EXPECT_EQ(link.GetStatusWord(), 0x0040);
    EXPECT_FALSE(link.IsLocalControl());

    // Later "<06" replies only raise hRegulationReply.
    link.hRegulationReply.Reset();
    link.hStatusRemote.Reset();
    // Every value that could tell is different: taken as a status report, this reply would make
    // the set point 10.0 and its word 0000 would raise hStatusLocal.
    driver.SetReply("06 0", "<06 0 0 +10.0 +21.0 +25.5 +39.8 0000;");
    SendAndWait("06 0");
    ASSERT_TRUE(link.hRegulationReply.Wait(kEventTimeoutMs));
    EXPECT_FALSE(link.hStatusLocal.IsSet());
    EXPECT_DOUBLE_EQ(link.GetSetPoint(), 40.0);
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, NotificationsUpdateTheDeviceValues) {
    OpenAndForget();
    driver.Feed("$ 1 0 +40.0 +21.0 +25.5 +39.8 0000;@ 3 04 +25.0 00600 05 001;# -20 +60;");
    ASSERT_TRUE(link.hStatusLocal.Wait(kEventTimeoutMs));
    ASSERT_TRUE(link.hProgramState.Wait(kEventTimeoutMs));
    ASSERT_TRUE(link.hLimits.Wait(kEventTimeoutMs));
    ASSERT_TRUE(WaitForReply("# -20 +60")); // queued after the signal
    // The status word 0000 means local control here; 0040 in the test above meant remote.
    EXPECT_TRUE(link.IsLocalControl());
    EXPECT_EQ(link.GetMode(), 1);
    EXPECT_DOUBLE_EQ(link.GetTAmbient(), 21.0);
    EXPECT_EQ(link.GetTAmbientText(), "+21.0");
    EXPECT_EQ(link.GetProgNum(), 3);
    EXPECT_EQ(link.GetLineNum(), 4);
    EXPECT_EQ(link.GetLineTime(), 600);
    EXPECT_FLOAT_EQ(link.GetMinLimit(), -20.0f);
    EXPECT_FLOAT_EQ(link.GetMaxLimit(), 60.0f);
    EXPECT_EQ(TakeReplies(), (std::vector<std::string>{"$ 1 0 +40.0 +21.0 +25.5 +39.8 0000",
                                                       "@ 3 04 +25.0 00600 05 001", "# -20 +60"}));
    EXPECT_FALSE(link.hReplyQueued.IsSet()); // taken with the lines
    EXPECT_FALSE(link.hProgramLineQueued.IsSet());
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, TelemetrySwitchReplySetsExactlyOneSignal) {
    // The period is read as a decimal number, "050" as 50. A reply without one gives 255.
    const struct {
        const char* reply;
        bool off;
        std::uint8_t period;
    } cases[] = {{"<02 01 050;", false, 50}, {"<02 00 010;", true, 10}, {"<02 01;", false, 255}};
    OpenAndForget();
    for (const auto& c : cases) {
        link.hTelemetryOff.Reset();
        link.hTelemetryOn.Reset();
        driver.Feed(c.reply);
        ASSERT_TRUE(WaitAny({&link.hTelemetryOff, &link.hTelemetryOn}, kEventTimeoutMs));
        // The line is queued after the signal, so once it is here the reply has been handled and a
        // wrong second signal would be visible.
        ASSERT_TRUE(WaitForReply(RemoveSemicolon(c.reply)));
        EXPECT_EQ(link.hTelemetryOff.IsSet(), c.off) << c.reply;
        EXPECT_EQ(link.hTelemetryOn.IsSet(), !c.off) << c.reply;
        EXPECT_EQ(link.GetTelemetryPeriod(), c.period) << c.reply;
    }
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, ErrorReplyFillsCodeAndTextUntilCleared) {
    OpenAndForget();
    driver.Feed("<ERROR-09;");
    ASSERT_TRUE(link.hErrorReply.Wait(kEventTimeoutMs));
    EXPECT_EQ(link.GetErrorCode(), 0x09);
    // The two digits are hex and each set bit adds a text, bit 0 being message 28: 09 is bits 0
    // and 3, so 28 and 31.
    EXPECT_EQ(link.GetErrorText(), "M28 ;M31 ;");
    link.ClearError();
    EXPECT_EQ(link.GetErrorCode(), 0);
    EXPECT_EQ(link.GetErrorText(), "");
    EXPECT_FALSE(link.hErrorReply.IsSet());

    // A code of 00 has no bits set and so no text, but the reply still raises its signal.
    driver.Feed("<ERROR-00;");
    ASSERT_TRUE(link.hErrorReply.Wait(kEventTimeoutMs));
    EXPECT_EQ(link.GetErrorCode(), 0);
    EXPECT_EQ(link.GetErrorText(), "");
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, ProgramLineRepliesAreQueuedAndSignalled) {
    driver.SetReply("05 3 4", "<05 3 4 +25.00 600 5 1;");
    OpenAndForget();
    ASSERT_TRUE(link.ReadProgramLine(3, 4));
    ASSERT_TRUE(link.hProgramLineReply.Wait(kEventTimeoutMs));
    EXPECT_TRUE(link.hProgramLineQueued.IsSet());
    EXPECT_EQ(TakeReplies(), std::vector<std::string>{"<05 3 4 +25.00 600 5 1"});
    // The temperature goes out with two decimals, 25.5 as "25.50".
    ASSERT_TRUE(link.WriteProgramLine(3, 4, 25.5, 600, 5, 1));
    EXPECT_TRUE(driver.WaitForWritten("05 3 4 25.50 600 5 1\r"));
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, TelemetryLinesUpdateTheRecordAndTheTimeOrigin) {
    EXPECT_EQ(link.GetTimeOrigin(), NXLInterface::kNoTimeOrigin);
    // ParseTelemetry is called directly, so no open link or thread is needed.
    EXPECT_TRUE(link.ParseTelemetry("{ 1200 22.5 31.0 25.0 }"));
    EXPECT_EQ(link.GetTimeOrigin(), 1200u);
    EXPECT_TRUE(link.ParseTelemetry("{ 1300 22.0 30.0 26.0 }"));
    // The origin stays at the first time while the record moves on to 1300.
    EXPECT_EQ(link.GetTimeOrigin(), 1200u);
    EXPECT_EQ(link.GetTelemetry().deviceTime, 1300);
    EXPECT_DOUBLE_EQ(link.GetTMain(), 26.0);
    EXPECT_DOUBLE_EQ(link.GetTHeatsink(), 30.0);

    // Master mode reads pairs after the time: 1.0 with 20.0, 2.0 with 30.0 and 3.0 with 27.0. So
    // 20.0 is the ambient temperature and 3.0 is rMain.
    link.SetMasterMode(true);
    EXPECT_TRUE(link.ParseTelemetry("{ 1400 1.0 20.0 2.0 30.0 3.0 27.0 }"));
    EXPECT_DOUBLE_EQ(link.GetTelemetry().rMain, 3.0);
    EXPECT_DOUBLE_EQ(link.GetTAmbient(), 20.0);

    EXPECT_TRUE(link.ParseTelemetry("{ xx 1.0 }"));
    // A time that is not a number still parses and leaves an origin of 0.
    EXPECT_EQ(link.GetTimeOrigin(), 0u);
}

// The kind is fixed when the line is framed: the notification after the telemetry line ends
// telemetry framing before anyone takes the lines.
TEST_F(LinkTest, EachLineKeepsTheKindItWasFramedWith) {
    OpenAndForget();
    // The '{' line is framed while this is on; the '$' report then ends it, which lets the "<05"
    // reply after it through.
    link.telemetryStream = true;
    driver.Feed("{ 1200 22.5 31.0 25.0 }$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;"
                "<05 3 4 +25.00 600 5 1;@ 3 04 +25.0 00600 05 001;<ERROR-08;");
    ASSERT_TRUE(WaitForReply("<ERROR-08"));
    EXPECT_FALSE(link.telemetryStream);
    EXPECT_EQ(TakeLines(), (std::vector<ReceivedLine>{
                               {"{ 1200 22.5 31.0 25.0 }", LineKind::Telemetry},
                               {"$ 0 1 +25.0 +22.3 +31.0 +24.9 0040", LineKind::Other},
                               {"<05 3 4 +25.00 600 5 1", LineKind::ProgramLineReply},
                               {"@ 3 04 +25.0 00600 05 001", LineKind::Other},
                               {"<ERROR-08", LineKind::ErrorReply},
                           }));
    EXPECT_TRUE(link.Close());
}

// The transmit overflow comes while the device streams, and a terminal command may be refused
// meanwhile: both are told, while the other replies are dropped as before.
TEST_F(LinkTest, ErrorRepliesAreReadWhileTelemetryStreams) {
    OpenAndForget();
    link.telemetryStream = true;
    driver.Feed("{ 1200 22.5 31.0 25.0 }<06 1;<ERR");
    ASSERT_TRUE(WaitForReply("{ 1200 22.5 31.0 25.0 }"));
    // The "<ERR" must have been read before the rest is fed, or both parts could arrive in one
    // read and the cut would not be tested.
    ASSERT_TRUE(driver.WaitForInputRead());
    driver.Feed("OR-80;{ 1201 22.5 31.0 25.0 }");
    ASSERT_TRUE(link.hErrorReply.Wait(kEventTimeoutMs));
    ASSERT_TRUE(WaitForReply("{ 1201 22.5 31.0 25.0 }"));
    EXPECT_EQ(link.GetErrorCode(), 0x80);
    // 80 in hex is bit 7, and 28 + 7 gives message 35.
    EXPECT_EQ(link.GetErrorText(), "M35 ;");
    EXPECT_TRUE(link.telemetryStream);
    EXPECT_EQ(TakeLines(), (std::vector<ReceivedLine>{
                               {"{ 1200 22.5 31.0 25.0 }", LineKind::Telemetry},
                               {"<ERROR-80", LineKind::ErrorReply},
                               {"{ 1201 22.5 31.0 25.0 }", LineKind::Telemetry},
                           }));
    // "<06 1;" was dropped inside the stream, so its signal must not appear either.
    EXPECT_FALSE(link.hRegulationReply.IsSet());
    EXPECT_TRUE(link.Close());
}

// A status report run into the next frame, or with a broken fixed field, would set every
// value from the wrong characters; a sensor fault's text in a temperature is legal.
TEST_F(LinkTest, StatusReportWithBrokenFieldsIsNotTaken) {
    OpenAndForget();
    // A good report first, so the values have a known state that a broken one could spoil.
    driver.Feed("$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;");
    ASSERT_TRUE(link.hStatusRemote.Wait(kEventTimeoutMs));
    ASSERT_TRUE(WaitForReply("$ 0 1 +25.0 +22.3 +31.0 +24.9 0040"));
    received.clear();
    link.hStatusRemote.Reset();
    // In order: a report run into the next reply, a mode and a state that are no digits, a status
    // word with a 'G' in it, and one with three digits instead of four.
    const char* broken[] = {
        "$ 0 1 +25.0 +2<05 3 4 +25.00 600 5 1;", "$ x 1 +25.0 +22.3 +31.0 +24.9 0000;",
        "$ 0 - +25.0 +22.3 +31.0 +24.9 0000;",   "$ 1 0 +25.0 +22.3 +31.0 +24.9 00G0;",
        "$ 1 0 +25.0 +22.3 +31.0 +24.9 000;",
    };
    for (const char* frame : broken) {
        driver.Feed(frame);
        // A broken report is still queued as a line, and its arrival shows that the link is done
        // with it.
        ASSERT_TRUE(WaitForReply(RemoveSemicolon(frame))) << frame;
    }
    const DeviceValues values = link.GetValues();
    EXPECT_EQ(values.statusWord, 0x0040);
    EXPECT_DOUBLE_EQ(values.tMain, 24.9);
    EXPECT_TRUE(values.modeState);
    // Four of the frames carry a word that would mean local control if it were taken, so this
    // signal would give them away.
    EXPECT_FALSE(link.hStatusLocal.IsSet());
    EXPECT_FALSE(link.hStatusRemote.IsSet());
    for (const ReceivedLine& line : TakeLines()) {
        EXPECT_EQ(line.kind, LineKind::Other) << line.text;
    }

    // The fault texts fill their columns, "ERR1" with a blank after it, so the fields behind them
    // stay in place.
    driver.Feed("$ 1 0 ----- ERR1  +31.0 +24.9 0001;");
    ASSERT_TRUE(link.hStatusLocal.Wait(kEventTimeoutMs));
    EXPECT_EQ(link.GetStatusWord(), 0x0001);
    EXPECT_EQ(link.GetSetPointText(), "-----");
    EXPECT_TRUE(link.Close());
}

TEST_F(LinkTest, IdentityReplyWithoutItsTagGivesNoIdentity) {
    // An error reply stands where "<03 " should be, and its text must not pass for an identity.
    driver.SetReply("03", "03 <ERROR-08;\r\n");
    ASSERT_TRUE(link.Open());
    EXPECT_EQ(link.GetIdentity(), "");
    EXPECT_TRUE(link.Close());
}

// Records, on the write thread, what had gone out when the link reported a command written.
class WriteCallbackTest : public LinkTest {
protected:
    WriteCallbackTest() {
        // The callback can ask the driver for its records because the link calls it after Write
        // has returned and released the driver's mutex.
        link.SetWriteCallback([this](std::uint64_t serial) {
            std::lock_guard lock(mutex);
            reports.push_back({serial, driver.Written()});
            reported.notify_all();
        });
    }
    // The members below are destroyed before the link in the base class, so the callback that uses
    // them has to go first.
    ~WriteCallbackTest() override { link.SetWriteCallback(nullptr); }

    struct Report {
        std::uint64_t serial;
        std::string writtenSoFar;
        // Lets EXPECT_EQ compare whole vectors of reports.
        bool operator==(const Report&) const = default;
    };
    bool WaitForReports(std::size_t count) {
        std::unique_lock lock(mutex);
        return reported.wait_for(lock, std::chrono::milliseconds(kEventTimeoutMs),
                                 [&] { return reports.size() >= count; });
    }
    std::vector<Report> Reports() {
        std::lock_guard lock(mutex);
        return reports;
    }

    std::mutex mutex;
    std::condition_variable reported;
    std::vector<Report> reports;
};

TEST_F(WriteCallbackTest, EachWrittenCommandIsReportedOnceWithItsSerial) {
    OpenAndForget();
    std::uint64_t first = 0, second = 0;
    ASSERT_TRUE(link.SendCommand("06 1", 1, &first));
    // Waits for the report before sending "07", which could otherwise replace "06 1" before its
    // prompt.
    ASSERT_TRUE(WaitForReports(1));
    ASSERT_TRUE(link.SendCommand("07", 1, &second));
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(Reports(), (std::vector<Report>{{1, "\r06 1\r"}, {2, "\r06 1\r\r07\r"}}));

    // A command replaced before its prompt is never reported; its successor is, once.
    driver.promptOnWake = false;
    std::uint64_t replaced = 0, replacing = 0;
    ASSERT_TRUE(link.SendCommand("06 0", 1, &replaced));
    ASSERT_TRUE(link.SendCommand("14", 1, &replacing));
    // A replaced command has used up its serial too, so the numbers reported can have gaps.
    EXPECT_EQ(replacing, replaced + 1);
    ASSERT_TRUE(WaitUntil([&] { return !CommandPending().IsSet(); }));
    ASSERT_TRUE(WakeSent().Wait(kEventTimeoutMs));
    driver.Feed(">");
    ASSERT_TRUE(WaitForReports(3));
    EXPECT_TRUE(link.Close()); // writes "02 0" once its prompt comes, and reports it
    const std::vector<Report> reports = Reports();
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports[2].serial, replacing);
    // Only the end is compared, since the number of wake-ups before it depends on timing.
    EXPECT_TRUE(reports[2].writtenSoFar.ends_with("14\r")) << reports[2].writtenSoFar;
    EXPECT_EQ(reports.size(), 3u) << "a silent device got no prompt for the close's 02 0";
}

TEST_F(WriteCallbackTest, WithdrawnCommandNeverGoesOutEvenWhenItsPromptComes) {
    OpenAndForget();
    driver.promptOnWake = false;
    std::uint64_t serial = 0;
    ASSERT_TRUE(link.SendCommand("06 1", 1, &serial));
    // The wake-up has gone out and its prompt is still to come, the latest moment before the text
    // itself is on its way.
    ASSERT_TRUE(WakeSent().Wait(kEventTimeoutMs));
    EXPECT_TRUE(link.WithdrawCommand(serial));
    EXPECT_FALSE(link.WithdrawCommand(serial)) << "only once";
    // Taken before the prompt is fed. The signal is set and taken back quickly, so IsSet alone
    // could not tell "not yet" from "already over".
    const unsigned long prompts = PromptSeen().SetCount();
    driver.Feed(">");
    // The write thread has handled the prompt once it took it back.
    ASSERT_TRUE(
        WaitUntil([&] { return PromptSeen().SetCount() > prompts && !PromptSeen().IsSet(); }));
    EXPECT_EQ(driver.Written(), "\r");
    EXPECT_TRUE(Reports().empty());

    driver.promptOnWake = true;
    SendAndWait("07");
    // The first CR is the withdrawn command's wake-up; the old prompt did not let any text out.
    EXPECT_EQ(driver.Written(), "\r\r07\r");
    EXPECT_TRUE(link.Close());
}

// Withdrawn while its wake-up fails: the wake-up is not tried again.
TEST_F(WriteCallbackTest, CommandWithdrawnBeforeItsWakeUpWentOutSendsNothing) {
    OpenAndForget();
    std::uint64_t serial = 0;
    bool withdrawn = false;
    // Just the first write fails, which is the wake-up of "06 1".
    driver.FailCall("Write", 1);
    // Runs on the write thread ahead of the failing write, so the command is gone when the link
    // has to decide about another try.
    driver.OnWrite([&](std::string_view) {
        if (!withdrawn) {
            withdrawn = link.WithdrawCommand(serial);
        }
    });
    ASSERT_TRUE(link.SendCommand("06 1", 1, &serial));
    ASSERT_TRUE(driver.WaitForCallCount("Write", 1));
    ASSERT_TRUE(WaitUntil([&] { return !CommandPending().IsSet(); }));
    SendAndWait("07");
    driver.OnWrite(nullptr);
    EXPECT_TRUE(withdrawn);
    EXPECT_EQ(driver.Written(), "\r07\r");
    EXPECT_EQ(driver.CallCount("Write"), 3) << "the failed wake-up, then 07's two writes";
    EXPECT_TRUE(link.Close());
}

TEST_F(WriteCallbackTest, CommandOnTheWireWrittenOrReplacedCannotBeWithdrawn) {
    OpenAndForget();
    std::uint64_t onTheWire = 0;
    // Starts as true, so the test also fails if the hook did not run.
    bool withdrawnOnTheWire = true;
    driver.OnWrite([&](std::string_view bytes) {
        // The text is about to be written and the driver has not recorded it yet; even so it is
        // too late to withdraw.
        if (bytes == "06 1\r") {
            withdrawnOnTheWire = link.WithdrawCommand(onTheWire);
        }
    });
    ASSERT_TRUE(link.SendCommand("06 1", 1, &onTheWire));
    ASSERT_TRUE(WaitForReports(1));
    driver.OnWrite(nullptr);
    EXPECT_FALSE(withdrawnOnTheWire);
    EXPECT_FALSE(link.WithdrawCommand(onTheWire)) << "written";

    driver.promptOnWake = false;
    std::uint64_t older = 0, newer = 0;
    ASSERT_TRUE(link.SendCommand("06 0", 1, &older));
    ASSERT_TRUE(link.SendCommand("07", 1, &newer));
    EXPECT_FALSE(link.WithdrawCommand(older)) << "replaced";
    // A serial that no command has received must not withdraw the one that is waiting.
    EXPECT_FALSE(link.WithdrawCommand(newer + 1)) << "not given yet";
    ASSERT_TRUE(WaitUntil([&] { return !CommandPending().IsSet(); }));
    ASSERT_TRUE(WakeSent().Wait(kEventTimeoutMs));
    driver.Feed(">");
    // "07" still goes out, so the refused withdrawals did it no harm.
    ASSERT_TRUE(driver.WaitForWritten("07\r"));
    EXPECT_TRUE(link.Close());
}

// Open blocks in the identity query while the device stays silent; a cancel from another
// thread ends it at once. The window is long enough that a missed cancel fails the test.
TEST_F(LinkTest, CancelOpenEndsTheIdentityQueryAndClosesTheDevice) {
    link.SetTiming(LinkTiming{60000, 200, 2});
    driver.promptOnWake = false;
    // Starts as true, so a false below can come only from Open's result.
    std::atomic<bool> opened{true};
    std::thread worker([&] { opened = link.Open(); });
    // The wake-up byte shows that Open has reached the identity query, so the cancel hits it while
    // it waits.
    ASSERT_TRUE(driver.WaitForWritten("\r"));
    link.CancelOpen();
    worker.join();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(link.IsOpened());
    EXPECT_EQ(link.GetLastStatus(), DRV_CANCELLED);
    EXPECT_EQ(driver.Calls().back(), "Close");
    EXPECT_FALSE(link.SendCommand("06 1"));

    // The cancel was used up by its Open: the next one is not touched.
    driver.promptOnWake = true;
    link.SetTiming(LinkTiming{200, 200, 2});
    ASSERT_TRUE(link.Open());
    EXPECT_EQ(link.GetIdentity(), "QM7350 FW 2.14 SN 004711");
    EXPECT_TRUE(link.Close());
}

// The owner may cancel before its worker got to the Open it queued: that Open still gives up,
// and a Close clears a cancel that came too late for its Open.
TEST_F(LinkTest, ACancelBeforeOpenStartsCancelsItAndCloseClearsALateOne) {
    link.SetTiming(LinkTiming{60000, 200, 2});
    driver.promptOnWake = false;
    link.CancelOpen();
    // With the 60-second window and a silent device, an Open that missed the earlier cancel would
    // hang here for a minute.
    EXPECT_FALSE(link.Open());
    EXPECT_EQ(link.GetLastStatus(), DRV_CANCELLED);

    driver.promptOnWake = true;
    link.SetTiming(LinkTiming{200, 200, 2});
    ASSERT_TRUE(link.Open());
    link.CancelOpen(); // too late for that Open
    EXPECT_TRUE(link.Close());
    // Without a Close in between, the late cancel would still be standing and end this Open.
    EXPECT_TRUE(link.Open());
    EXPECT_TRUE(link.Close());
}

// Open and Close run on a worker thread while the owner's thread reads the link's state.
TEST_F(LinkTest, StateReadsDuringOpenAndCloseOnAWorkerThreadAreRaceFree) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) {
            if (link.Open()) {
                link.StartSession();
                // Called on the worker too, so that its use of the driver also overlaps with the
                // reads below.
                link.CheckConnection();
            }
            link.Close();
        }
        done = true;
    });
    while (!done) {
        // The results depend on timing and cannot be checked, so they are thrown away; the
        // overlapping calls are what is tested.
        static_cast<void>(link.GetIdentity());
        static_cast<void>(link.IsOpened());
        static_cast<void>(link.IsSessionActive());
        std::this_thread::yield();
    }
    worker.join();
    // After the join the last Close is complete and the state is certain again.
    EXPECT_FALSE(link.IsOpened());
    EXPECT_EQ(link.GetIdentity(), "");
}

class ExchangeLogTest : public LinkTest {
protected:
    // A '-' as time separator shows that the log takes it from the environment: times look like
    // 12-34-56.789.
    ExchangeLogTest() : LinkTest('-') {}
};

TEST_F(ExchangeLogTest, BothThreadsWriteTimeStampedEntries) {
    test::TempDir dir;
    const auto file = dir / "Log" / "qm7350.log";
    link.SetLogFileName(file.string());
    link.CreateExchangeLog();
    // With logging off, CreateExchangeLog creates nothing even though a file name is set.
    EXPECT_EQ(link.GetExchangeLog(), nullptr); // logging is off
    OpenAndForget();

    link.SetLogDevice(true);
    link.CreateExchangeLog();
    ASSERT_NE(link.GetExchangeLog(), nullptr);
    SendAndWait("06 1");
    // One entry at a time, so the two threads' entries come in a known order.
    const auto logged = [&](const char* text) {
        return WaitUntil([&] { return test::ReadFile(file).find(text) != std::string::npos; });
    };
    ASSERT_TRUE(logged("(06 1)"));
    driver.Feed("<ERROR-08;");
    ASSERT_TRUE(logged("(<ERROR-08)"));
    link.telemetryStream = true;
    driver.Feed("{ 1200 22.5 31.0 25.0 }");
    ASSERT_TRUE(logged("({ 1200 22.5 31.0 25.0 })"));
    // Switched off before Close, whose "02 0" would otherwise add an entry that the pattern below
    // does not allow.
    link.SetLogDevice(false);
    EXPECT_TRUE(link.Close());

    const std::regex expected(
        "\\d\\d-\\d\\d-\\d\\d\\.\\d{3}\t\\[INTERFACE\\\\NXLWrite line 34\\]  \\(06 1\\)\r\n"
        "\\d\\d-\\d\\d-\\d\\d\\.\\d{3}\t\\[INTERFACE\\\\NXLRead line 180\\]  \\(<ERROR-08\\)\r\n"
        "\\d\\d-\\d\\d-\\d\\d\\.\\d{3}\t\\[INTERFACE\\\\NXLRead line 180\\]  "
        "\\(\\{ 1200 22\\.5 31\\.0 25\\.0 \\}\\)\r\n");
    const std::string content = test::ReadFile(file);
    // regex_match has to cover the whole file, so an extra or missing entry fails the test.
    EXPECT_TRUE(std::regex_match(content, expected)) << content;
}

// A quick device answers before the write thread is back from the write: the command still
// stands before its reply in the log, which a replay of the log relies on.
TEST_F(ExchangeLogTest, ACommandStandsBeforeTheReplyThatCameDuringItsWrite) {
    test::TempDir dir;
    const auto file = dir / "qm7350.log";
    link.SetLogFileName(file.string());
    link.SetLogDevice(true);
    link.CreateExchangeLog();
    OpenAndForget();
    // The write returns only once the reply is in the log.
    driver.AfterWrite([&](std::string_view bytes) {
        // Only the write of the text is held up; the wake-up has to return normally so that its
        // prompt can be handled.
        if (bytes == "06 1\r") {
            driver.Feed("<06 0 1 +25.0 +22.3 +31.0 +24.9 0040;");
            // The write thread stays here until the other thread has logged the reply. An entry
            // made after the write would therefore stand behind it.
            WaitUntil([&] { return test::ReadFile(file).find("(<06 0 1") != std::string::npos; });
        }
    });
    SendAndWait("06 1");
    ASSERT_TRUE(WaitForReply("<06 0 1 +25.0 +22.3 +31.0 +24.9 0040"));
    EXPECT_TRUE(link.Close());
    const std::string content = test::ReadFile(file);
    const std::size_t command = content.find("(06 1)");
    const std::size_t reply = content.find("(<06 0 1");
    ASSERT_NE(command, std::string::npos) << content;
    ASSERT_NE(reply, std::string::npos) << content;
    // Positions in the file stand for the order of the entries.
    EXPECT_LT(command, reply) << content;
}

TEST_F(ExchangeLogTest, DroppedStatusReportsAndErrorsWhileStreamingAreLogged) {
    test::TempDir dir;
    const auto file = dir / "qm7350.log";
    link.SetLogFileName(file.string());
    link.SetLogDevice(true);
    link.CreateExchangeLog();
    OpenAndForget();
    // The 'x' makes the mode unreadable, so this is the first dropped report. Its line is queued
    // like any other.
    driver.Feed("$ x 1 +25.0 +22.3 +31.0 +24.9 0000;");
    ASSERT_TRUE(WaitForReply("$ x 1 +25.0 +22.3 +31.0 +24.9 0000"));
    link.telemetryStream = true;
    // The error reply is logged as usual, while the '$' report runs into "<06" and becomes the
    // second dropped one.
    driver.Feed("{ 1200 22.5 31.0 25.0 }<ERROR-80;$ 0 1 +25.0 +2<06;");
    // Each entry is written after its line was queued.
    ASSERT_TRUE(
        WaitUntil([&] { return test::ReadFile(file).find("2 so far") != std::string::npos; }));
    // As in the first log test, this keeps what Close sends out of the file.
    link.SetLogDevice(false);
    EXPECT_TRUE(link.Close());

    const std::string entry =
        "\\d\\d-\\d\\d-\\d\\d\\.\\d{3}\t\\[INTERFACE\\\\NXLRead line 180\\]  ";
    // Four entries are expected: a dropped report, the telemetry line, the error reply and another
    // dropped report. The counter goes from 1 to 2 and is not disturbed by the lines between.
    const std::regex expected(
        entry +
        "\\(\\$ x 1 \\+25\\.0 \\+22\\.3 \\+31\\.0 \\+24\\.9 0000\\) dropped: "
        "unreadable status fields, 1 so far\r\n" +
        entry + "\\(\\{ 1200 22\\.5 31\\.0 25\\.0 \\}\\)\r\n" + entry + "\\(<ERROR-80\\)\r\n" +
        entry + "\\(\\$ 0 1 \\+25\\.0 \\+2<06\\) dropped: unreadable status fields, 2 so far\r\n");
    const std::string content = test::ReadFile(file);
    EXPECT_TRUE(std::regex_match(content, expected)) << content;
}

} // namespace
} // namespace qm
