// SPDX-License-Identifier: GPL-3.0-or-later
// qm7350-sim --replay: a log that the link wrote is served again on a pseudo-terminal and the
// link, through the serial backend, gets the same answers.
#include "ExchangeLog.h"
#include "FakeEnvironment.h"
#include "LogLines.h"
#include "NXLInterface.h"
#include "ReplayDevice.h"
#include "ReplayScript.h"
#include "SerialDriver.h"
#include "SimDriver.h"
#include "SimProcess.h"
#include "TempDir.h"
#include "Thermostat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace qm::sim {
namespace {

using qm::test::ReadFile;
using qm::test::TempDir;
using qm::test::WriteFile;
using test::kGenerousMs;
using test::RawClient;
using test::received;
using test::SimProcess;
using test::written;

// A command of the session and the signal its answer raises.
struct Request {
    const char* command;
    // A pointer to member, so the table can name the event before any link exists; runSession
    // applies it to its own link.
    Event NXLInterface::*answer;
};

// The order matters for comparing logs, since expectSameAnswers matches steps by position. Several
// requests share an event: hRegulationReply serves "06", "06 1" and "06 0".
const std::vector<Request> kSession = {
    {"06", &NXLInterface::hRegulationReply},
    {"07", &NXLInterface::hProgramState},
    {"14", &NXLInterface::hLimits},
    {"02", &NXLInterface::hTelemetryOff},
    {"14 -50 60", &NXLInterface::hLimits},
    {"06 1", &NXLInterface::hRegulationReply},
    {"05 0 1", &NXLInterface::hProgramLineReply},
    {"06 0", &NXLInterface::hRegulationReply},
};

// Opens a session with the exchange log on, runs the requests one after another, each once
// the answer before it has come, and closes.
void runSession(Driver& driver, const std::string& logFile, std::string* identity) {
    // Declared before the link that is given it, so it is destroyed after the link.
    qm::test::FakeEnvironment environment;
    NXLInterface link(driver, environment);
    // The log is set up before Open, so that the requests below are recorded from the first one
    // on.
    link.SetLogFileName(logFile);
    link.SetLogDevice(true);
    link.CreateExchangeLog();
    // A failed ASSERT leaves only this function; the caller goes on and meets the failure in its
    // own checks.
    ASSERT_TRUE(link.Open());
    *identity = link.GetIdentity();
    link.StartSession();
    for (const Request& request : kSession) {
        Event& answer = link.*request.answer;
        // Must come before the send: an event still set by an earlier "14" would end the wait at
        // once, and a reset after the send could wipe out an answer that had already come.
        answer.Reset();
        ASSERT_TRUE(link.SendCommand(request.command)) << request.command;
        ASSERT_TRUE(answer.Wait(kGenerousMs)) << request.command;
    }
    // These values come from the answer to "14 -50 60", so they also show that the link parsed a
    // replayed answer, not just received it.
    EXPECT_FLOAT_EQ(link.GetMinLimit(), -50.0f);
    EXPECT_FLOAT_EQ(link.GetMaxLimit(), 60.0f);
    link.Close();
}

// The session against the virtual thermostat in process, with the exchange log on.
std::string recordSession(const TempDir& folder) {
    const std::string recording = (folder / "recorded.log").string();
    Thermostat model;
    // Nothing here advances this clock, so the answers must come without device time passing.
    ManualClock clock;
    SimDriver driver(model, clock);
    std::string identity;
    runSession(driver, recording, &identity);
    EXPECT_EQ(identity, "QM7350 FW 2.14 SN 004711");
    return recording;
}

// Each request of the session got the same answer in both logs.
void expectSameAnswers(const std::string& recording, const std::string& replayed) {
    // Both logs go through the same parser, and only commands and answers are compared, so
    // differing time stamps do not matter.
    const ReplayScript original = makeReplayScript(parseExchangeLog(ReadFile(recording)));
    const ReplayScript again = makeReplayScript(parseExchangeLog(ReadFile(replayed)));
    // The request that closes the session is not awaited: its answer may come or not.
    ASSERT_GE(original.steps.size(), kSession.size());
    ASSERT_GE(again.steps.size(), kSession.size());
    for (std::size_t i = 0; i < kSession.size(); ++i) {
        EXPECT_EQ(again.steps[i].command, original.steps[i].command);
        EXPECT_EQ(again.steps[i].answer, original.steps[i].answer) << original.steps[i].command;
        // Two missing answers would compare equal, so an empty one has to fail by itself.
        EXPECT_FALSE(original.steps[i].answer.empty()) << original.steps[i].command;
    }
}

TEST(ReplayServer, theLinkGetsTheRecordedAnswersByteForByte) {
    TempDir folder;
    const std::string recording = recordSession(folder);

    const std::string errors = (folder / "stderr.txt").string();
    SimProcess server({"--replay", recording}, errors);
    // The server's first output line is the path of its pseudo-terminal, which the serial driver
    // opens like a real port.
    SerialDriver driver(server.nextLine());
    const std::string replayed = (folder / "replayed.log").string();
    std::string identity;
    runSession(driver, replayed, &identity);
    EXPECT_EQ(identity, ReplayDevice::kReplayIdentity) << "a link log has no loss entry";
    // Ended before its error file is read below, so that late reports are not missed.
    EXPECT_EQ(server.terminate(), 0);

    expectSameAnswers(recording, replayed);
    const std::string reports = ReadFile(errors);
    EXPECT_EQ(reports.find("differs"), std::string::npos) << reports;
}

// The same replay in process, on a manual clock, behind the in-process driver.
TEST(ReplayServer, theInProcessDriverServesAReplayToo) {
    TempDir folder;
    const std::string recording = recordSession(folder);
    ExchangeLog log;
    std::string error;
    ASSERT_TRUE(readExchangeLog(recording, &log, &error)) << error;
    std::vector<std::string> reports;
    // The callback keeps a reference to the reports, so they are declared before the device and
    // outlive it.
    ReplayDevice device(makeReplayScript(log),
                        [&reports](const std::string& text) { reports.push_back(text); });
    ManualClock clock;
    SimDriver driver(device, clock);
    const std::string replayed = (folder / "replayed.log").string();
    std::string identity;
    runSession(driver, replayed, &identity);
    EXPECT_EQ(identity, ReplayDevice::kReplayIdentity);

    expectSameAnswers(recording, replayed);
    // Other reports are allowed; only a command that departs from the log fails the test.
    for (const std::string& report : reports) {
        EXPECT_EQ(report.find("differs"), std::string::npos) << report;
    }
}

// Two exchanges, then a frame nobody asked for, 8 s after the first command. Frames stand here
// without their endings: the replay sends ";\r\n" after an answer and "\r\n" after a brace frame.
const std::string kLimitsLog = written("10:00:00.000", "06") +
                               received("10:00:00.010", "<06 0 0 +25.0 +22.0 +22.0 +22.0 0040") +
                               written("10:00:01.000", "14 -50 60") +
                               received("10:00:01.010", "<14 -50 +60") +
                               received("10:00:08.000", "{ 8 22.0 22.0 22.0 }");

// Reads from the client until `part` has come or the deadline has passed.
bool readUntil(RawClient& client, const std::string& part, std::string* stream) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGenerousMs);
    // The whole stream is searched again after each read, so a part that arrives in pieces is
    // still found. On failure the caller can print what did come.
    while (stream->find(part) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline || !client.readSome(stream)) {
            return false;
        }
    }
    return true;
}

