// SPDX-License-Identifier: GPL-3.0-or-later
#include "Protocol.h"

#include "FakeEnvironment.h"
#include "Numbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace qm {
namespace {

// Passes literal device frames to the decoders and compares every kind of result, then checks the
// command and log texts built for the other direction. Frames come as notifications or as replies
// with a longer head, and an offset tells the status, program and limits decoders which one they
// have. Most decoders answer unreadable input with a default value, so the tests pin those
// defaults as closely as the good values. HasReadableStatusFields is the separate check that tells
// a broken status frame from a good one.
TEST(StatusReport, DecodesTheNotificationFields) {
    // Counted from 1, the mode is character 3, the state character 5 and the status word, which is
    // hexadecimal, characters 31 to 34.
    const StatusReport r = DecodeStatusReport("$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;", 0, '.');
    EXPECT_EQ(r.mode, 0);
    EXPECT_TRUE(r.modeState);
    EXPECT_DOUBLE_EQ(r.setPoint, 25.0);
    EXPECT_DOUBLE_EQ(r.tAmbient, 22.3);
    EXPECT_DOUBLE_EQ(r.tHeatsink, 31.0);
    EXPECT_DOUBLE_EQ(r.tMain, 24.9);
    EXPECT_EQ(r.statusWord, 0x0040);
    EXPECT_EQ(r.setPointText, "+25.0");
}

TEST(StatusReport, ReplyFieldsSitTwoFurtherRight) {
    // The head "<06 " is two characters longer than "$ ", hence the offset of 2.
    const StatusReport r = DecodeStatusReport("<06 1 0 +40.0 +21.0 +25.5 +39.8 0000;", 2, '.');
    EXPECT_EQ(r.mode, 1);
    EXPECT_FALSE(r.modeState);
    EXPECT_DOUBLE_EQ(r.setPoint, 40.0);
    EXPECT_DOUBLE_EQ(r.tMain, 39.8);
    EXPECT_EQ(r.statusWord, 0x0000);
}

TEST(StatusReport, CommaSeparatorReadsTheDevicePointAndShowsComma) {
    // The separator affects only the kept texts: the number is read with the device's '.', then
    // the text shows "+25,5".
    const StatusReport r = DecodeStatusReport("$ 0 1 +25.5 +22.3 +31.0 +24.9 00C1;", 0, ',');
    EXPECT_DOUBLE_EQ(r.setPoint, 25.5);
    EXPECT_EQ(r.setPointText, "+25,5");
    EXPECT_EQ(r.tMainText, "+24,9");
    EXPECT_EQ(r.statusWord, 0x00C1);
}

TEST(StatusReport, UnreadableFieldsTakeDefaultsAndKeepTheirText) {
    const StatusReport r = DecodeStatusReport("$ x y  ---  ERR1 +31.0 ????? zzzz;", 0, '.');
    EXPECT_EQ(r.mode, 0);
    EXPECT_FALSE(r.modeState);
    EXPECT_DOUBLE_EQ(r.setPoint, kMissingTemperature);
    // The kept text is trimmed of its padding, so what the device sent in place of a number can
    // still be shown.
    EXPECT_EQ(r.setPointText, "---");
    EXPECT_DOUBLE_EQ(r.tAmbient, kMissingTemperature);
    EXPECT_EQ(r.tAmbientText, "ERR1");
    EXPECT_DOUBLE_EQ(r.tHeatsink, 31.0);
    EXPECT_DOUBLE_EQ(r.tMain, kMissingTemperature);
    EXPECT_EQ(r.statusWord, kMissingStatusWord);

    // A frame that ends early yields the fields it has, here the mode, and defaults for the rest.
    const StatusReport cut = DecodeStatusReport("$ 1;", 0, '.');
    EXPECT_EQ(cut.mode, 1);
    EXPECT_DOUBLE_EQ(cut.tMain, kMissingTemperature);
    EXPECT_EQ(cut.statusWord, kMissingStatusWord);
}

TEST(StatusReport, FixedFieldsTellAReadableReportFromABrokenOne) {
    const struct {
        const char* frame;
        int fieldOffset;
        bool readable;
    } cases[] = {
        {"$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;", 0, true},
        {"$ 1 0 +25.0 +22.3 +31.0 +24.9 00c1;", 0, true},
        {"<06 1 1 +40.0 +21.0 +25.5 +39.8 0040;", 2, true},
        {"$ 0 1  ---  ERR1  +31.0 ????? FFFF;", 0, true},    // a sensor fault's temperatures
        {"$ 0 1 +25.0 +2<05 3 4 +25.00 600 5 1;", 0, false}, // run into the next frame
        {"$ x 1 +25.0 +22.3 +31.0 +24.9 0040;", 0, false},
        {"$ 0 + +25.0 +22.3 +31.0 +24.9 0040;", 0, false},
        {"$ 0 1 +25.0 +22.3 +31.0 +24.9 0G40;", 0, false},
        {"$ 0 1 +25.0 +22.3 +31.0 +24.9 040;", 0, false},
        {"$ 0 1 +25.0 +22.3 +31.0 +24.9 040", 0, false},
        {"<06 1 1 +40.0 +21.0 +25.5 +39.8 0040;", 0, false}, // fields read unshifted
        {"$;", 0, false},
    };
    for (const auto& c : cases) {
        // The mode, the state, the four hexadecimal digits and the closing ';' decide. Unreadable
        // temperatures do not make a frame unreadable, since a sensor fault produces them. One
        // missing digit or a wrong offset shifts the fixed positions and is refused.
        EXPECT_EQ(HasReadableStatusFields(c.frame, c.fieldOffset), c.readable) << c.frame;
    }
}

// The device always writes '.', so the line set point reads the same under either separator.
TEST(ProgramState, DecodesUnderPointAndCommaSeparators) {
    for (const char separator : {'.', ','}) {
        const ProgramState s = DecodeProgramState("@ 3 04 +25.0 00600 05 001;", 0, separator);
        EXPECT_EQ(s.progNum, 3);
        // Leading zeros are padding: "04" is 4 and "001" is 1.
        EXPECT_EQ(s.lineNum, 4);
        EXPECT_DOUBLE_EQ(s.lineSetPoint, 25.0) << separator;
        EXPECT_EQ(s.lineTime, 600);
        EXPECT_EQ(s.lineNext, 5);
        EXPECT_EQ(s.lineCount, 1);
    }
    const ProgramState reply = DecodeProgramState("<07 9 10 -12.5 65535 10 011;", 2, '.');
    EXPECT_EQ(reply.progNum, 9);
    EXPECT_EQ(reply.lineNum, 10);
    EXPECT_DOUBLE_EQ(reply.lineSetPoint, -12.5);
    // The line time must hold 65535, more than a signed 16-bit number can.
    EXPECT_EQ(reply.lineTime, 65535);
    // "011" is decimal 11, not octal 9.
    EXPECT_EQ(reply.lineCount, 11);
}

TEST(ProgramState, UnreadableFieldsTakeDefaults) {
    const ProgramState s = DecodeProgramState("@ x ab ----- abcde xx ???;", 0, '.');
    EXPECT_EQ(s.progNum, 255);
    EXPECT_EQ(s.lineNum, 255);
    EXPECT_DOUBLE_EQ(s.lineSetPoint, -999.0);
    // The time falls back to 0, unlike the other whole numbers, which fall back to 255.
    EXPECT_EQ(s.lineTime, 0);
    EXPECT_EQ(s.lineNext, 255);
    EXPECT_EQ(s.lineCount, 255);
}

TEST(Limits, DecodesRepliesNotificationsAndDefaults) {
    const struct {
        const char* frame;
        int offset;
        float min, max;
    } cases[] = {
        {"<14 -90 +90;", 2, -90.0f, 90.0f},
        {"# -20 +60;", 0, -20.0f, 60.0f},
        {"<14 abc def;", 2, -80.0f, 80.0f},
        {"<14 -30;", 2, -30.0f, 80.0f},
    };
    for (const auto& c : cases) {
        // Each limit has its own default: "<14 -30;" gives -30 and keeps 80 as the maximum.
        const Limits l = DecodeLimits(c.frame, c.offset, ',');
        EXPECT_FLOAT_EQ(l.minLimit, c.min) << c.frame;
        EXPECT_FLOAT_EQ(l.maxLimit, c.max) << c.frame;
    }
}

TEST(TelemetrySwitch, ReadsPeriodAndState) {
    // The padded "050" is decimal 50, not octal 40.
    EXPECT_EQ(DecodeTelemetryPeriod("<02 01 050;"), 50);
    EXPECT_FALSE(IsTelemetryOffReply("<02 01 050;"));
    EXPECT_EQ(DecodeTelemetryPeriod("<02 00 255;"), 255);
    EXPECT_TRUE(IsTelemetryOffReply("<02 00 255;"));
    EXPECT_EQ(DecodeTelemetryPeriod("<02 00 7;"), 7);
    // 255 is the default for a missing or unreadable period, but a device reply can also carry it,
    // as above. The period alone therefore does not tell whether telemetry is off.
    EXPECT_EQ(DecodeTelemetryPeriod("<02 0;"), 255);
    EXPECT_EQ(DecodeTelemetryPeriod("<02 01 abc;"), 255);
}

TEST(ErrorReply, BuildsTheTextFromTheBitMask) {
    const test::FakeEnvironment env;
    // Bit n of the code adds message 28 + n, lowest bit first: 0x09 has bits 0 and 3 set and gives
    // M28 and M31. Unreadable digits give code 0 and no text. The tag is also found behind an
    // echoed command.
    const struct {
        const char* frame;
        std::uint8_t code;
        const char* text;
    } cases[] = {
        {"<ERROR-00;", 0x00, ""},
        {"<ERROR-09;", 0x09, "M28 ;M31 ;"},
        {"<ERROR-80;", 0x80, "M35 ;"},
        {"<ERROR-FF;", 0xFF, "M28 ;M29 ;M30 ;M31 ;M32 ;M33 ;M34 ;M35 ;"},
        {"<ERROR-zz;", 0x00, ""},
        {"<ERROR-;", 0x00, ""},
        {">06 1\r\n<ERROR-08;", 0x08, "M31 ;"},
        {"xxxxxx20;", 0x20, "M33 ;"}, // no tag: the seventh and eighth characters
    };
    for (const auto& c : cases) {
        const ErrorReply r = DecodeErrorReply(c.frame, env);
        EXPECT_EQ(r.code, c.code) << c.frame;
        EXPECT_EQ(r.text, c.text) << c.frame;
    }
}

TEST(Telemetry, ReadsBothLayouts) {
    // The simple layout is time, ambient, heatsink, main. It carries no r values, so those stay 0.
    const TelemetryRecord simple = ParseTelemetryLine("{ 1200 22.5 31.0 25.0 }", false, '.');
    EXPECT_EQ(simple.deviceTime, 1200);
    EXPECT_DOUBLE_EQ(simple.tAmbient, 22.5);
    EXPECT_DOUBLE_EQ(simple.tHeatsink, 31.0);
    EXPECT_DOUBLE_EQ(simple.tMain, 25.0);
    EXPECT_DOUBLE_EQ(simple.rMain, 0.0);

    // In the extended layout an r value precedes each temperature. The values have a '.' even
    // though ',' is passed, and must still be read.
    const TelemetryRecord extended =
        ParseTelemetryLine("{ 77 1.5 22.5 2.5 31.0 3.5 25.0 }", true, ',');
    EXPECT_EQ(extended.deviceTime, 77);
    EXPECT_DOUBLE_EQ(extended.rAmbient, 1.5);
    EXPECT_DOUBLE_EQ(extended.tAmbient, 22.5);
    EXPECT_DOUBLE_EQ(extended.rHeatsink, 2.5);
    EXPECT_DOUBLE_EQ(extended.tHeatsink, 31.0);
    EXPECT_DOUBLE_EQ(extended.rMain, 3.5);
    EXPECT_DOUBLE_EQ(extended.tMain, 25.0);
}

TEST(Telemetry, ToleratesPaddingNoiseAndMissingValues) {
    // Text before the brace is skipped; runs of spaces collapse.
    const TelemetryRecord padded =
        ParseTelemetryLine("xx{   1200    22.5  31.0 25.0 }", false, '.');
    EXPECT_EQ(padded.deviceTime, 1200);
    EXPECT_DOUBLE_EQ(padded.tAmbient, 22.5);
    EXPECT_DOUBLE_EQ(padded.tMain, 25.0);

    // A value needs a space after it; an unreadable one stays 0.
    const TelemetryRecord shortLine = ParseTelemetryLine("{ abc 22.5 x 25.0}", false, '.');
    EXPECT_EQ(shortLine.deviceTime, 0);
    EXPECT_DOUBLE_EQ(shortLine.tAmbient, 22.5);
    EXPECT_DOUBLE_EQ(shortLine.tHeatsink, 0.0);
    EXPECT_DOUBLE_EQ(shortLine.tMain, 0.0);

    // Extra values in the simple layout and an endless line give the first values.
    const TelemetryRecord extra = ParseTelemetryLine("{ 5 1.0 2.0 3.0 4.0 5.0 6.0 }", false, '.');
    EXPECT_EQ(extra.deviceTime, 5);
    EXPECT_DOUBLE_EQ(extra.tMain, 3.0);
    const TelemetryRecord huge =
        ParseTelemetryLine("{ 9 1.0 2.0 3.0 " + std::string(5000, ' ') + "x", false, '.');
    EXPECT_EQ(huge.deviceTime, 9);
    EXPECT_DOUBLE_EQ(huge.tMain, 3.0);
    // Without a brace there is no record, and every length of blanks must still come to an end.
    EXPECT_EQ(ParseTelemetryLine(std::string(5000, ' '), true, '.').deviceTime, 0);
}

TEST(Identity, TakesTheTextBetweenTagAndLineEnd) {
    // The echo ">03" must come first, then "<03 " before the next line end. A line end ahead of
    // the echo does not count. Semicolons are dropped, so "A;B" gives "AB".
    const struct {
        std::string received;
        const char* identity;
    } cases[] = {
        {">03 <03 QM7350 FW 2.14 SN 004711;\r\n", "QM7350 FW 2.14 SN 004711"},
        {"\r\n>03 <03 A;B\r\nrest\r\n", "AB"},
        {">03 QM7350\r\n", ""},       // no "<03 "
        {">03 <ERROR-08;\r\n", ""},   // an error reply is no identity
        {">03 \r\n<03 late\r\n", ""}, // the tag must come before the line end
        {">03 <03 QM7350", ""},       // no line end
        {"<03 QM7350\r\n", ""},       // no echo
        {"", ""},
        {">03 <03 " + std::string(40, 'x') + "\r\n", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
    };
    for (const auto& c : cases) {
        // The second argument is the longest identity allowed: forty characters are cut to 31.
        EXPECT_EQ(ExtractIdentity(c.received, 31), c.identity) << c.received;
    }
}

TEST(Commands, OnlyTheTelemetryCommandSwitchesTelemetry) {
    // Three answers are possible: on, off, or nullopt for a command that leaves telemetry alone.
    // The match is made at the start, after blanks, so the "02 1" inside "102 1" does not count,
    // and in "02 1 02 0" the first pair wins.
    const struct {
        const char* command;
        std::optional<bool> on;
    } cases[] = {
        {"02 1 10", true},
        {"02 1", true},
        {" \t02 1 50", true},
        {"02 0", false},
        {"  02 0 10", false},
        {"02 1 02 0", true},
        {"02", std::nullopt},
        {"02 2", std::nullopt},
        {"05 0 3 25.00 102 1 0", std::nullopt},
        {"05 0 3 25.00 102 0 0", std::nullopt},
        {"14 -02 0", std::nullopt},
        {"x02 1", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TelemetrySwitch(c.command), c.on) << c.command;
    }
}

TEST(Commands, ProgramLinesUseDecimalIntegersAndATwoDecimalPoint) {
    EXPECT_EQ(ReadProgramLineCommand(3, 4), "05 3 4");
    // The arguments appear in the order they are passed, with the set point always at two
    // decimals.
    EXPECT_EQ(WriteProgramLineCommand(3, 4, 25.5, 600, 5, 1), "05 3 4 25.50 600 5 1");
    EXPECT_EQ(WriteProgramLineCommand(0, 10, -12.3, 1, 0, 0), "05 0 10 -12.30 1 0 0");
    EXPECT_EQ(WriteProgramLineCommand(9, 0, 1234.5, 65535, 10, 1), "05 9 0 1234.50 65535 10 1");
    // -0.001 rounds to zero and must lose its sign: "0.00", not "-0.00".
    EXPECT_EQ(WriteProgramLineCommand(1, 1, -0.001, 1, 1, 0), "05 1 1 0.00 1 1 0");
}

// Found by fuzzing: a set point with more digits than a short buffer holds came out as that
// buffer's stale bytes.
TEST(Commands, AHugeSetPointIsWrittenInFull) {
    // These values need from 64 to 309 digits before the point.
    for (const double setPoint : {-1e300, 1e63, -std::numeric_limits<double>::max()}) {
        const std::string command = WriteProgramLineCommand(1, 2, setPoint, 3, 4, 0);
        const std::string head = "05 1 2 ";
        const std::string tail = ".00 3 4 0";
        // The cut below subtracts lengths, so it is valid only once head and tail are known to be
        // there.
        ASSERT_TRUE(command.starts_with(head) && command.ends_with(tail)) << command;
        // The 6 is the length of " 3 4 0"; the ".00" stays with the digits.
        const std::string digits = command.substr(head.size(), command.size() - head.size() - 6);
        // Reading the digits back must give the identical double, which a lost or wrong leading
        // digit would prevent.
        EXPECT_EQ(ParseReal(digits, '.'), setPoint) << command;
    }
}

TEST(ExchangeLog, MessagesOfBothSides) {
    // The doubled backslash is one character in the log, and two blanks precede the bracketed
    // text.
    EXPECT_EQ(WriteSideLogMessage("06 1"), "[INTERFACE\\NXLWrite line 34]  (06 1)");
    EXPECT_EQ(ReadSideLogMessage("<ERROR-08"), "[INTERFACE\\NXLRead line 180]  (<ERROR-08)");
    // A dropped frame uses the read side's prefix and adds the running count passed in.
    EXPECT_EQ(DroppedStatusLogMessage("$ x", 3),
              "[INTERFACE\\NXLRead line 180]  ($ x) dropped: unreadable status fields, 3 so far");
}

} // namespace
} // namespace qm
