// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramTransfer.h"

#include "Numbers.h"
#include "Protocol.h"

#include <utility>

namespace qm {

namespace {

// No reply came, or the device never prompted: asking again may get the line.
bool WorthAskingAgain(const CommandOutcome& outcome) {
    return (outcome.kind == OutcomeKind::Unanswered && outcome.reason == OutcomeReason::NoReply) ||
           (outcome.kind == OutcomeKind::NotSent && outcome.reason == OutcomeReason::NoPrompt);
}

// The session ended or the link went: nothing more can go out.
bool EndsTheTransfer(const CommandOutcome& outcome) {
    return outcome.reason == OutcomeReason::EndedByOperator ||
           outcome.reason == OutcomeReason::LinkLost || outcome.reason == OutcomeReason::LinkClosed;
}

// Compares whole numbers of tenths, so float noise cannot make equal set points differ. If either
// value has no whole tenths the result is false, even when both lack them.
bool SameTenths(double a, double b) {
    const std::optional<std::int64_t> x = WholeTenths(a);
    return x && x == WholeTenths(b);
}

} // namespace

// True for a result without lines as well. After Finish each request has an entry, so a line that
// was never sent counts against this.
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

// The set point is tested for presence before it is dereferenced, so a written row without one is
// never confirmed.
bool ReplyConfirms(const ProgramLineReply& reply, int program, const ProgramRow& written) {
    return reply.allRead && reply.ProgNum == program && reply.LineNum == written.LineNum &&
           written.SetPoint && SameTenths(reply.SetPoint, *written.SetPoint) &&
           reply.Time == written.Time && reply.NextLine == written.NextLine &&
           reply.Mode == written.Mode;
}

ProgramTransfer::ProgramTransfer(Sink sink, TelemetrySwitch telemetry, char decimalSeparator,
                                 QObject* parent)
    : QObject(parent), sink_(std::move(sink)), telemetry_(std::move(telemetry)),
      decimalSeparator_(decimalSeparator) {
    // Each missed reply gets one timeout, which gives the line up; DeviceHeard stops the timer
    // first if the device speaks in time.
    heard_.setSingleShot(true);
    connect(&heard_, &QTimer::timeout, this, &ProgramTransfer::OnDeviceNotHeard);
}

bool ProgramTransfer::StartRead(int program) {
    std::vector<Request> requests;
    // The rows serve only for their line numbers here; a read command uses no other field of the
    // row.
    for (const ProgramRow& row : EmptyProgramRows())
        requests.push_back({program, row});
    return Start(TransferKind::Read, std::move(requests));
}

// Rows are expected to be complete and checked by the caller: nothing is validated here, and a row
// without a program number is addressed to program 0.
bool ProgramTransfer::StartWrite(const std::vector<ProgramRow>& rows) {
    std::vector<Request> requests;
    for (const ProgramRow& row : rows)
        requests.push_back({row.ProgNum.value_or(0), row});
    return Start(TransferKind::Write, std::move(requests));
}

bool ProgramTransfer::Start(TransferKind kind, std::vector<Request> requests) {
    // A refused start changes nothing, so a transfer that is already running goes on undisturbed.
    if (running_ || requests.empty())
        return false;
    running_ = true;
    kind_ = kind;
    requests_ = std::move(requests);
    current_ = 0;
    attempts_ = 0;
    stopping_.reset();
    result_ = TransferResult{kind, {}};
    emit started(kind);
    SuspendTelemetry();
    SendCurrent();
    return true;
}

// Queued before the first line, so the queue writes the lines only once telemetry is off.
void ProgramTransfer::SuspendTelemetry() {
    const QString off = telemetry_ ? telemetry_(false) : QString();
    // Remembered so that Finish switches telemetry on again only if this transfer switched it off.
    // An empty text means there was nothing to suspend.
    telemetrySuspended_ = !off.isEmpty();
    if (telemetrySuspended_)
        sink_({off, waits_.telemetryOffMs, {}});
}

void ProgramTransfer::SendCurrent() {
    const Request& request = requests_[current_];
    const ProgramRow& row = request.row;
    // Counted before sending, so the first request is attempt 1. Asking again comes through here
    // too and emits progress with the same index.
    ++attempts_;
    emit progress(kind_, row.LineNum, static_cast<int>(current_) + 1,
                  static_cast<int>(requests_.size()));
    const std::string command =
        kind_ == TransferKind::Read
            ? ReadProgramLineCommand(request.program, row.LineNum)
            : WriteProgramLineCommand(request.program, row.LineNum, row.SetPoint.value_or(0.0),
                                      row.Time.value_or(0), row.NextLine.value_or(0),
                                      row.Mode.value_or(0));
    // The callback keeps the number of the transfer it was made for. Finish raises generation_, so
    // an outcome that arrives afterwards no longer matches and cannot be booked on a line of the
    // next transfer.
    const int generation = generation_;
    sink_({QString::fromStdString(command), waits_.lineMs,
           [this, generation](const CommandOutcome& outcome) {
               if (generation == generation_)
                   OnLineOutcome(outcome);
           }});
}

// Takes the attempt count from attempts_, so it has to run before Record resets that for the next
// line.
LineResult ProgramTransfer::ResultOf(const Request& request, const CommandOutcome& outcome) const {
    LineResult line;
    line.program = request.program;
    line.line = request.row.LineNum;
    line.detail = outcome.reply;
    line.outcome = outcome;
    line.attempts = attempts_;
    switch (outcome.kind) {
    case OutcomeKind::Done:
        line.reply = ParseProgramLineText(outcome.reply.toStdString(), decimalSeparator_);
        // A read has no expected values to compare with, so a finished command is enough; a write
        // must also find its own values in the reply.
        if (kind_ == TransferKind::Read)
            line.status = LineResult::Status::Confirmed;
        else
            line.status = ReplyConfirms(line.reply, request.program, request.row)
                              ? LineResult::Status::Confirmed
                              : LineResult::Status::Different;
        break;
    case OutcomeKind::Refused:
        line.status = LineResult::Status::Refused;
        break;
    case OutcomeKind::Unanswered:
        line.status = LineResult::Status::NoAnswer;
        break;
    case OutcomeKind::NotSent:
        // A device that never prompted counts as silent, which makes Record stop the transfer as
        // it does for a missing reply.
        line.status = outcome.reason == OutcomeReason::NoPrompt ? LineResult::Status::NoAnswer
                                                                : LineResult::Status::NotSent;
        break;
    }
    return line;
}

// A missed line waits for the device to be heard before it is asked again: asking a device
// that says nothing at all only adds its wait to every line.
void ProgramTransfer::OnLineOutcome(const CommandOutcome& outcome) {
    // With attempts at 3, the first and second miss wait for the device and the third is recorded.
    // After Stop a miss is recorded at once, since the line may not be asked again.
    if (WorthAskingAgain(outcome) && attempts_ < waits_.attempts && !stopping_) {
        missed_ = outcome;
        heard_.start(waits_.heardMs);
        return;
    }
    Record(outcome);
}

void ProgramTransfer::DeviceHeard() {
    // Anything heard while no line waits is ignored; otherwise a line still in flight would be
    // sent twice.
    if (!running_ || !heard_.isActive())
        return;
    // Stopped before sending, or the old timeout could record the earlier miss while the new
    // request is under way.
    heard_.stop();
    SendCurrent();
}

void ProgramTransfer::OnDeviceNotHeard() {
    // A single-shot timer is already inactive when its timeout arrives, so a Finish reached from
    // here does not add the missed line a second time.
    if (running_)
        Record(missed_);
}

// A line nobody answered stops the transfer: asking a silent device the next lines only adds
// their waits.
void ProgramTransfer::Record(const CommandOutcome& outcome) {
    const LineResult line = ResultOf(requests_[current_], outcome);
    result_.lines.push_back(line);
    // An earlier Stop supplies the reason, but a lost link or ended session replaces it. A missing
    // answer sets NoReply only when no reason is there yet.
    std::optional<OutcomeReason> stop = stopping_;
    if (EndsTheTransfer(outcome))
        stop = outcome.reason;
    else if (line.status == LineResult::Status::NoAnswer && !stop)
        stop = OutcomeReason::NoReply;
    else if (kind_ == TransferKind::Read && line.status == LineResult::Status::Refused)
        stop = OutcomeReason::None;
    // The test is whether stop holds a value, so a reason of None still ends the transfer.
    // current_ advances only when nothing stops it: with 11 requests, the step from 10 to 11
    // finishes.
    if (stop || ++current_ >= requests_.size()) {
        Finish(stop.value_or(OutcomeReason::None));
        return;
    }
    attempts_ = 0;
    SendCurrent();
}

// Does not wait for the line in flight; whatever outcome it has later is ignored.
void ProgramTransfer::Abort(OutcomeReason reason) {
    if (running_)
        Finish(reason);
}

void ProgramTransfer::Stop(OutcomeReason reason) {
    if (!running_)
        return;
    stopping_ = reason;
    // A line waiting for the device has no outcome still to come, so the transfer ends here. With
    // a request in flight, Record picks up stopping_ instead.
    if (heard_.isActive())
        Finish(reason);
}

// The lines not sent are part of the result, so a caller sees every line of the request. A line
// that waits to be asked again keeps what became of its last request: a write may have been
// taken.
void ProgramTransfer::Finish(OutcomeReason reason) {
    ++generation_;
    if (heard_.isActive()) {
        heard_.stop();
        result_.lines.push_back(ResultOf(requests_[current_], missed_));
    }
    // Relies on results being added one per request and in the same order. With 11 requests and 4
    // results, entries 4 to 10 are filled in as not sent.
    for (std::size_t i = result_.lines.size(); i < requests_.size(); ++i)
        result_.lines.push_back({requests_[i].program,
                                 requests_[i].row.LineNum,
                                 LineResult::Status::NotSent,
                                 {},
                                 {},
                                 {OutcomeKind::NotSent, reason},
                                 0});
    // Cleared before finished is emitted, so a directly connected slot that asks Running() gets
    // false.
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
