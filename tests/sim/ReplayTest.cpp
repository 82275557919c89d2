// SPDX-License-Identifier: GPL-3.0-or-later
// Reading an exchange log back and serving the device's side of it again, byte for byte.
#include "ExchangeLog.h"
#include "LogLines.h"
#include "ReplayDevice.h"
#include "ReplayScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::sim {
namespace {

// Log text goes through parseExchangeLog to entries, makeReplayScript turns those into steps, and
// a ReplayDevice plays the steps back through receive, advanceTo and readAll. The tests follow
// that path, so a failure in the parser tests usually explains failures further down. Times change
// their base on the way: the parser counts milliseconds from the midnight before the log begins,
// the script counts from the first command, and the device adds the moment at which it got that
// first command. The parser tests are tables of cases, while the Replay fixture plays one short
// session on a clock that moves only when a test moves it.
constexpr auto W = ExchangeSide::Written;
constexpr auto R = ExchangeSide::Received;

using test::received;
using test::written;

// Milliseconds since midnight, so at(14, 5, 9, 129) is 50709 seconds and 129 ms, or 50709129.
// Hours are not limited to 23: at(24, 0, 0, 0) gives the length of a day.
Millis at(int hours, int minutes, int seconds, int millis) {
    return ((hours * 60 + minutes) * 60 + seconds) * Millis{1000} + millis;
}

TEST(ExchangeLogParser, takesTheExchangeEntriesAndSkipsEveryOtherLine) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<ExchangeEntry> entries;
    };
    // An entry keeps its side, its time and the bare text between the parentheses, without adding
    // the ';' that a frame may lack. The closing parenthesis is the last one on the line, which is
    // why "<ERROR-08)" keeps its own. Lines that fail any check leave no entry and do not stop the
    // parse.
    const std::vector<Case> cases = {
        {"a command", written("14:05:09.129", "06 1"), {{at(14, 5, 9, 129), W, "06 1"}}},
        {"a reply without its ';'",
         received("14:05:09.140", "<06 0 1 +25.0 +22.3 +31.0 +24.9 0040"),
         {{at(14, 5, 9, 140), R, "<06 0 1 +25.0 +22.3 +31.0 +24.9 0040"}}},
        {"notifications and a telemetry line",
         received("00:00:01.000", "$ 0 1 +25.0 +22.3 +31.0 +24.9 0040") +
             received("00:00:01.001", "@ 3 04 +25.0 00600 05 001") +
             received("00:00:01.002", "# -90 +90") +
             received("00:00:01.003", "{ 1200 22.5 31.0 25.0 }"),
         {{at(0, 0, 1, 0), R, "$ 0 1 +25.0 +22.3 +31.0 +24.9 0040"},
          {at(0, 0, 1, 1), R, "@ 3 04 +25.0 00600 05 001"},
          {at(0, 0, 1, 2), R, "# -90 +90"},
          {at(0, 0, 1, 3), R, "{ 1200 22.5 31.0 25.0 }"}}},
        {"line ends LF only, another time separator, no end at the last line",
         "14.05.09.129\t[INTERFACE\\NXLWrite line 34]  (14)\n"
         "14.05.09.130\t[INTERFACE\\NXLRead line 180]  (<14 -90 +90)",
         {{at(14, 5, 9, 129), W, "14"}, {at(14, 5, 9, 130), R, "<14 -90 +90"}}},
        {"a frame that holds a parenthesis",
         received("10:00:00.000", "<ERROR-08)"),
         {{at(10, 0, 0, 0), R, "<ERROR-08)"}}},
        {"the re-sync note, an open failure and loss and recovery entries",
         "10:00:00.000\tПовторный запрос состояния после восстановления связи\r\n"
         "10:00:00.000\tNo permission to open /dev/ttyUSB0\r\n"
         "10:00:00.000\t[Main line 413] QM7350 FW 2.14 SN 004711Connection to the device lost\r\n",
         {}},
        {"damaged lines",
         "25:00:00.000\t[INTERFACE\\NXLWrite line 34]  (06)\r\n"          // no such hour
         "10:00:00,000\t[INTERFACE\\NXLWrite line 34]  (06)\r\n"          // no '.' before ms
         "10:00:00.000 [INTERFACE\\NXLWrite line 34]  (06)\r\n"           // no tab
         "10:00:00.000\t[INTERFACE\\NXLWrite line 34]  (06\r\n"           // cut off
         "10:00:00.000\t[INTERFACE\\NXLWrite line 34] (06)\r\n"           // one space
         "10:00:00.000\t[INTERFACE\\NXLWrite line 34]  ()\r\n"            // no command
         "10:00:00.000\t[INTERFACE\\NXLRead line 180]  (>06 garbage)\r\n" // not a frame
         "10:00\t[INTERFACE\\NXLWrite line 34]  (06)\r\n"
         "\r\n",
         {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseExchangeLog(c.text).entries, c.entries) << c.what;
    }
}

