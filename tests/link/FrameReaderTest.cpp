// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrameReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

// Feeds a FrameReader with scripted byte chunks and compares the frames it passes to its callback.
// Burst starts a burst and feeds its chunks; the callback copies each frame into a Captured, and
// the tests look at the frames vector afterwards. The two atomic flags are shared with the reader:
// a test sets them as a sent command would, and the reader changes them as replies go by. Reader
// state and captured frames carry over from one Burst to the next, so loops that start afresh
// clear frames first.
struct Captured {
    std::string text;
    bool status, limits, programState, error;
    int fieldOffset;
    LineKind kind;
};

class FrameReaderTest : public ::testing::Test {
protected:
    // Feeds each chunk as one read of one burst.
    void Burst(std::initializer_list<std::string_view> chunks) {
        reader.BeginBurst();
        for (const auto chunk : chunks) {
            reader.Feed(chunk);
        }
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& f : frames) {
            texts.push_back(f.text);
        }
        return texts;
    }

    std::atomic<bool> telemetryStream{false};
    std::atomic<bool> statusRequest{false};
    std::vector<Captured> frames;
    // Declared after the flags and the vector that it and its callback refer to, because members
    // are built in declaration order.
    FrameReader reader{telemetryStream, statusRequest, [this](const Frame& f) {
                           // The text is copied and the kind worked out during the callback, so a
                           // Captured does not depend on what the reader does next.
                           frames.push_back({std::string(f.text), f.statusReport, f.limitsReport,
                                             f.programStateReport, f.errorReply, f.fieldOffset,
                                             LineKindOf(f)});
                       }};
};

// Five frames with noise between them: the prompt and "06 1" before the first '<', the line ends,
// and "junk" after a ';' belong to no frame.
constexpr std::string_view kStream =
    "\r\n>06 1\r\n<06;$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;junk@ 3 04 +25.0 00600 05 001;"
    "# -90 +90;<02 01 050;";

TEST_F(FrameReaderTest, DelimiterSplitAcrossChunksStillMatches) {
    const std::vector<std::string> expected = {"<06;", "$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;",
                                               "@ 3 04 +25.0 00600 05 001;", "# -90 +90;",
                                               "<02 01 050;"};
    // Both ends are included, so the cuts at 0 and at the full size also feed an empty chunk. The
    // halves go in separate bursts, so a frame left open must survive BeginBurst.
    for (std::size_t cut = 0; cut <= kStream.size(); ++cut) {
        frames.clear();
        Burst({kStream.substr(0, cut)});
        Burst({kStream.substr(cut)});
        EXPECT_EQ(Texts(), expected) << "cut at " << cut;
    }
}

TEST_F(FrameReaderTest, NotificationsCarryTheirReportFlags) {
    Burst({kStream});
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_FALSE(frames[0].status); // statusRequest is off
    EXPECT_TRUE(frames[1].status);
    EXPECT_EQ(frames[1].fieldOffset, 0);
    EXPECT_TRUE(frames[2].programState);
    EXPECT_TRUE(frames[3].limits);
    // A telemetry switch reply is none of the three reports.
    EXPECT_FALSE(frames[4].status || frames[4].limits || frames[4].programState);
}

TEST_F(FrameReaderTest, StatusReportSplitOverTwoReadsIsDeliveredOnceAtItsEnd) {
    Burst({"$ 0 1 +25.0 +22.3", " +31.0 +24.9 0040;"});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].status);
}

TEST_F(FrameReaderTest, OnlyTheFirstRegulationReplyAfterOpenIsAStatusReport) {
    statusRequest = true;
    Burst({"<06 0 1 +25.0 +22.3 +31.0 +24.9 0040;<06 1;"});
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].status);
    // The fields sit two places later than in a notification: the first is at index 2 in "$ 0 1"
    // and at index 4 in "<06 0 1".
    EXPECT_EQ(frames[0].fieldOffset, 2);
    EXPECT_FALSE(frames[1].status);
    // The first reply used up the request, which is why "<06 1;" stayed a plain reply.
    EXPECT_FALSE(statusRequest);
}

// Found by fuzzing: the code was read only when it came in the same read as the '<'.
TEST_F(FrameReaderTest, CommandCodeCutFromItsStartIsStillRead) {
    const std::string_view reply = "<06 0 1;";
    // The cuts give "<" with "06 0 1;" and "<0" with "6 0 1;". Each round uses up statusRequest,
    // so it is armed again inside the loop.
    for (const std::size_t cut : {1, 2}) {
        frames.clear();
        statusRequest = true;
        Burst({reply.substr(0, cut), reply.substr(cut)});
        ASSERT_EQ(frames.size(), 1u) << cut;
        EXPECT_TRUE(frames[0].status) << cut;
        EXPECT_EQ(frames[0].fieldOffset, 2) << cut;
        EXPECT_FALSE(statusRequest) << cut;
    }
}

