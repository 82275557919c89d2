// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CommandQueue: the session's commands take their turn. The link holds one command at a time
// and every command it takes purges what the device sent before, so a command handed over too
// early would replace the one before it or wipe out its reply. Here the next command goes to
// the link only once the previous one is written and, where a reply is awaited, once its reply
// (or an error reply) came or its wait ran out. A command the link does not write within its
// deadline is withdrawn, so it never goes out later, and its outcome says so.
//
// Threads: the session's thread only. The link's write callback and the received lines reach
// it through the session (OnWritten, OnLine).

#include "ReceivedLine.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace qm {

// What the queue needs of the link; the session passes the link, tests a fake.
class CommandPort {
public:
    virtual ~CommandPort() = default;
    // Hands the text to the link; false when the link refuses it (closed, too long).
    virtual bool Submit(const std::string& text, std::uint64_t* serial) = 0;
    // True when the command had not been written and now never will be.
    virtual bool Withdraw(std::uint64_t serial) = 0;
};

struct CommandOutcome {
    enum class Result {
        Answered,   // its reply came (or it was written and no reply was awaited)
        ErrorReply, // the device answered with an error reply
        NoReply,    // written, but no reply within its wait
        NotTaken,   // the device never took it within the deadline; withdrawn
        Refused,    // the link refused it (closed, or too long)
        Dropped,    // the session ended or the link was lost before it went out
    };
    Result result = Result::Answered;
    QString reply; // the reply line, or the error reply's line
};

struct QueuedCommand {
    QString text;
    int replyWaitMs = 0; // 0: nothing is awaited once it is written
    std::function<void(const CommandOutcome&)> done;
};

// The two-digit code a reply to `command` starts with after '<' (blanks before it skipped);
// empty when the command does not start with two characters.
QString ReplyCode(const QString& command);
// Whether `line` answers `command`: a reply frame with the command's code, or an error reply.
bool AnswersCommand(const QString& command, const QString& line, LineKind kind);

class CommandQueue : public QObject {
    Q_OBJECT
public:
    explicit CommandQueue(CommandPort& port, QObject* parent = nullptr);
    ~CommandQueue() override;

    // Time the link gets to write a command (wake-up, prompt, text) before it is withdrawn.
    void SetWriteDeadlineMs(int ms) { writeDeadlineMs_ = ms; }

    void Enqueue(QueuedCommand command);
    // Ends every waiting command and the one in flight with `result` (Dropped), withdrawing
    // the one in flight when it has not gone out yet.
    void Clear();

    bool Idle() const { return !inFlight_ && waiting_.empty(); }
    std::size_t Waiting() const { return waiting_.size() + (inFlight_ ? 1 : 0); }

    // The link wrote the command with this serial.
    void OnWritten(std::uint64_t serial);
    // A received line; it may be the reply the command in flight awaits.
    void OnLine(const QString& line, LineKind kind);

private:
    struct InFlight {
        QueuedCommand command;
        std::uint64_t serial = 0;
        bool written = false;
    };

    void SendNext();
    void OnWriteDeadline();
    void MarkWritten();
    void Finish(CommandOutcome::Result result, const QString& reply = {});

    CommandPort& port_;
    int writeDeadlineMs_ = 2000;
    std::deque<QueuedCommand> waiting_;
    std::optional<InFlight> inFlight_;
    QTimer writeDeadline_;
    QTimer replyWait_;
    bool sending_ = false; // SendNext runs: outcomes reached meanwhile do not recurse into it
};

} // namespace qm
