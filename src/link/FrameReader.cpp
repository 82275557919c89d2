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
    chunkHasError_ = chunk.find("<ERROR-") != std::string_view::npos;
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        const char b = chunk[i];
        if (b == '{') {
            StartTelemetryFraming();
        }
        if (inFrame_ || TryOpenFrame(chunk, i)) {
            AddToFrame(b);
        }
    }
}

bool FrameReader::TryOpenFrame(std::string_view chunk, std::size_t i) {
    switch (chunk[i]) {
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
        if (chunk[i] != startChar_) {
            return false;
        }
        OpenReply(chunk, i);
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
// The code is looked at only when it arrived in the same read.
void FrameReader::OpenReply(std::string_view chunk, std::size_t i) {
    OpenFrame();
    if (i + 2 >= chunk.size()) {
        return;
    }
    const std::string_view code = chunk.substr(i + 1, 2);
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

// fieldOffset carries over from the previous frame unless the opening sets it.
void FrameReader::OpenFrame() {
    inFrame_ = true;
    frame_.clear();
    flags_.statusReport = flags_.limitsReport = flags_.programStateReport = false;
    flags_.errorReply = chunkHasError_;
}

void FrameReader::AddToFrame(char b) {
    if (frame_.size() + 1 > kMaxFrameLength) {
        CloseFrame();
        return;
    }
    frame_ += b;
    if (b == endChar_) {
        flags_.text = frame_;
        sink_(flags_);
        CloseFrame();
    } else if (b == '$') {
        flags_.statusReport = true;
    }
}

void FrameReader::CloseFrame() {
    inFrame_ = false;
    frame_.clear();
    flags_.statusReport = flags_.limitsReport = flags_.programStateReport = false;
}

} // namespace qm
