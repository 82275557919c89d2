// SPDX-License-Identifier: GPL-3.0-or-later
// The session's typed results: each reply frame decoded into the values of its kind, so no face
// reads a field at a position.
#include "ReplyValues.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks DecodeReply, which picks the kind of a reply by the two digits after "<" and fills the
// one optional of ReplyValues that belongs to it. Filled counts the optionals that are set, so the
// tests can demand exactly one for a known kind and none for other text.
int Filled(const ReplyValues& v) {
    return int(v.status.has_value()) + int(v.programState.has_value()) +
           int(v.setPoint.has_value()) + int(v.limits.has_value()) +
           int(v.programLine.has_value()) + int(v.telemetry.has_value());
}

TEST(ReplyValues, eachReplyFillsTheFieldOfItsKind) {
    // The ambient temperature follows the set point, the main one comes last before the status
    // word, and that word is hexadecimal: "0040" is 0x0040, not 40.
    const ReplyValues status = DecodeReply("<06 0 1 +25.0 +22.0 +23.0 +24.5 0040", '.');
    ASSERT_TRUE(status.status);
    EXPECT_EQ(status.status->mode, 0);
    EXPECT_TRUE(status.status->modeState);
    EXPECT_DOUBLE_EQ(status.status->setPoint, 25.0);
    EXPECT_DOUBLE_EQ(status.status->tMain, 24.5);
    EXPECT_EQ(status.status->statusWord, 0x0040);

    const ReplyValues program = DecodeReply("<07 3 02 +30.0 00120 04 001", '.');
    ASSERT_TRUE(program.programState);
    EXPECT_EQ(program.programState->progNum, 3);
    EXPECT_EQ(program.programState->lineNum, 2);
    EXPECT_EQ(program.programState->lineNext, 4);

    const ReplyValues limits = DecodeReply("<14 -20 +80", '.');
    ASSERT_TRUE(limits.limits);
    EXPECT_FLOAT_EQ(limits.limits->minLimit, -20.0f);
    EXPECT_FLOAT_EQ(limits.limits->maxLimit, 80.0f);

    EXPECT_EQ(DecodeReply("<08 +25.5", '.').setPoint, 25.5);
    EXPECT_EQ(DecodeReply("<08 -3.0", '.').setPoint, -3.0);

    const ReplyValues line = DecodeReply("<05 0 3 25.0 120 4 1", '.');
    ASSERT_TRUE(line.programLine);
    EXPECT_TRUE(line.programLine->allRead);
    EXPECT_EQ(line.programLine->LineNum, 3);
    EXPECT_EQ(line.programLine->NextLine, 4);

    // "010" must give 10; read with C's prefix rules it would be octal 8. The period is filled in
    // even when telemetry is off.
    const ReplyValues off = DecodeReply("<02 00 010", '.');
    ASSERT_TRUE(off.telemetry);
    EXPECT_FALSE(off.telemetry->on);
    EXPECT_EQ(off.telemetry->periodTenths, 10);
    const ReplyValues on = DecodeReply("<02 01 025", '.');
    ASSERT_TRUE(on.telemetry);
    EXPECT_TRUE(on.telemetry->on);
    EXPECT_EQ(on.telemetry->periodTenths, 25);

    for (const ReplyValues& v : {status, program, limits, line, off})
        EXPECT_EQ(Filled(v), 1);
}

TEST(ReplyValues, repliesOfNoKnownKindFillNothing) {
    // Empty and cut-off frames, an error reply, the identity reply and frames that start with "$"
    // or "{" all leave every field unset.
    for (const char* reply : {"", "<", "<0", "<ERROR-08", "<03 QM7350 FW 2.14 SN 004711", "$ 0 1",
                              "{ 12 22.0 23.0 24.0 }"})
        EXPECT_EQ(Filled(DecodeReply(reply, '.')), 0) << reply;
}

// A field the device sent as text keeps the link's value for a missing one.
TEST(ReplyValues, unreadableFieldsTakeTheMissingValues) {
    // A lone set point that cannot be read leaves its optional empty. In a status reply one bad
    // field does not discard the rest: the status is filled and only that temperature takes
    // kMissingTemperature.
    EXPECT_FALSE(DecodeReply("<08 abc", '.').setPoint);
    const ReplyValues status = DecodeReply("<06 0 1 +25.0 ----- +23.0 +24.5 0040", '.');
    ASSERT_TRUE(status.status);
    EXPECT_DOUBLE_EQ(status.status->tAmbient, kMissingTemperature);
    // The program line is still filled, and allRead tells that one of its fields was not a number.
    EXPECT_FALSE(DecodeReply("<05 0 3 x 120 4 1", '.').programLine->allRead);
}

} // namespace
} // namespace qm
