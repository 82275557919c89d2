// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrameReader.h"

#include "Protocol.h"

namespace qm {

namespace {

constexpr std::string_view kErrorTag = "<ERROR-";
constexpr std::string_view kTelemetrySwitchTag = "<02";

bool StartsWith(std::string_view text, std::string_view tag) {
    return text.substr(0, tag.size()) == tag;
}

} // namespace

LineKind LineKindOf(const Frame& frame) {
    if (frame.errorReply) {
        return LineKind::ErrorReply;
    }
    if (frame.telemetryLine) {
        return LineKind::Telemetry;
    }
    return IsProgramLineReply(frame.text) ? LineKind::ProgramLineReply : LineKind::Other;
}

FrameReader::FrameReader(std::atomic<bool>& telemetryStream, std::atomic<bool>& statusRequest,
                         Sink sink)
    : telemetryStream_(telemetryStream), statusRequest_(statusRequest), sink_(std::move(sink)) {
    frame_.reserve(kMaxFrameLength);
}

void FrameReader::BeginBurst() {
    braces_ = telemetryStream_.load();
}

void FrameReader::Feed(std::string_view chunk) {
    for (const char b : chunk) {
        Examine(b);
    }
}

void FrameReader::Examine(char b) {
    // A '<' read while streaming that turns out to be no reply kept then is dropped, and the
    // byte that told so is looked at again as the first byte outside a frame.
    if (inFrame_ && keptCandidate_ && !ContinuesKeptTag(b)) {
        CloseFrame();
    }
    if (b == '{') {
        StartTelemetryFraming();
    }
    if (inFrame_ || TryOpenFrame(b)) {
        AddToFrame(b);
    }
}

bool FrameReader::TryOpenFrame(char b) {
    switch (b) {
    case '@':
        OpenNotification(&Frame::programStateReport);
        return true;
    case '#':
        OpenNotification(&Frame::limitsReport);
        return true;
    case '$':
        OpenNotification(&Frame::statusReport);
        return true;
    case '{':
        if (!braces_) {
            return false;
        }
        OpenFrame('}');
        flags_.telemetryLine = true;
        return true;
    case '<':
        OpenFrame(';');
        // While telemetry streams the device's replies are not read, but its error replies
        // are (the transmit overflow belongs to streaming, and a refused command must be told),
        // and so is the telemetry switch's: a line sent before the switch took may come after
        // "02 0" went out, and only the reply tells that the stream has ended.
        (braces_ ? keptCandidate_ : codePending_) = true;
        return true;
    default:
        return false;
    }
}

// A '{' means the device streams telemetry. Outside a frame it also switches the rest of the
// burst to braces: after a notification the next telemetry line often shares its burst, and
// waiting for the next burst would drop that line.
void FrameReader::StartTelemetryFraming() {
    telemetryStream_ = true;
    if (!inFrame_) {
        braces_ = true;
    }
}

// A notification ends telemetry framing: the rest of the burst is read as '<' ... ';'.
void FrameReader::OpenNotification(bool Frame::*report) {
    OpenFrame(';');
    flags_.*report = true;
    flags_.fieldOffset = 0;
    telemetryStream_ = false;
    braces_ = false;
}

// The command code after '<' tells which replies carry a report. Only the first "<06" after
// opening the link is a status report; the device answers later "06" commands without one.
// The code is read once both its digits are in, also when they came in a later read: a
// reply cut after its start would otherwise lose its report and, for "07" and "14", leave
// telemetry framing on, so that the following replies were dropped.
void FrameReader::ReadCommandCode() {
    codePending_ = false;
    const std::string_view code = std::string_view(frame_).substr(1, 2);
    if (code == "06") {
        if (statusRequest_.exchange(false)) {
            flags_.statusReport = true;
            flags_.fieldOffset = 2;
        }
    } else if (code == "07" || code == "14") {
        (code == "07" ? flags_.programStateReport : flags_.limitsReport) = true;
        telemetryStream_ = false;
        flags_.fieldOffset = 2;
    }
}

// fieldOffset carries over from the previous frame unless a notification or a command code
// sets it. A frame ends with the end character of its own start, whatever the framing of later
// bursts.
void FrameReader::OpenFrame(char end) {
    CloseFrame();
    inFrame_ = true;
    frameEnd_ = end;
}

bool FrameReader::ContinuesKeptTag(char b) const {
    const std::string next = frame_ + b;
    return StartsWith(kErrorTag, next) || StartsWith(kTelemetrySwitchTag, next);
}

// The reply to "02 0" ends telemetry framing, as a notification does.
void FrameReader::EndTelemetryOnSwitchOff() {
    if (StartsWith(frame_, kTelemetrySwitchTag) && IsTelemetryOffReply(frame_)) {
        telemetryStream_ = false;
        braces_ = false;
    }
}

void FrameReader::AddToFrame(char b) {
    if (frame_.size() + 1 > kMaxFrameLength) {
        CloseFrame();
        return;
    }
    frame_ += b;
    if (codePending_ && frame_.size() == 3) {
        ReadCommandCode();
    }
    if (keptCandidate_ && (frame_ == kErrorTag || frame_ == kTelemetrySwitchTag)) {
        keptCandidate_ = false;
    }
    if (b == frameEnd_) {
        // The frame's own bytes tell an error reply, not the read it came in: a cut error
        // reply stays one, and a report read together with one stays a report.
        flags_.errorReply = frame_.find(kErrorTag) != std::string::npos;
        flags_.text = frame_;
        EndTelemetryOnSwitchOff();
        sink_(flags_);
        CloseFrame();
    } else if (b == '$') {
        flags_.statusReport = true;
    }
}

void FrameReader::CloseFrame() {
    inFrame_ = false;
    codePending_ = false;
    keptCandidate_ = false;
    frame_.clear();
    flags_.statusReport = flags_.limitsReport = flags_.programStateReport = false;
    flags_.telemetryLine = false;
}

} // namespace qm