TEST(ExchangeLogParser, theIdentityComesFromALossOrRecoveryEntryInAnyLanguage) {
    struct Case {
        std::string line;
        std::string identity;
    };
    // The identity is what stands between the bracketed source and a known message, less the space
    // before the message. With no known message the end of the caption can't be found, so the
    // result is empty rather than a guess. The row of 32 characters is one past the 31 that a
    // command line holds in the changed-command test below.
    const std::vector<Case> cases = {
        {"[Main line 413] QM7350 FW 2.14 SN 004711Связь с устройством потеряна",
         "QM7350 FW 2.14 SN 004711"},
        {"[Main line 424] QM7350 FW 2.14 SN 004711Связь восстановлена", "QM7350 FW 2.14 SN 004711"},
        {"[Main line 424] QM7350 A 1Connection restored", "QM7350 A 1"},
        {"[Main line 413] QM7350 B 2Verbindung zum Gerät verloren", "QM7350 B 2"},
        {"[Main line 424] QM7350 C 3Verbindung wiederhergestellt", "QM7350 C 3"},
        // As the session writes them now, with a space before the message.
        {"[Main line 413] QM7350 FW 2.14 SN 004711 Connection to the device lost",
         "QM7350 FW 2.14 SN 004711"},
        {"[Main line 424] QM7350 A 1 Связь восстановлена", "QM7350 A 1"},
        {"[Main line 424]  Connection restored", ""},
        // No caption (the reopening had failed), a message of another language, a caption that
        // could not travel in a reply frame, a caption longer than the link holds.
        {"[Main line 424] Connection restored", ""},
        {"[Main line 424] QM7350 D 4Conexión restablecida", ""},
        {"[Main line 424] QM7350; E 5Connection restored", ""},
        {"[Main line 424] " + std::string(32, 'X') + "Connection restored", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseExchangeLog("10:00:00.000\t" + c.line + "\r\n").identity, c.identity)
            << c.line;
    }
    // The first caption counts.
    EXPECT_EQ(
        parseExchangeLog("10:00:00.000\t[Main line 413] FIRSTConnection to the device lost\r\n"
                         "10:00:30.000\t[Main line 424] SECONDConnection restored\r\n")
            .identity,
        "FIRST");
}

TEST(ExchangeLogParser, timesRunOnPastMidnightAndToleratesTheThreadsSmallDisorder) {
    struct Case {
        const char* what;
        std::vector<std::string> times;
        std::vector<Millis> expected;
    };
    // Log lines carry no date, so the parser must infer the day from the jump between times. A
    // step of 2 ms back stays on the same day, 20:00 to 07:00 is 13 hours back and so means the
    // next day, and 08:00 to 20:00 stays on one day. The jump can also lead back: 23:59:59.999
    // after 00:00:00.001 is day - 1, not nearly a day later, and the line after it returns to day
    // + 2.
    const Millis day = at(24, 0, 0, 0);
    const std::vector<Case> cases = {
        {"past midnight", {"23:59:59.990", "00:00:00.010"}, {day - 10, day + 10}},
        {"a step back of a few milliseconds",
         {"12:00:00.005", "12:00:00.003"},
         {at(12, 0, 0, 5), at(12, 0, 0, 3)}},
        {"a line of the day before written just after midnight",
         {"23:59:59.990", "00:00:00.001", "23:59:59.999", "00:00:00.002"},
         {day - 10, day + 1, day - 1, day + 2}},
        {"a whole day on",
         {"08:00:00.000", "20:00:00.000", "07:00:00.000"},
         {at(8, 0, 0, 0), at(20, 0, 0, 0), day + at(7, 0, 0, 0)}},
    };
    for (const Case& c : cases) {
        std::string text;
        for (const std::string& time : c.times) {
            // Each time gets a valid command line, so the entries match the times one to one.
            text += written(time, "06");
        }
        std::vector<Millis> times;
        for (const ExchangeEntry& entry : parseExchangeLog(text).entries) {
            times.push_back(entry.time);
        }
        EXPECT_EQ(times, c.expected) << c.what;
    }
}