TEST_F(FrameReaderTest, ProgramStateReplyCutAfterItsStartStillEndsTelemetry) {
    reader.BeginBurst();
    // The frame opens while replies are being framed and the flag changes only afterwards, so a
    // frame already begun must still be completed.
    reader.Feed("<0");
    telemetryStream = true; // the telemetry box was ticked meanwhile
    reader.Feed("7 3 04 +25.0 00600 05 001;");
    EXPECT_FALSE(telemetryStream);
    Burst({"<06 1;"}); // framed as a reply again, not dropped as outside braces
    EXPECT_EQ(Texts(), (std::vector<std::string>{"<07 3 04 +25.0 00600 05 001;", "<06 1;"}));
    EXPECT_TRUE(frames[0].programState);
}

TEST_F(FrameReaderTest, ProgramStateAndLimitsRepliesUseShiftedFieldsAndEndTelemetry) {
    // Telemetry switched on by a command while the burst is read; the replies switch it off.
    for (const char* reply : {"<07 3 04 +25.0 00600 05 001;", "<14 -90 +90;"}) {
        // BeginBurst comes first, so the burst starts with reply framing. With the flag on before
        // it, this would be a streaming burst, in which plain replies such as "<06 1;" are
        // dropped.
        reader.BeginBurst();
        telemetryStream = true;
        reader.Feed(reply);
        EXPECT_FALSE(telemetryStream) << reply;
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].programState);
    EXPECT_EQ(frames[0].fieldOffset, 2);
    EXPECT_TRUE(frames[1].limits);
    EXPECT_EQ(frames[1].fieldOffset, 2);
}

TEST_F(FrameReaderTest, DollarInsideAReplyMakesItAStatusReport) {
    // statusRequest is off here, so the flag can come only from the '$'.
    Burst({"<05 $ 1 +25.0;"});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].status);
}

TEST_F(FrameReaderTest, NotificationsAreFramedDuringTelemetryAndEndIt) {
    telemetryStream = true;
    // The first "<06 1;" falls into the stream and is dropped. The '$' report ends telemetry
    // within the burst, so the second "<06 1;" is framed without waiting for the next one.
    Burst({"{ 1200 22.5 31.0 25.0 }<06 1;{ 1201 22.5 31.0 25.0 }$ 0 1 +25.0 +22.3 +31.0 +24.9 "
           "0040;<06 1;"});
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"{ 1200 22.5 31.0 25.0 }", "{ 1201 22.5 31.0 25.0 }",
                                        "$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;", "<06 1;"}));
    EXPECT_FALSE(telemetryStream);
    // The next burst frames '<' replies until a '{' arrives again.
    Burst({"<02 00 010;{"});
    EXPECT_EQ(frames.back().text, "<02 00 010;");
    // The opening '{' alone switches the flag on; its '}' has not arrived yet.
    EXPECT_TRUE(telemetryStream);
}

TEST_F(FrameReaderTest, TelemetryLinesAfterANotificationAreNotLost) {
    telemetryStream = true;
    Burst({"$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;"});
    EXPECT_FALSE(telemetryStream);
    // The flag is off after the '$' report, yet the '{' still opens a frame and switches streaming
    // on again.
    Burst({"{ 1210 22.5 31.0 25.0 }"});
    Burst({"<06 1;{ 1211 22.5 31.0 25.0 }"}); // streaming again: '<' replies are not framed
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;",
                                        "{ 1210 22.5 31.0 25.0 }", "{ 1211 22.5 31.0 25.0 }"}));
    EXPECT_TRUE(telemetryStream);
}

TEST_F(FrameReaderTest, ErrorFlagFollowsTheReadThatCarriedTheErrorReply) {
    Burst({"<ERROR-09;"});
    Burst({"$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;"});
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].error);
    EXPECT_FALSE(frames[1].error);
    EXPECT_TRUE(frames[1].status);
}

// Found by fuzzing: the error flag followed the read, not the frame.
TEST_F(FrameReaderTest, ErrorReplyCutInTwoIsStillAnErrorAndItsNeighboursAreNot) {
    Burst({"$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;<ERROR-08;"});
    Burst({"<ERR", "OR-09;<06 1;"});
    // In order: the status report, "<ERROR-08;", the rejoined "<ERROR-09;" and "<06 1;". Just the
    // middle two may carry the error flag.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_FALSE(frames[0].error);
    EXPECT_TRUE(frames[0].status);
    EXPECT_TRUE(frames[1].error);
    EXPECT_TRUE(frames[2].error);
    EXPECT_FALSE(frames[3].error);
}

