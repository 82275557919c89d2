// SPDX-License-Identifier: GPL-3.0-or-later
// The thermostat's line discipline and command set, byte for byte.
#include "Thermostat.h"
#include "DeviceTypes.h"
#include "SimTestUtil.h"

#include <gtest/gtest.h>

namespace qm::sim {
namespace {

using test::replyTo;
using test::sendBytes;

// A carriage return with nothing typed is answered by the prompt alone. The one that ends a
// command adds a space after the echo, then the frame and CR LF; no new prompt follows.
TEST(ThermostatLine, wakeUpThenIdentityGivesPromptEchoAndReply) {
    Thermostat device;
    EXPECT_EQ(sendBytes(device, "\r"), ">");
    EXPECT_EQ(sendBytes(device, "03\r"), "03 <03 QM7350 FW 2.14 SN 004711;\r\n");
}

TEST(ThermostatLine, identityIsConfigurableAndByteStreamSplitAnywhere) {
    Thermostat device({.identity = "QM7350 FW 3.00 SN 000001"});
    std::string out;
    // Feeding one byte at a time must give the same output as one block, since a serial link may
    // split the stream at any point.
    for (char c : std::string("\r03\r")) {
        out += sendBytes(device, std::string(1, c));
    }
    EXPECT_EQ(out, ">03 <03 QM7350 FW 3.00 SN 000001;\r\n");
}

TEST(ThermostatLine, lineFeedsAndControlBytesAreNeitherEchoedNorTyped) {
    Thermostat device;
    // The literal is split because a hex escape takes every hex digit after it: "\x010" would be
    // read as one escape, not as 0x01 followed by '0'. The line feed between '0' and '3' must not
    // break up the command.
    EXPECT_EQ(sendBytes(device, "\n\x01"
                                "0\n3\r"),
              "03 <03 QM7350 FW 2.14 SN 004711;\r\n");
}

TEST(ThermostatLine, commandOfBufferSizeIsTakenOneMoreIsTooLong) {
    Thermostat device;
    // A command that just fills the buffer is still read as a command, so it fails as unknown (08)
    // and not as too long (01).
    const std::string fits(Thermostat::kInputCapacity, '9');
    EXPECT_EQ(replyTo(device, fits), "<ERROR-08;");

    const std::string tooLong = fits + "9";
    // replyTo cannot be used here: it expects the whole command echoed, but the character that
    // does not fit is missing from the echo.
    const std::string out = sendBytes(device, tooLong + "\r");
    EXPECT_EQ(out, fits + " <ERROR-01;\r\n") << "only what fits is echoed";
    // A lone prompt is the answer to an empty line, so nothing of the overlong command can have
    // stayed behind.
    EXPECT_EQ(sendBytes(device, "\r"), ">") << "the buffer is empty again";
}

TEST(ThermostatLine, startedCommandWithoutCarriageReturnTimesOut) {
    Thermostat device;
    EXPECT_EQ(sendBytes(device, "\r06"), ">06");
    // The last character was typed at time 0, so the command expires exactly at kTypingTimeout and
    // not a millisecond sooner.
    device.advanceTo(Thermostat::kTypingTimeout - 1);
    EXPECT_EQ(device.readAll(), "");
    device.advanceTo(Thermostat::kTypingTimeout);
    // The error takes the place of the reply on the same line, after the space that otherwise
    // follows the echo.
    EXPECT_EQ(device.readAll(), " <ERROR-02;\r\n");
    EXPECT_EQ(sendBytes(device, "\r"), ">") << "the half command is forgotten";
}

// The two gaps are 4 s each, within the time-out, but together they make 8 s, which is beyond it.
// A timer running from the first character would have thrown the command away before the carriage
// return came.
TEST(ThermostatLine, eachTypedCharacterRestartsTheTypingTimeOut) {
    Thermostat device;
    sendBytes(device, "0");
    device.advanceTo(4000);
    sendBytes(device, "6");
    device.advanceTo(8000);
    // The echoes of '0' and '6' were returned by the earlier calls, so only the space and the
    // reply are left. At 8 s no steady status report is due yet.
    EXPECT_EQ(sendBytes(device, "\r"), " <06 0 0 +25.0 +22.0 +22.0 +22.0 0040;\r\n");
}

TEST(ThermostatLine, injectedErrorAnswersTheNextCommandOnly) {
    Thermostat device;
    // The injected code replaces a single reply; the same command sent again gets its normal
    // answer.
    device.injectErrorReply(0x09);
    EXPECT_EQ(replyTo(device, "14"), "<ERROR-09;");
    EXPECT_EQ(replyTo(device, "14"), "<14 -90 +90;");
}

TEST(ThermostatLine, silentDeviceAnswersNothing) {
    Thermostat device;
    device.setSilent(true);
    // Silence covers the prompt and the echo too, not just the reply.
    EXPECT_EQ(sendBytes(device, "\r03\r"), "");
    device.advanceTo(Thermostat::kStatusInterval);
    EXPECT_EQ(device.readAll(), "") << "no reports either";
    device.setSilent(false);
    // Only the new prompt comes out: what would have been sent during the silence is dropped, not
    // saved up for later.
    EXPECT_EQ(sendBytes(device, "\r"), ">");
}

TEST(ThermostatLine, latencyHoldsAnswersBackInOrder) {
    Thermostat device({.latency = 250});
    // receive is called directly, as sendBytes would read the output at once and leave nothing for
    // available() to show.
    device.receive("\r03\r");
    EXPECT_EQ(device.available(), 0u);
    device.advanceTo(249);
    EXPECT_EQ(device.readAll(), "");
    // nextEventTime gives the absolute time at which held output falls due, here 0 + 250 ms, so a
    // caller can tell how far to advance.
    EXPECT_EQ(device.nextEventTime(), 250);
    device.advanceTo(250);
    EXPECT_EQ(device.readAll(), ">03 <03 QM7350 FW 2.14 SN 004711;\r\n");
}

TEST(ThermostatLine, oversizeFrameExceedsTheLinksFrameBuffer) {
    Thermostat device;
    device.injectOversizeFrame();
    const std::string out = device.readAll();
    ASSERT_EQ(out.front(), '<');
    // The ';' lies beyond index 1023, so at least 1024 characters come before the end of the
    // frame.
    EXPECT_GT(out.find(';'), 1023u);
}

// One row of the tables below: the command without its carriage returns, and the exact frame
// expected, without echo or line end.
struct CommandCase {
    const char* command;
    const char* reply;
};

// GoogleTest finds this by the type's namespace and shows the command when a case fails, instead
// of the bytes of two pointers.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << '"' << c.command << '"';
}

class ThermostatCommand : public testing::TestWithParam<CommandCase> {};

// Every row runs on a new device, so a row that sets something cannot affect the next and the
// order of rows does not matter.
TEST_P(ThermostatCommand, isAnsweredWithItsFrame) {
    Thermostat device;
    EXPECT_EQ(replyTo(device, GetParam().command), GetParam().reply);
}

// Decimal commas are accepted and temperatures rounded to tenths: -7,25 becomes -7.3. The "05"
// reply writes numbers without padding, while "08" and "14" add a sign and leading zeros. A
// program line never written reads as zeros, and "02 1" without a period keeps the default of 10.
INSTANTIATE_TEST_SUITE_P(
    Replies, ThermostatCommand,
    testing::Values(CommandCase{"06", "<06 0 0 +25.0 +22.0 +22.0 +22.0 0040;"},
                    CommandCase{"06 0", "<06 0 0 +25.0 +22.0 +22.0 +22.0 0040;"},
                    CommandCase{"07", "<07 0 00 +30.0 00120 01 000;"},
                    CommandCase{"07 3", "<07 3 00 +00.0 00000 00 000;"},
                    CommandCase{"14", "<14 -90 +90;"}, CommandCase{"14 -60 90", "<14 -60 +90;"},
                    CommandCase{"14 5 5", "<14 +05 +05;"}, CommandCase{"02", "<02 00 010;"},
                    CommandCase{"02 1 50", "<02 01 050;"}, CommandCase{"02 0 50", "<02 00 050;"},
                    CommandCase{"02 1", "<02 01 010;"}, CommandCase{"05 3 4", "<05 3 4 0.0 0 0 0;"},
                    CommandCase{"05 0 1", "<05 0 1 40.0 120 2 0;"},
                    CommandCase{"05 3 4 25.5 600 5 1", "<05 3 4 25.5 600 5 1;"},
                    CommandCase{"05 3 4 25.50 600 5 1", "<05 3 4 25.5 600 5 1;"},
                    CommandCase{"05 9 10 -7,25 65535 0 0", "<05 9 10 -7.3 65535 0 0;"},
                    CommandCase{"08 25.5", "<08 +25.5;"}, CommandCase{"08 25,5", "<08 +25.5;"},
                    CommandCase{"08 -5", "<08 -05.0;"},
                    CommandCase{"  06   ", "<06 0 0 +25.0 +22.0 +22.0 +22.0 0040;"}));

INSTANTIATE_TEST_SUITE_P(
    Errors, ThermostatCommand,
    testing::Values(CommandCase{"99", "<ERROR-08;"}, CommandCase{"6", "<ERROR-08;"},
                    CommandCase{"060", "<ERROR-08;"}, CommandCase{"   ", "<ERROR-08;"},
                    CommandCase{"03 1", "<ERROR-10;"}, CommandCase{"06 2", "<ERROR-10;"},
                    CommandCase{"06 1 1", "<ERROR-10;"}, CommandCase{"07 10", "<ERROR-10;"},
                    CommandCase{"07 x", "<ERROR-10;"}, CommandCase{"08", "<ERROR-10;"},
                    CommandCase{"08 abc", "<ERROR-10;"}, CommandCase{"08 90.1", "<ERROR-10;"},
                    CommandCase{"14 -100 0", "<ERROR-10;"}, CommandCase{"14 0 100", "<ERROR-10;"},
                    CommandCase{"14 10 5", "<ERROR-10;"}, CommandCase{"14 1.5 5", "<ERROR-10;"},
                    CommandCase{"14 5", "<ERROR-10;"}, CommandCase{"02 2", "<ERROR-10;"},
                    CommandCase{"02 1 9", "<ERROR-10;"}, CommandCase{"02 1 256", "<ERROR-10;"},
                    CommandCase{"05 10 0", "<ERROR-10;"}, CommandCase{"05 0 11", "<ERROR-10;"},
                    CommandCase{"05 0 0 25", "<ERROR-10;"},
                    CommandCase{"05 0 0 25 0 1 0", "<ERROR-10;"},
                    CommandCase{"05 0 0 25 65536 1 0", "<ERROR-10;"},
                    CommandCase{"05 0 0 90.1 60 1 0", "<ERROR-10;"},
                    CommandCase{"05 0 0 25 60 11 0", "<ERROR-10;"},
                    CommandCase{"05 0 0 25 60 1 2", "<ERROR-10;"}));

// Writing 3/4 and 4/3 with different values would reveal program and line numbers being swapped or
// sharing storage.
TEST(ThermostatCommands, programLinesAreKeptPerProgramAndLine) {
    Thermostat device;
    EXPECT_EQ(replyTo(device, "05 3 4 25.5 600 5 1"), "<05 3 4 25.5 600 5 1;");
    EXPECT_EQ(replyTo(device, "05 4 3 -10 1 0 0"), "<05 4 3 -10.0 1 0 0;");
    EXPECT_EQ(replyTo(device, "05 3 4"), "<05 3 4 25.5 600 5 1;");
    EXPECT_EQ(replyTo(device, "05 4 3"), "<05 4 3 -10.0 1 0 0;");
    EXPECT_EQ(replyTo(device, "05 3 3"), "<05 3 3 0.0 0 0 0;");
    // Temperatures are stored in tenths of a degree, so 25.5 is kept as 255; the other fields are
    // stored as sent.
    EXPECT_EQ(device.programLine(3, 4), (ProgramLine{255, 600, 5, 1}));
}

TEST(ThermostatCommands, badWriteLeavesTheLineAsItWas) {
    Thermostat device;
    replyTo(device, "05 1 1 20 30 2 0");
    // Only the last argument is wrong, yet the whole write is refused and the line read back below
    // is the earlier one.
    EXPECT_EQ(replyTo(device, "05 1 1 20 30 2 7"), "<ERROR-10;");
    EXPECT_EQ(device.programLine(1, 1), (ProgramLine{200, 30, 2, 0}));
}

TEST(ThermostatCommands, narrowerLimitsRefuseSetPointsAndLinesOutsideThem) {
    Thermostat device;
    // The limits are inclusive: 50 is accepted and 50.1 refused. They apply both to the set point
    // and to program lines when these are written.
    replyTo(device, "14 0 50");
    EXPECT_EQ(replyTo(device, "08 -1"), "<ERROR-10;");
    EXPECT_EQ(replyTo(device, "08 50"), "<08 +50.0;");
    EXPECT_EQ(replyTo(device, "05 0 0 50.1 10 0 0"), "<ERROR-10;");
}

TEST(ThermostatCommands, setPointAndProgramChooseTheMode) {
    Thermostat device;
    // Selecting a program is enough to switch to mode 1, without starting it; sending a set point
    // goes back to mode 0.
    replyTo(device, "07 0");
    EXPECT_EQ(device.snapshot().status.mode, 1);
    replyTo(device, "08 31.5");
    const ThermostatSnapshot s = device.snapshot();
    EXPECT_EQ(s.status.mode, 0);
    EXPECT_DOUBLE_EQ(s.status.setPoint, 31.5);
}

struct LocalCase {
    const char* command;
    bool allowed;
};

void PrintTo(const LocalCase& c, std::ostream* os) {
    *os << '"' << c.command << '"';
}

class UnderLocalControl : public testing::TestWithParam<LocalCase> {};

// An allowed command need only avoid an error frame, as its exact reply is checked elsewhere.
// Searching backwards from position 0 tests the beginning of the reply only.
TEST_P(UnderLocalControl, onlyReadsLimitsAndTelemetryAreAllowed) {
    Thermostat device({.localControl = true});
    const std::string reply = replyTo(device, GetParam().command);
    if (GetParam().allowed) {
        EXPECT_NE(reply.rfind("<ERROR", 0), 0u) << reply;
    } else {
        EXPECT_EQ(reply, "<ERROR-20;");
    }
}

// Permission depends on the arguments as well as the command: "07" and "05 1 1" only read and
// pass, while "07 2" and a full "05" write are refused. Limits and telemetry may still be set, but
// even the stop "06 0" may not be sent.
INSTANTIATE_TEST_SUITE_P(Commands, UnderLocalControl,
                         testing::Values(LocalCase{"06", true}, LocalCase{"07", true},
                                         LocalCase{"14", true}, LocalCase{"14 -50 50", true},
                                         LocalCase{"02 1 20", true}, LocalCase{"03", true},
                                         LocalCase{"05 1 1", true}, LocalCase{"06 1", false},
                                         LocalCase{"06 0", false}, LocalCase{"07 2", false},
                                         LocalCase{"08 30", false},
                                         LocalCase{"05 1 1 20 30 2 0", false}));

TEST(ThermostatCommands, frontPanelHandsControlBackToTheComputer) {
    Thermostat device({.localControl = true});
    EXPECT_EQ(replyTo(device, "06 1"), "<ERROR-20;");
    device.setLocalControl(false);
    // Leaving local control announces a status report. Left unread, it would come before the echo
    // of the next command and replyTo would not recognise the reply.
    device.readAll();
    // Mode 0 with running 1: the start now works, using the default set point of 25.0.
    EXPECT_EQ(replyTo(device, "06 1"), "<06 0 1 +25.0 +22.0 +22.0 +22.0 0040;");
}

} // namespace
} // namespace qm::sim