TEST(ReplayServer, aChangedCommandIsReportedOnStandardErrorAndAnsweredAsTheLogDid) {
    TempDir folder;
    WriteFile(folder / "limits.log", kLimitsLog);
    const std::string errors = (folder / "stderr.txt").string();
    SimProcess server({"--replay", (folder / "limits.log").string()}, errors);
    RawClient client(server.nextLine());
    ASSERT_TRUE(client.isOpen());

    std::string stream;
    // The bare CRs are empty commands: they bring no output and use up no step of the log, which
    // is why "14 -40 60" is reported as command 2.
    ASSERT_TRUE(client.write("\r06\r\r14 -40 60\r"));
    ASSERT_TRUE(readUntil(client, "<14 -50 +60;\r\n", &stream)) << stream;
    // The echo repeats what the client sent, -40, while the answer keeps the recorded -50.
    EXPECT_EQ(stream, ">06 <06 0 0 +25.0 +22.0 +22.0 +22.0 0040;\r\n>14 -40 60 <14 -50 +60;\r\n");
    EXPECT_EQ(server.terminate(), 0);
    const std::string reports = ReadFile(errors);
    EXPECT_NE(reports.find("qm7350-sim: replay: command 2 differs from the log: received "
                           "\"14 -40 60\", the log has \"14 -50 60\"; answered as the log did\n"),
              std::string::npos)
        << reports;
}