// While telemetry streams, error replies are framed wherever the reads cut them, other
// replies are dropped, and every frame carries the kind it was framed with.
TEST_F(FrameReaderTest, ErrorRepliesAreFramedWhileStreamingWhereverTheReadsAreCut) {
    // In "<<ERROR-08;" the second '<' starts the frame afresh, while "<ERR{" and "<E$" are given
    // up for the frame that begins inside them. The first "<05" reply comes after "{ 1202" has
    // switched streaming on again and is dropped; the second follows the '@' report, which ended
    // it, and is framed.
    constexpr std::string_view stream =
        "{ 1200 22.5 31.0 25.0 }\r\n<ERROR-80;\r\n<06 1;<<ERROR-08;<ERR{ 1201 22.5 31.0 25.0 }"
        "<E$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;{ 1202 22.5 31.0 25.0 }<05 3 4 +25.00 600 5 1;"
        "@ 3 04 +25.0 00600 05 001;<05 3 4 +25.00 600 5 1;";
    const std::vector<std::pair<std::string, LineKind>> expected = {
        {"{ 1200 22.5 31.0 25.0 }", LineKind::Telemetry},
        {"<ERROR-80;", LineKind::ErrorReply},
        {"<ERROR-08;", LineKind::ErrorReply},
        {"{ 1201 22.5 31.0 25.0 }", LineKind::Telemetry},
        {"$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;", LineKind::Other},
        {"{ 1202 22.5 31.0 25.0 }", LineKind::Telemetry},
        {"@ 3 04 +25.0 00600 05 001;", LineKind::Other},
        {"<05 3 4 +25.00 600 5 1;", LineKind::ProgramLineReply},
    };
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        frames.clear();
        // Set for each cut, because the '@' report at the end of the round before switched it off.
        telemetryStream = true;
        Burst({stream.substr(0, cut), stream.substr(cut)});
        std::vector<std::pair<std::string, LineKind>> got;
        for (const Captured& f : frames) {
            got.emplace_back(f.text, f.kind);
        }
        EXPECT_EQ(got, expected) << "cut at " << cut;
        EXPECT_TRUE(frames[1].error && frames[2].error) << "cut at " << cut;
        EXPECT_TRUE(frames[4].status) << "cut at " << cut;
    }
}

// "02 0" went out (clearing the flag), but a line the device sent before it took it comes
// first: the switch's reply is still framed and ends telemetry framing, so the replies after
// it are read. Before, the reply was dropped and every later reply with it.
TEST_F(FrameReaderTest, TelemetryOffReplyAfterALateLineEndsTelemetryFraming) {
    const std::string late = "{ 1200 22.5 31.0 25.0 }\r\n";
    const std::string off = " <02 00 020;\r\n";
    const std::string line = " <05 0 0 +20.00 60 1 0;\r\n";
    // The same bytes arrive in three, two, one and two reads.
    const std::vector<std::vector<std::string>> bursts = {
        {late, off, line}, {late + off, line}, {late + off + line}, {late, off + line}};
    for (const auto& reads : bursts) {
        frames.clear();
        // Off, as after sending "02 0". The late '{' line switches it on again, and "<02 00 020;"
        // then has to end it.
        telemetryStream = false;
        for (const std::string& read : reads) {
            Burst({read});
        }
        EXPECT_EQ(Texts(), (std::vector<std::string>{"{ 1200 22.5 31.0 25.0 }", "<02 00 020;",
                                                     "<05 0 0 +20.00 60 1 0;"}))
            << reads.size() << " reads";
        EXPECT_FALSE(telemetryStream);
    }
    // The reply that switches telemetry on leaves the stream framed as before.
    frames.clear();
    telemetryStream = true;
    Burst({"<02 01 020;<06 1;{ 1201 22.5 31.0 25.0 }"});
    // The missing "<06 1;" shows that streaming went on after the reply.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"<02 01 020;", "{ 1201 22.5 31.0 25.0 }"}));
    EXPECT_TRUE(telemetryStream);
}

TEST_F(FrameReaderTest, OversizeFrameIsDroppedAndNextFrameOpens) {
    // With '<' and ';' the first text is exactly kMaxFrameLength long, the longest that passes;
    // the second is one character longer.
    const std::string longest = "<" + std::string(FrameReader::kMaxFrameLength - 2, 'a') + ";";
    const std::string tooLong = "<" + std::string(FrameReader::kMaxFrameLength - 1, 'b') + ";";
    Burst({longest, tooLong, "<06 1;"});
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].text, longest);
    EXPECT_EQ(frames[1].text, "<06 1;");
}

TEST_F(FrameReaderTest, DroppedStatusFrameLeavesNoFlagOnTheNextFrame) {
    // The '$' marks a status report before the frame grows too long, and that mark must go when
    // the frame is dropped.
    Burst({"$" + std::string(2000, '1') + ";<02 01 050;"});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].text, "<02 01 050;");
    EXPECT_FALSE(frames[0].status);
}

TEST_F(FrameReaderTest, NoiseOutsideFramesIsDropped) {
    std::string noise;
    // Collects 251 byte values, all but the five that open a frame. It includes ';' and '}', which
    // must do nothing while no frame is open.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (c != '<' && c != '$' && c != '@' && c != '#' && c != '{') {
            noise += c;
        }
    }
    Burst({noise, "<06 1;", noise});
    EXPECT_EQ(Texts(), std::vector<std::string>{"<06 1;"});
}

} // namespace
} // namespace qm