TEST(ReplayScript, eachCommandGetsTheRepliesAfterItAndEverythingElseIsUnasked) {
    const std::string text = received("10:00:00.000", "$ 0 0 +25.0 +22.0 +22.0 +22.0 0040") +
                             written("10:00:01.000", "06") +
                             received("10:00:01.010", "{ 12 22.0 22.0 22.0 }") +
                             received("10:00:01.020", "<06 0 0 +25.0 +22.0 +22.0 +22.0 0040") +
                             written("10:00:02.000", "06 1") +
                             received("10:00:02.010", "<06 0 1 +25.0 +22.0 +22.0 +22.0 0040") +
                             received("10:00:02.011", "$ 0 1 +25.0 +22.0 +22.0 +22.0 0040") +
                             received("10:00:02.012", "<ERROR-80") + written("10:00:03.000", "03") +
                             written("10:00:04.000", "02 0");
    const ReplayScript script = makeReplayScript(parseExchangeLog(text));

    // Offsets are negative before the first command: 10:00:00 against 10:00:01 gives -1000.
    EXPECT_EQ(script.beforeFirst,
              (std::vector<UnaskedFrame>{{-1000, "$ 0 0 +25.0 +22.0 +22.0 +22.0 0040;"}}));
    // Frames starting with '<' are the answers, and other received frames are unasked, even when
    // they stand between a command and its answer. Offsets count from the first command and not
    // from the step's own: 10:00:02.011 less 10:00:01.000 is 1011 in the second step. The ';' that
    // the log leaves out is put back, except on the "{ }" lines, which have none. A command
    // without an answer keeps its step, so that the order of commands holds.
    const std::vector<ReplayStep> steps = {
        {"06", {"<06 0 0 +25.0 +22.0 +22.0 +22.0 0040;"}, {{10, "{ 12 22.0 22.0 22.0 }"}}},
        {"06 1",
         {"<06 0 1 +25.0 +22.0 +22.0 +22.0 0040;", "<ERROR-80;"},
         {{1011, "$ 0 1 +25.0 +22.0 +22.0 +22.0 0040;"}}},
        {"03", {}, {}},
        {"02 0", {}, {}},
    };
    EXPECT_EQ(script.steps, steps);
    EXPECT_EQ(script.identity, "");
}

TEST(ReplayScript, aLogWithoutCommandsCountsFromItsFirstFrame) {
    const ReplayScript script =
        makeReplayScript(parseExchangeLog(received("10:00:00.000", "{ 1 22.0 22.0 22.0 }") +
                                          received("10:00:01.000", "{ 2 22.0 22.0 22.0 }")));
    EXPECT_TRUE(script.steps.empty());
    EXPECT_EQ(script.beforeFirst, (std::vector<UnaskedFrame>{{0, "{ 1 22.0 22.0 22.0 }"},
                                                             {1000, "{ 2 22.0 22.0 22.0 }"}}));
}

// The device of a small recorded session, with the reports it made collected.
class Replay : public testing::Test {
protected:
    // Relative to the first command the unasked frames lie at -500, 2000, 5021 and 6000 ms. The
    // last two belong to the second command, and the loss entry at the end gives the identity.
    static ReplayScript session() {
        return makeReplayScript(parseExchangeLog(
            received("09:59:59.500", "# -90 +90") + written("10:00:00.000", "06") +
            received("10:00:00.020", "<06 0 0 +25.0 +22.0 +22.0 +22.0 0040") +
            received("10:00:02.000", "{ 2 22.0 22.0 22.0 }") +
            written("10:00:05.000", "14 -50 60") + received("10:00:05.020", "<14 -50 +60") +
            received("10:00:05.021", "$ 0 0 +25.0 +22.0 +22.0 +22.0 0040") +
            received("10:00:06.000", "{ 6 22.0 22.0 22.0 }") +
            "10:00:07.000\t[Main line 413] QM7350 FW 1.00 SN 000042Connection to the device "
            "lost\r\n"));
    }

    // Returns what is ready at the present device time; the clock does not move.
    std::string send(const std::string& bytes) {
        device.receive(bytes);
        return device.readAll();
    }
    // Moves the clock to an absolute time, not by a step. In the fixture's tests this hides the
    // free function at() above.
    std::string at(Millis t) {
        device.advanceTo(t);
        return device.readAll();
    }

    // Declared before the device because the device's callback appends to it: members are built in
    // this order and destroyed in reverse.
    std::vector<std::string> reports;
    ReplayDevice device{session(),
                        [this](const std::string& message) { reports.push_back(message); }};
};

TEST_F(Replay, theHandShakeIsTheThermostatsAndEachCommandGetsItsRecordedAnswer) {
    EXPECT_EQ(send("\r"), ">");
    // No '>' here, since the prompt came with the preceding carriage return. In the next call one
    // string holds both, and the '>' leads the echo.
    EXPECT_EQ(send("06\r"), "06# -90 +90;\r\n <06 0 0 +25.0 +22.0 +22.0 +22.0 0040;\r\n")
        << "what came before the first command goes out with it, before its answer";
    EXPECT_EQ(send("\r14 -50 60\r"), ">14 -50 60 <14 -50 +60;\r\n");
    EXPECT_EQ(device.commandsTaken(), 2u);
    // The end of the log is not reported yet: the frames at 5021 and 6000 are still to come.
    EXPECT_EQ(reports, std::vector<std::string>{});
}