// Recorded 8 s after the first command, at eight times the speed it comes after 1 s: never
// earlier, and well before the 8 s of the recording.
TEST(ReplayServer, unaskedFramesComeAtTheirRecordedTimesScaled) {
    TempDir folder;
    WriteFile(folder / "limits.log", kLimitsLog);
    SimProcess server({"--replay", (folder / "limits.log").string(), "--time-scale", "8"});
    RawClient client(server.nextLine());
    ASSERT_TRUE(client.isOpen());

    // Taken before the write, so the measured span cannot be shorter than the replay's own wait of
    // 8 s / 8 = 1 s, and a slow machine only lengthens it.
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.write("\r06\r\r14 -50 60\r"));
    std::string stream;
    ASSERT_TRUE(readUntil(client, "{ 8 22.0 22.0 22.0 }\r\n", &stream)) << stream;
    const auto elapsed = std::chrono::steady_clock::now() - sent;
    EXPECT_GE(elapsed, std::chrono::milliseconds(1000));
    EXPECT_LT(elapsed, std::chrono::milliseconds(8000));
    EXPECT_EQ(server.terminate(), 0);
}

TEST(ReplayServer, aLogWithoutExchangeEntriesIsRefused) {
    TempDir folder;
    // These lines carry time stamps and even an identity, but none has the form of a written or
    // received entry, so the file is refused just like the empty one.
    WriteFile(
        folder / "window.log",
        "10:00:00.000\t[Main line 413] QM7350 FW 2.14 SN 004711Connection to the device lost\r\n"
        "10:00:05.000\tПовторный запрос состояния после восстановления связи\r\n");
    WriteFile(folder / "empty.log", "");
    struct Case {
        std::string log;
        std::string message;
    };
    const std::vector<Case> cases = {
        {(folder / "window.log").string(), "holds no exchange entry"},
        {(folder / "empty.log").string(), "holds no exchange entry"},
        {(folder / "missing.log").string(), "No such file or directory"},
    };
    for (const Case& c : cases) {
        const std::string errors = (folder / "stderr.txt").string();
        SimProcess server({"--replay", c.log}, errors);
        // An empty line here means the server ended without offering a terminal.
        EXPECT_EQ(server.nextLine(), "") << "no terminal for " << c.log;
        // The exit status is taken before the error file is read, so the message is complete by
        // then.
        EXPECT_EQ(server.exitStatus(), 1) << c.log;
        const std::string reports = ReadFile(errors);
        // The path and the reason are looked for separately, so the wording between them is left
        // open.
        EXPECT_NE(reports.find("qm7350-sim: " + c.log), std::string::npos) << reports;
        EXPECT_NE(reports.find(c.message), std::string::npos) << reports;
    }
}

} // namespace
} // namespace qm::sim
