/*
 * Sends a program's lines to the device one at a time and waits for each before the next goes out.
 * A transfer passes from Idle, through TelemetryOff when the telemetry stream is on, to Lines and
 * back to Idle. Replies, error reports and one shared deadline move it forward, and a missing
 * answer costs a wait but does not stop it. The session is looked up again at each step, since it
 * may end between two events. Finish is the common end: it clears the queue, restores the
 * telemetry box and then tells the listeners.
 */
#include "ProgramTransfer.h"

#include "NXLInterface.h"

#include <QCheckBox>

namespace qm {

ProgramTransfer::ProgramTransfer(LinkLookup link, QCheckBox* cbTelemetry, QObject* parent)
    : QObject(parent), link_(std::move(link)), cbTelemetry_(cbTelemetry) {
    // One timer serves both waits; phase_ tells OnDeadline which of them ran out.
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &ProgramTransfer::OnDeadline);
}

void ProgramTransfer::SetWaits(int lineWaitMs, int telemetryOffWaitMs) {
    lineWaitMs_ = lineWaitMs;
    telemetryOffWaitMs_ = telemetryOffWaitMs;
}

NXLInterface* ProgramTransfer::SessionLink() const {
    NXLInterface* link = link_ ? link_() : nullptr;
    return link && link->IsSessionActive() ? link : nullptr;
}

void ProgramTransfer::StartRead(int program) {
    std::vector<Request> requests;
    // Only the line numbers of these empty rows are used by a read.
    const ProgramRows lines = EmptyProgramRows();
    for (const ProgramRow& row : lines)
        requests.push_back({program, row});
    Start(Kind::Read, std::move(requests));
}

void ProgramTransfer::StartWrite(const ProgramRows& rows, float minLimit, float maxLimit) {
    std::vector<Request> requests;
    // The rows chosen must have all their fields filled: the program number is dereferenced here,
    // the others in SendCurrent.
    for (int i : RowsToWrite(rows, minLimit, maxLimit))
        requests.push_back({*rows[i].ProgNum, rows[i]});
    Start(Kind::Write, std::move(requests));
}

void ProgramTransfer::Start(Kind kind, std::vector<Request> requests) {
    NXLInterface* link = SessionLink();
    // A start that is turned down emits neither started nor finished.
    if (Running() || !link || requests.empty())
        return;
    kind_ = kind;
    requests_ = std::move(requests);
    current_ = 0;
    emit started();
    SuspendTelemetry(*link);
}

// The box's handler sends the switch; its reply must be in before the first request, because
// a newer command would take the place of one that has not gone out yet.
void ProgramTransfer::SuspendTelemetry(NXLInterface& link) {
    telemetryWasChecked_ = cbTelemetry_ && cbTelemetry_->isChecked();
    if (!cbTelemetry_ || !link.telemetryStream) {
        SendLines();
        return;
    }
    phase_ = Phase::TelemetryOff;
    // The count is taken before the box is unticked, because that sends the switch; taken later,
    // it could already include the reply and the change would be missed.
    telemetryOffCount_ = link.hTelemetryOff.SetCount();
    cbTelemetry_->setChecked(false);
    deadline_.start(telemetryOffWaitMs_);
}

void ProgramTransfer::SendLines() {
    // Also reached when the wait for the telemetry reply ran out, so the lines go out even without
    // that reply.
    NXLInterface* link = SessionLink();
    if (!link) {
        Finish();
        return;
    }
    phase_ = Phase::Lines;
    SendCurrent(*link);
}

void ProgramTransfer::SendCurrent(NXLInterface& link) {
    const Request& request = requests_[current_];
    const ProgramRow& row = request.row;
    // Progress counts from 1: the first of eleven lines is reported as 1 of 11.
    emit progress(kind_, row.LineNum, static_cast<int>(current_) + 1,
                  static_cast<int>(requests_.size()));
    // Taken before the request goes out, so that a later change of the count is read as the
    // refusal of this line.
    errorCount_ = link.hErrorReply.SetCount();
    // Starting a running timer restarts it, so each line gets its full wait.
    deadline_.start(lineWaitMs_);
    if (kind_ == Kind::Read)
        link.ReadProgramLine(request.program, row.LineNum);
    else
        link.WriteProgramLine(request.program, row.LineNum, *row.SetPoint, *row.Time, *row.NextLine,
                              *row.Mode);
}

void ProgramTransfer::NextLine() {
    if (++current_ >= requests_.size()) {
        Finish();
        return;
    }
    NXLInterface* link = SessionLink();
    if (!link) {
        Finish();
        return;
    }
    SendCurrent(*link);
}

void ProgramTransfer::OnLinkReport() {
    if (phase_ == Phase::Idle)
        return;
    NXLInterface* link = SessionLink();
    if (!link) {
        Finish();
        return;
    }
    if (phase_ == Phase::TelemetryOff) {
        // A change of the count shows that a reply came, whatever it held; other reports leave the
        // wait running.
        if (link->hTelemetryOff.SetCount() != telemetryOffCount_)
            SendLines();
        return;
    }
    if (link->hErrorReply.SetCount() != errorCount_) {
        // The device refused this line: a read ends here, a write goes on.
        if (kind_ == Kind::Read)
            Finish();
        else
            NextLine();
    }
}

void ProgramTransfer::OnProgramLineReply(const ProgramLineReply& reply) {
    if (phase_ != Phase::Lines)
        return;
    const Request& request = requests_[current_];
    if (reply.ProgNum == request.program && reply.LineNum == request.row.LineNum)
        NextLine();
}

void ProgramTransfer::OnDeadline() {
    if (phase_ == Phase::TelemetryOff)
        SendLines();
    else if (phase_ == Phase::Lines)
        NextLine(); // no answer: the row keeps what it had
}

void ProgramTransfer::Finish() {
    deadline_.stop();
    // Idle comes before the box is ticked, so reports that this brings about are ignored by
    // OnLinkReport.
    phase_ = Phase::Idle;
    requests_.clear();
    // After the session ended the stream stays off, as the session's end left it.
    if (telemetryWasChecked_ && cbTelemetry_ && SessionLink())
        cbTelemetry_->setChecked(true);
    // Cleared before the signal, like the rest of the state, so that a listener may start the next
    // transfer from finished.
    telemetryWasChecked_ = false;
    emit finished();
}

} // namespace qm
