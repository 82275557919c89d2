// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and writing a program line by line through the session's command queue.
//
// Each line is one command; the queue hands it to the link once the one before has its reply
// (or its wait ran out), so lines never replace each other. A read stops at the first error
// reply; a write goes on and tells, line by line, what the device confirmed: its reply must
// carry the values written. While telemetry streams the device's '<' replies cannot be framed,
// so a transfer first switches telemetry off and afterwards on again - the session's own
// switch, which starts no new telemetry run.
//
// Threads: the session's thread only.

#include "CommandQueue.h"
#include "ProgramRules.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace qm {

enum class TransferKind { Read, Write };

struct LineResult {
    enum class Status {
        Confirmed, // read: the line came; write: the reply holds what was written
        Refused,   // the device answered with an error reply
        NoAnswer,  // no reply within the wait, or the device never took the command
        Different, // write: the reply holds other values than those written
        NotSent,   // the transfer ended before this line (session ended, link lost)
    };
    int program = 0;
    int line = 0;
    Status status = Status::NotSent;
    QString detail; // the reply or error reply as received
    ProgramLineReply reply;
};

struct TransferResult {
    TransferKind kind = TransferKind::Read;
    std::vector<LineResult> lines;
    bool AllConfirmed() const;
    // The lines that were not confirmed, in order.
    std::vector<LineResult> Failed() const;
};

// Whether a program-line reply confirms the row written: every number equal, the set point to
// the tenth the device keeps.
bool ReplyConfirms(const ProgramLineReply& reply, int program, const ProgramRow& written);

class ProgramTransfer : public QObject {
    Q_OBJECT
public:
    struct Waits {
        int lineMs = 1200;        // each line's reply
        int telemetryOffMs = 1000; // the reply to switching telemetry off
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
    // The session ended or the link was lost: the remaining lines are not sent.
    void Abort();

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
    void Finish();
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
    bool telemetrySuspended_ = false;
    TransferResult result_;
};

} // namespace qm

Q_DECLARE_METATYPE(qm::TransferResult)
