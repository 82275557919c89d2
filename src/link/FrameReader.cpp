#include "FrameReader.h"

namespace qm {

FrameReader::FrameReader(std::atomic<bool>& telemetryStream, std::atomic<bool>& statusRequest,
                         Sink sink)
    : telemetryStream_(telemetryStream), statusRequest_(statusRequest), sink_(std::move(sink)) {
    frame_.reserve(kMaxFrameLength);
}

void FrameReader::BeginBurst() {
    const bool braces = telemetryStream_.load();
    startChar_ = braces ? '{' : '<';
    endChar_ = braces ? '}' : ';';
}

void FrameReader::Feed(std::string_view chunk) {
    for (const char b : chunk) {
        if (b == '{') {
            StartTelemetryFraming();
        }
        if (inFrame_ || TryOpenFrame(b)) {
            AddToFrame(b);
        }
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
    default:
        if (b != startChar_) {
            return false;
        }
        OpenFrame();
        codePending_ = true;
        return true;
    }
}

// A '{' means the device streams telemetry. Outside a frame it also switches the rest of the
// burst to braces: after a notification the next telemetry line often shares its burst, and
// waiting for the next burst would drop that line.
void FrameReader::StartTelemetryFraming() {
    telemetryStream_ = true;
    if (!inFrame_) {
        startChar_ = '{';
        endChar_ = '}';
    }
}

// A notification ends telemetry framing: the rest of the burst is read as '<' ... ';'.
void FrameReader::OpenNotification(bool Frame::*report) {
    OpenFrame();
    flags_.*report = true;
    flags_.fieldOffset = 0;
    telemetryStream_ = false;
    startChar_ = '<';
    endChar_ = ';';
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
// sets it.
void FrameReader::OpenFrame() {
    inFrame_ = true;
    codePending_ = false;
    frame_.clear();
    flags_.statusReport = flags_.limitsReport = flags_.programStateReport = false;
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
    if (b == endChar_) {
        // The frame's own bytes tell an error reply, not the read it came in: a cut error
        // reply stays one, and a report read together with one stays a report.
        flags_.errorReply = frame_.find("<ERROR-") != std::string::npos;
        flags_.text = frame_;
        sink_(flags_);
        CloseFrame();
    } else if (b == '$') {
        flags_.statusReport = true;
    }
}

void FrameReader::CloseFrame() {
    inFrame_ = false;
    codePending_ = false;
    frame_.clear();
    flags_.statusReport = flags_.limitsReport = flags_.programStateReport = false;
}

} // namespace qm
