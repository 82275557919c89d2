// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramTransfer.h"

#include "Protocol.h"

#include <cmath>
#include <utility>

namespace qm {

namespace {

// The device keeps tenths; the link writes hundredths.
constexpr double kSetPointTolerance = 0.051;

} // namespace

bool TransferResult::AllConfirmed() const {
    return Failed().empty();
}

std::vector<LineResult> TransferResult::Failed() const {
    std::vector<LineResult> failed;
    for (const LineResult& line : lines)
        if (line.status != LineResult::Status::Confirmed)
            failed.push_back(line);
    return failed;
}

bool ReplyConfirms(const ProgramLineReply& reply, int program, const ProgramRow& written) {
    return reply.allRead && reply.ProgNum == program && reply.LineNum == written.LineNum &&
           written.SetPoint && std::fabs(reply.SetPoint - *written.SetPoint) <= kSetPointTolerance &&
           reply.Time == written.Time && reply.NextLine == written.NextLine &&
           reply.Mode == written.Mode;
}

ProgramTransfer::ProgramTransfer(Sink sink, TelemetrySwitch telemetry, char decimalSeparator,
                                 QObject* parent)
    : QObject(parent), sink_(std::move(sink)), telemetry_(std::move(telemetry)),
      decimalSeparator_(decimalSeparator) {}

bool ProgramTransfer::StartRead(int program) {
    std::vector<Request> requests;
    for (const ProgramRow& row : EmptyProgramRows())
        requests.push_back({program, row});
    return Start(TransferKind::Read, std::move(requests));
}

bool ProgramTransfer::StartWrite(const std::vector<ProgramRow>& rows) {
    std::vector<Request> requests;
    for (const ProgramRow& row : rows)
        requests.push_back({row.ProgNum.value_or(0), row});
    return Start(TransferKind::Write, std::move(requests));
}

bool ProgramTransfer::Start(TransferKind kind, std::vector<Request> requests) {
    if (running_ || requests.empty())
        return false;
    running_ = true;
    kind_ = kind;
    requests_ = std::move(requests);
    current_ = 0;
    result_ = TransferResult{kind, {}};
    emit started(kind);
    SuspendTelemetry();
    SendCurrent();
    return true;
}

// Queued before the first line, so the queue writes the lines only once telemetry is off.
void ProgramTransfer::SuspendTelemetry() {
    const QString off = telemetry_ ? telemetry_(false) : QString();
    telemetrySuspended_ = !off.isEmpty();
    if (telemetrySuspended_)
        sink_({off, waits_.telemetryOffMs, {}});
}

void ProgramTransfer::SendCurrent() {
    const Request& request = requests_[current_];
    const ProgramRow& row = request.row;
    emit progress(kind_, row.LineNum, static_cast<int>(current_) + 1,
                  static_cast<int>(requests_.size()));
    const std::string command =
        kind_ == TransferKind::Read
            ? ReadProgramLineCommand(request.program, row.LineNum)
            : WriteProgramLineCommand(request.program, row.LineNum, row.SetPoint.value_or(0.0),
                                      row.Time.value_or(0), row.NextLine.value_or(0),
                                      row.Mode.value_or(0));
    const int generation = generation_;
    sink_({QString::fromStdString(command), waits_.lineMs,
           [this, generation](const CommandOutcome& outcome) {
               if (generation == generation_)
                   OnLineOutcome(outcome);
           }});
}

LineResult ProgramTransfer::ResultOf(const Request& request, const CommandOutcome& outcome) const {
    LineResult line;
    line.program = request.program;
    line.line = request.row.LineNum;
    line.detail = outcome.reply;
    using Result = CommandOutcome::Result;
    switch (outcome.result) {
    case Result::Answered:
        line.reply = ParseProgramLineText(outcome.reply.toStdString(), decimalSeparator_);
        if (kind_ == TransferKind::Read)
            line.status = LineResult::Status::Confirmed;
        else
            line.status = ReplyConfirms(line.reply, request.program, request.row)
                              ? LineResult::Status::Confirmed
                              : LineResult::Status::Different;
        break;
    case Result::ErrorReply:
        line.status = LineResult::Status::Refused;
        break;
    case Result::NoReply:
    case Result::NotTaken:
        line.status = LineResult::Status::NoAnswer;
        break;
    case Result::Refused:
    case Result::Dropped:
        line.status = LineResult::Status::NotSent;
        break;
    }
    return line;
}

void ProgramTransfer::OnLineOutcome(const CommandOutcome& outcome) {
    const LineResult line = ResultOf(requests_[current_], outcome);
    result_.lines.push_back(line);
    const bool stop = line.status == LineResult::Status::NotSent ||
                      (kind_ == TransferKind::Read && line.status == LineResult::Status::Refused);
    if (stop || ++current_ >= requests_.size()) {
        Finish();
        return;
    }
    SendCurrent();
}

void ProgramTransfer::Abort() {
    if (running_)
        Finish();
}

// The lines not sent are part of the result, so a caller sees every line of the request.
void ProgramTransfer::Finish() {
    ++generation_;
    for (std::size_t i = result_.lines.size(); i < requests_.size(); ++i)
        result_.lines.push_back({requests_[i].program, requests_[i].row.LineNum,
                                 LineResult::Status::NotSent, {}, {}});
    running_ = false;
    if (telemetrySuspended_) {
        telemetrySuspended_ = false;
        const QString on = telemetry_ ? telemetry_(true) : QString();
        if (!on.isEmpty())
            sink_({on, 0, {}});
    }
    requests_.clear();
    emit finished(result_);
}

} // namespace qm
