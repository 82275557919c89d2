// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and writing a program line by line through the session's command queue.
//
// Each line is one command; the queue hands it to the link once the one before has its reply
// (or its wait ran out), so lines never replace each other, and it takes only a reply that
// names the program and line asked. A line whose reply did not come is asked again once the
// device is heard again (a busy device answers late; its late reply is dropped by the queue),
// at most Waits::attempts times in all. A line that gets no answer to any attempt stops either
// transfer: the device is not listening, and the lines after it are not sent (NoReply). A read
// also stops at the first error reply; a write goes on and tells, line by line, what the
// device confirmed: its reply must carry the values written, in tenths. A lost link or an
// ended session stops either, and so does Stop once the line in flight has its outcome. While
// telemetry streams
// the device's '<' replies cannot be framed, so a transfer first switches telemetry off and
// afterwards on again - the session's own switch, which starts no new telemetry run.
//
// Threads: the session's thread only.

#include "CommandQueue.h"
#include "ProgramRules.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace qm {

enum class TransferKind { Read, Write };

struct LineResult {
    enum class Status {
        Confirmed, // read: the line came; write: the reply holds what was written
        Refused,   // the device answered with an error reply
        NoAnswer,  // no reply to any attempt, or the device never took the command; a write
                   // may have been taken (outcome.kind tells)
        Different, // write: the reply holds other values than those written
        NotSent,   // the transfer ended before this line went out (session ended, link lost)
    };
    int program = 0;
    int line = 0;
    Status status = Status::NotSent;
    QString detail; // the reply or error reply as received
    ProgramLineReply reply;
    CommandOutcome outcome; // of the line's last attempt; NotSent when it had none
    int attempts = 0;       // requests sent for the line
};

struct TransferResult {
    TransferKind kind = TransferKind::Read;
    std::vector<LineResult> lines;
    bool AllConfirmed() const;
    // The lines that were not confirmed, in order.
    std::vector<LineResult> Failed() const;
};

// Whether a program-line reply confirms the row written: every number equal, the set point in
// the tenths the device keeps - a set point that is no whole tenth is never confirmed.
bool ReplyConfirms(const ProgramLineReply& reply, int program, const ProgramRow& written);

class ProgramTransfer : public QObject {
    Q_OBJECT
public:
    struct Waits {
        int lineMs = 1200;         // each line's reply
        int telemetryOffMs = 1000; // the reply to switching telemetry off
        int heardMs = 2000;        // after a missed reply, for the device to be heard again
        int attempts = 3;          // requests for one line, the first included
    };
    // Hands a command to the session's queue.
    using Sink = std::function<void(QueuedCommand)>;
    // Called to switch telemetry off before the lines and on again after them; it returns the
    // command to queue, or an empty text when telemetry does not stream.
    using TelemetrySwitch = std::function<QString(bool on)>;

    ProgramTransfer(Sink sink, TelemetrySwitch telemetry, char decimalSeparator,
                    QObject* parent = nullptr);

    void SetWaits(const Waits& waits) { waits_ = waits; }
    bool Running() const { return running_; }

    // Lines 0..10 of `program`; false when a transfer runs already.
    bool StartRead(int program);
    // The given rows, each to the program number it holds; false when a transfer runs or
    // there is nothing to write.
    bool StartWrite(const std::vector<ProgramRow>& rows);
    // The session ended or the link was lost (`reason`): the remaining lines are not sent.
    void Abort(OutcomeReason reason);
    // The line in flight keeps its outcome; the lines after it are not sent (`reason`). A line
    // that waits to be asked again is not asked.
    void Stop(OutcomeReason reason);
    // The device said something: a line that waits for it is asked again.
    void DeviceHeard();

signals:
    void started(qm::TransferKind kind);
    // line: the line number being transferred; index counts from 1 up to count.
    void progress(qm::TransferKind kind, int line, int index, int count);
    void finished(const qm::TransferResult& result);

private:
    struct Request {
        int program = 0;
        ProgramRow row;
    };

    bool Start(TransferKind kind, std::vector<Request> requests);
    void SuspendTelemetry();
    void SendCurrent();
    void OnLineOutcome(const CommandOutcome& outcome);
    void Record(const CommandOutcome& outcome);
    void OnDeviceNotHeard();
    void Finish(OutcomeReason reason);
    LineResult ResultOf(const Request& request, const CommandOutcome& outcome) const;

    Sink sink_;
    TelemetrySwitch telemetry_;
    char decimalSeparator_;
    Waits waits_;

    bool running_ = false;
    int generation_ = 0; // outcomes of an aborted transfer are ignored
    TransferKind kind_ = TransferKind::Read;
    std::vector<Request> requests_;
    std::size_t current_ = 0;
    int attempts_ = 0;      // of the current line
    CommandOutcome missed_; // the current line's last outcome, while it waits for the device
    QTimer heard_;          // runs while the current line waits for the device to be heard
    bool telemetrySuspended_ = false;
    std::optional<OutcomeReason> stopping_; // Stop was called: no line after the current one
    TransferResult result_;
};

} // namespace qm

Q_DECLARE_METATYPE(qm::TransferResult)
