// SPDX-License-Identifier: GPL-3.0-or-later
// The device's transmit queue: whole pieces only, telemetry dropped first, one overflow report
// per episode.
#include "FrameQueue.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::sim {
namespace {

// Drives a small FrameQueue with pieces of known size and compares the exact bytes read back,
// which shows what was kept, what was dropped and where the overflow report landed. Each piece
// carries a due time and a kind; the fixture's clock decides which pieces readAll can see, so
// tests move it before reading later ones.
constexpr PieceKind kTelemetry = PieceKind::Telemetry;
constexpr PieceKind kOther = PieceKind::Other;

// 40 bytes, of which the two of the report "!\n" are kept free until it is sent.
class FrameQueueTest : public testing::Test {
protected:
    // Trims the buffer to the count read returns, so a short read shows up as missing text, not as
    // trailing zero bytes.
    std::string readAll() {
        std::string out(queue.readyBytes(now), '\0');
        out.resize(queue.read(out.data(), out.size(), now));
        return out;
    }

    static std::string piece(char c) { return std::string(9, c) + '\n'; } // 10 bytes

    Millis now = 0;
    // Three 10-byte pieces fit, since 30 + 2 reserved is 32; a fourth would need 42.
    FrameQueue queue{40, "!\n"};
};

TEST_F(FrameQueueTest, keepsOrderAndDueTimes) {
    queue.push(5, "a", kOther);
    queue.push(0, "b", kOther); // may not overtake "a"
    queue.push(7, "c", kTelemetry);
    EXPECT_EQ(queue.readyBytes(4), 0u);
    // The second argument comes back when nothing is due later, as the last check of this test
    // shows.
    EXPECT_EQ(queue.nextDueAfter(4, 99), 5);
    now = 5;
    EXPECT_EQ(readAll(), "ab");
    EXPECT_EQ(queue.nextDueAfter(5, 99), 7);
    now = 7;
    EXPECT_EQ(readAll(), "c");
    EXPECT_EQ(queue.nextDueAfter(7, 99), 99);
}

TEST_F(FrameQueueTest, telemetryGoesFirstOldestFirstThenTheNewFrameItself) {
    queue.push(0, piece('t'), kTelemetry);
    queue.push(0, piece('u'), kTelemetry);
    queue.push(0, piece('r'), kOther);
    // Dropping 't' starts the episode, so the report is queued here, after 'r' and before 's'.
    EXPECT_TRUE(queue.push(0, piece('s'), kOther)) << "room made by the oldest telemetry line";
    EXPECT_TRUE(queue.push(0, piece('v'), kTelemetry)) << "the newer line replaces the older";
    EXPECT_TRUE(queue.push(0, piece('w'), kOther));
    EXPECT_FALSE(queue.push(0, piece('x'), kTelemetry)) << "no telemetry left to make room";
    EXPECT_FALSE(queue.push(0, piece('y'), kOther));
    EXPECT_FALSE(queue.push(0, std::string(50, 'z'), kOther)) << "larger than the queue";
    EXPECT_LE(queue.size(), queue.capacity());
    EXPECT_EQ(readAll(), piece('r') + "!\n" + piece('s') + piece('w'));
}

TEST_F(FrameQueueTest, telemetryIsKeptWhenDroppingItWouldNotMakeRoom) {
    queue.push(0, piece('t'), kTelemetry);
    queue.push(0, piece('r'), kOther);
    queue.push(0, piece('s'), kOther);
    // Even without 't' the queue would need 20 + 25 + 2 = 47 bytes, so the telemetry is not
    // sacrificed for nothing.
    EXPECT_FALSE(queue.push(0, std::string(25, 'x'), kOther));
    EXPECT_EQ(readAll(), piece('t') + piece('r') + piece('s') + "!\n");
}

TEST_F(FrameQueueTest, overflowIsReportedOncePerEpisode) {
    // 'a' to 'c' fit; 'd' is the first loss and places the report, and 'e' to 'h' add no other.
    for (char c = 'a'; c <= 'h'; ++c) {
        queue.push(0, piece(c), kOther);
    }
    EXPECT_EQ(readAll(), piece('a') + piece('b') + piece('c') + "!\n")
        << "one report however many frames were lost, until the queue was read empty";

    queue.push(0, piece('j'), kOther);
    for (char c = 'k'; c <= 'o'; ++c) {
        queue.push(0, piece(c), kOther);
    }
    EXPECT_EQ(readAll(), piece('j') + piece('k') + piece('l') + "!\n") << "a new episode";
}

TEST_F(FrameQueueTest, aLineBeingReadIsNeverCut) {
    queue.push(0, piece('t'), kTelemetry);
    queue.push(0, piece('u'), kTelemetry);
    queue.push(0, piece('r'), kOther);
    std::string head(4, '\0');
    queue.read(head.data(), head.size(), now);
    // The 4 bytes read have freed their room: 26 + 10 + 2 = 38 fits, so 's' goes in without a drop
    // or a report.
    queue.push(0, piece('s'), kOther);
    queue.push(0, piece('x'), kOther); // drops 'u', not the begun 't'
    EXPECT_EQ(head + readAll(), piece('t') + piece('r') + piece('s') + "!\n" + piece('x'));
}

TEST_F(FrameQueueTest, discardTakesReadyPiecesOnlyAndEndsTheEpisode) {
    for (char c = 'a'; c <= 'e'; ++c) {
        queue.push(0, piece(c), kOther);
    }
    queue.push(9, "late", kOther);
    queue.discardReady(0);
    EXPECT_EQ(queue.size(), 4u) << "the late piece is not on the line yet";
    now = 9;
    queue.discardReady(now);
    EXPECT_EQ(queue.size(), 0u);
    // The second report in the text read below shows that discarding, like reading empty, closes
    // the episode.
    for (char c = 'f'; c <= 'j'; ++c) {
        queue.push(9, piece(c), kOther);
    }
    EXPECT_EQ(readAll(), piece('f') + piece('g') + piece('h') + "!\n");
}

} // namespace
} // namespace qm::sim
