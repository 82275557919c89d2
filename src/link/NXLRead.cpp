// SPDX-License-Identifier: GPL-3.0-or-later
// The reply side: the read thread, reply queue, report decoding and telemetry parsing.

#include "NXLInterface.h"

#include "FrameReader.h"
#include "Numbers.h"
#include "Protocol.h"

namespace qm {

// The thread sleeps until the driver tells of bytes or Close stops it; hDataArrived is reset
// before the queue is asked, so bytes that come after the question wake it again.
void NXLInterface::ReadThread() {
    FrameReader reader(telemetryStream, statusRequest_, [this](const Frame& f) { OnFrame(f); });
    const Event& stop = *hReadStop_;
    const int idleWaitMs = bytesNotified_ ? kWaitForever : timing_.pollMs;
    int waitMs = idleWaitMs;
    bool healthy = true;
    for (;;) {
        WaitAny({&stop, &hDataArrived}, waitMs);
        if (stop.IsSet()) {
            return;
        }
        hDataArrived.Reset();
        // A driver in trouble is asked again at the poll pace: no notification would come for
        // bytes that wait while its queue status fails or its reads return nothing. Its first
        // failure is reported, so the owner checks the connection without a timer of its own.
        const bool read = ReadBurst(reader);
        if (!read && healthy) {
            NotifyReport();
        }
        healthy = read;
        waitMs = read ? idleWaitMs : timing_.pollMs;
    }
}

// One burst: the bytes the queue reported, in reads of up to 1024. False when the queue status
// failed, or a read returned nothing although bytes were reported.
bool NXLInterface::ReadBurst(FrameReader& reader) {
    std::uint32_t remaining = ReceivedCount();
    if (lastStatus_ != DRV_OK) {
        return false;
    }
    if (remaining == 0) {
        return true;
    }
    reader.BeginBurst();
    while (remaining > 0) {
        const std::string chunk = ReadChunk(remaining);
        if (chunk.empty()) {
            return false;
        }
        remaining -= static_cast<std::uint32_t>(chunk.size());
        reader.Feed(chunk);
        CheckPrompt(chunk);
    }
    return true;
}

// The write thread marks its wake-up as sent before the byte goes out, so the prompt that
// answers it always finds the mark; a '>' without one (a stray prompt, noise) is passed over at
// once. The mark is taken back before the prompt is passed on: once hPromptSeen is set, the
// write thread may finish the command and mark the next wake-up, which a late Reset here would
// wipe out.
void NXLInterface::CheckPrompt(std::string_view chunk) {
    if (chunk.find('>') != std::string_view::npos && hWakeSent.IsSet()) {
        hWakeSent.Reset();
        hPromptSeen.Set();
    }
}

void NXLInterface::OnFrame(const Frame& frame) {
    const bool taken = ApplyReports(frame);
    ReceivedLine line{RemoveChar(frame.text, ';'), taken ? LineKindOf(frame) : LineKind::Other,
                      writtenSerial_};
    const std::string logMessage = taken
                                       ? ReadSideLogMessage(line.text)
                                       : DroppedStatusLogMessage(line.text, droppedStatusReports_);
    QueueReply(std::move(line));
    WriteExchangeEntry(logMessage);

    const std::string_view code = frame.text.substr(0, 3);
    if (code == "<05") {
        hProgramLineReply.Set();
    } else if (code == "<02") {
        {
            std::lock_guard lock(valuesLock_);
            values_.telemetryPeriod = DecodeTelemetryPeriod(frame.text);
        }
        (IsTelemetryOffReply(frame.text) ? hTelemetryOff : hTelemetryOn).Set();
    } else if (code == "<06") {
        hRegulationReply.Set();
    } else if (code == "<07") {
        hProgramState.Set();
    }
    NotifyReport();
}

// False when the frame is a status report whose fields cannot be read: a report run into the
// next frame would otherwise set every value from the wrong characters and raise an alarm.
bool NXLInterface::ApplyReports(const Frame& frame) {
    const char separator = env_.DecimalSeparator();
    if (frame.errorReply) {
        DecodeError(std::string(frame.text));
        hErrorReply.Set();
        return true;
    }
    if (frame.statusReport) {
        if (!HasReadableStatusFields(frame.text, frame.fieldOffset)) {
            ++droppedStatusReports_;
            return false;
        }
        ApplyStatusReport(DecodeStatusReport(frame.text, frame.fieldOffset, separator));
    }
    if (frame.limitsReport) {
        ApplyLimits(DecodeLimits(frame.text, frame.fieldOffset, separator));
    }
    if (frame.programStateReport) {
        ApplyProgramState(DecodeProgramState(frame.text, frame.fieldOffset, separator));
    }
    return true;
}

void NXLInterface::ApplyStatusReport(const StatusReport& report) {
    {
        std::lock_guard lock(valuesLock_);
        values_.mode = report.mode;
        values_.modeState = report.modeState;
        values_.setPoint = report.setPoint;
        values_.tAmbient = report.tAmbient;
        values_.tHeatsink = report.tHeatsink;
        values_.tMain = report.tMain;
        values_.setPointText = report.setPointText;
        values_.tAmbientText = report.tAmbientText;
        values_.tHeatsinkText = report.tHeatsinkText;
        values_.tMainText = report.tMainText;
        values_.statusWord = report.statusWord;
    }
    ((report.statusWord & kStatusRemoteBit) ? hStatusRemote : hStatusLocal).Set();
}

void NXLInterface::ApplyLimits(const Limits& limits) {
    {
        std::lock_guard lock(valuesLock_);
        values_.minLimit = limits.minLimit;
        values_.maxLimit = limits.maxLimit;
    }
    hLimits.Set();
}

void NXLInterface::ApplyProgramState(const ProgramState& state) {
    {
        std::lock_guard lock(valuesLock_);
        values_.progNum = state.progNum;
        values_.lineNum = state.lineNum;
        values_.lineSetPoint = state.lineSetPoint;
        values_.lineTime = state.lineTime;
        values_.lineNext = state.lineNext;
        values_.lineCount = state.lineCount;
    }
    hProgramState.Set();
}

// The signals are raised under the queue's lock, so TakeReplies can never reset them after a
// line it did not take.
void NXLInterface::QueueReply(ReceivedLine line) {
    std::lock_guard lock(linkLock_);
    const bool programLine = line.kind == LineKind::ProgramLineReply;
    replies_.push_back(std::move(line));
    hReplyQueued.Set();
    if (programLine) {
        hProgramLineQueued.Set();
    }
}
void NXLInterface::DecodeError(const std::string& frame) {
    ErrorReply reply = DecodeErrorReply(frame, env_);
    {
        std::lock_guard lock(valuesLock_);
        errorText_ = std::move(reply.text);
    }
    errorCode_ = reply.code;
}

bool NXLInterface::ParseTelemetry(const std::string& line) {
    std::lock_guard lock(valuesLock_);
    const TelemetryRecord record =
        ParseTelemetryLine(line, values_.masterMode, env_.DecimalSeparator());
    telemetry_ = record;
    // Compared unsigned, as the device's counter is: an unreadable time (0) wins.
    const auto time = static_cast<std::uint32_t>(record.deviceTime);
    if (timeOrigin_ > time) {
        timeOrigin_ = time;
    }
    values_.tMain = record.tMain;
    values_.tHeatsink = record.tHeatsink;
    values_.tAmbient = record.tAmbient;
    return true;
}

} // namespace qm
