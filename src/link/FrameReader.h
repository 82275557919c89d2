// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cuts the byte stream from the device into frames, byte by byte, as the read thread receives
// it. Pure apart from the two flags it shares with the link; tests feed it chunks directly.
//
// Frames: replies '<' ... ';' (or telemetry lines '{' ... '}' while telemetry streams) and the
// notifications '$' (status), '@' (program state) and '#' (limits) ... ';'. While telemetry
// streams, other '<' replies are dropped, but error replies "<ERROR-hh;" and the telemetry
// switch's "<02" replies are still framed; a "<02" reply telling telemetry off ends it.
// Bytes outside frames (prompt, echo, line ends) are dropped. A frame longer than
// kMaxFrameLength bytes is dropped whole. Within a burst the frames and their flags do not
// depend on how the bytes were cut into reads.
//
// Threads: one reader per read thread. telemetryStream and statusRequest are the link's
// atomics, also written by other threads.

#include "ReceivedLine.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qm {

struct Frame {
    std::string_view text; // from start to end character; valid during the callback only
    bool statusReport = false;
    bool limitsReport = false;
    bool programStateReport = false;
    bool errorReply = false;
    bool telemetryLine = false; // framed in braces
    int fieldOffset = 0;        // 2 for replies that carry the command code after '<'
};

// What a framed line is for its reader: an error reply, else a telemetry line, else a
// program-line reply, else anything else.
LineKind LineKindOf(const Frame& frame);

class FrameReader {
public:
    static constexpr std::size_t kMaxFrameLength = 1023;
    using Sink = std::function<void(const Frame&)>;

    FrameReader(std::atomic<bool>& telemetryStream, std::atomic<bool>& statusRequest, Sink sink);

    // A burst is what one queue-status poll reported; its delimiters follow telemetryStream.
    void BeginBurst();
    // Examines every byte of one driver read, handing each completed frame to the sink.
    void Feed(std::string_view chunk);

private:
    void Examine(char b);
    void StartTelemetryFraming();
    bool TryOpenFrame(char b);
    void OpenNotification(bool Frame::*report);
    void ReadCommandCode();
    void OpenFrame(char end);
    bool ContinuesKeptTag(char b) const;
    void EndTelemetryOnSwitchOff();
    void AddToFrame(char b);
    void CloseFrame();

    std::atomic<bool>& telemetryStream_;
    std::atomic<bool>& statusRequest_;
    Sink sink_;

    bool braces_ = false; // replies are telemetry lines in braces for the rest of the burst
    bool inFrame_ = false;
    char frameEnd_ = ';';
    bool codePending_ = false;   // a reply whose command code has not fully arrived
    bool keptCandidate_ = false; // a '<' while streaming, kept only if it is an error reply or
                                 // the telemetry switch's
    std::string frame_;
    Frame flags_; // flags and fieldOffset of the frame being collected
};

} // namespace qm