TEST_F(Replay, theIdentityQueryThatTheLogLacksGetsTheLogsIdentity) {
    EXPECT_EQ(send("\r03\r"), ">03 <03 QM7350 FW 1.00 SN 000042;\r\n");
    // An identity query is answered outside the script unless the log's next command is itself a
    // 03. It uses up no step, so the first logged command still meets its own answer.
    EXPECT_EQ(device.commandsTaken(), 0u) << "the log's commands wait";
    // By 60000 ms the offsets of all the session's frames have passed, yet none is sent, because
    // only a logged command starts their clock.
    EXPECT_EQ(at(60000), "") << "and so does the clock of the unasked frames";

    // With neither a 03 nor a loss or recovery entry in the log, a fixed caption is the answer.
    ReplayDevice plain(makeReplayScript(parseExchangeLog(written("10:00:00.000", "06"))),
                       [](const std::string&) {});
    plain.receive("\r03\r");
    EXPECT_EQ(plain.readAll(), ">03 <03 QM7350 REPLAY;\r\n");

    ReplayDevice asked(makeReplayScript(parseExchangeLog(written("10:00:00.000", "03") +
                                                         received("10:00:00.010", "<03 LOGGED"))),
                       [](const std::string&) {});
    asked.receive("\r03\r");
    EXPECT_EQ(asked.readAll(), ">03 <03 LOGGED;\r\n") << "a logged 03 is the log's";
}

TEST_F(Replay, unaskedFramesComeAtTheirRecordedTimesAfterTheFirstCommand) {
    // The first command comes at 1000 rather than 0, which shows that recorded offsets are added
    // to its arrival: the frame at 2000 is due at 3000.
    at(1000);
    send("\r06\r");
    EXPECT_EQ(at(2999), "");
    EXPECT_EQ(at(3000), "{ 2 22.0 22.0 22.0 }\r\n");
    EXPECT_EQ(device.nextEventTime(), 3000 + ReplayDevice::kIdleHorizon)
        << "nothing more until the next command";
    // The "$" frame would be due at 1000 + 5021 = 6021, but it belongs to the second step and is
    // held until that command arrives.
    EXPECT_EQ(at(6500), "") << "the next frames follow a command that has not come yet";

    EXPECT_EQ(send("\r14 -50 60\r"),
              ">14 -50 60 <14 -50 +60;\r\n$ 0 0 +25.0 +22.0 +22.0 +22.0 0040;\r\n")
        << "one whose time has passed follows its answer at once";
    // A late second command does not shift the frames after it: 1000 + 6000 is still 7000.
    EXPECT_EQ(device.nextEventTime(), 7000);
    EXPECT_EQ(at(7000), "{ 6 22.0 22.0 22.0 }\r\n");
    // The end is reported once the last frame has gone out, not when the last command is taken.
    EXPECT_EQ(reports, std::vector<std::string>{"the replay has reached the end of the log"});
}

TEST_F(Replay, aChangedCommandIsReportedWithBothTextsAndAnsweredAsTheLogDid) {
    send("\r06\r");
    // Commands are matched by position, not by text, so a different one still uses up its step and
    // gets that step's answer.
    EXPECT_EQ(send("\r14 -40 60\r"), ">14 -40 60 <14 -50 +60;\r\n");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "command 2 differs from the log: received \"14 -40 60\", the log has "
                          "\"14 -50 60\"; answered as the log did");

    // The echo stops after 31 characters, and the report quotes the same shortened text. The
    // session's two commands are used up by now, so there is no answer after the echo.
    const std::string tooLong(40, '7');
    EXPECT_EQ(send("\r" + tooLong + "\r"), ">" + tooLong.substr(0, 31));
    EXPECT_EQ(reports.back(), "command \"" + tooLong.substr(0, 31) +
                                  "\" comes after the log's last command; not answered");
}

TEST_F(Replay, aPurgeDropsWhatIsOnItsWayButNotWhatIsStillToCome) {
    send("\r06\r");
    // The purge takes the answer and the "# -90 +90" frame that were ready. The telemetry due at
    // 2000 is not ready yet and survives, to be read at 3000.
    device.discardReadyOutput();
    EXPECT_EQ(device.readAll(), "");
    EXPECT_EQ(at(3000), "{ 2 22.0 22.0 22.0 }\r\n");
}

} // namespace
} // namespace qm::sim
