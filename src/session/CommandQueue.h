// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CommandQueue: the session's commands take their turn. The link holds one command at a time
// and every command it takes purges what the device sent before, so a command handed over too
// early would replace the one before it or wipe out its reply. Here the next command goes to
// the link only once the previous one is written and, where a reply is awaited, once its reply
// (or an error reply) came or its wait ran out. A command the link does not write within its
// deadline is withdrawn, so it never goes out later, and its outcome says so.
//
// A command may carry a key and may be urgent (CommandOrder): a command that comes while one
// with the same key waits replaces it - the newest value wins, and the older one ends as not
// sent, superseded - and an urgent command (a stop) goes ahead of every command that is not.
// The command in flight is never replaced or overtaken.
//
// A reply belongs to the command only when it was framed after the command's text went out
// (the link tags each line with the last command written before it) and, where it carries
// what was set or asked, when that matches (ReplyAnswersCommand). A reply that comes late, for
// a command whose wait ran out, is therefore never taken for the next one.
//
// Threads: the session's thread only. The link's write callback and the received lines reach
// it through the session (OnWritten, OnLine).

#include "CommandOutcome.h"
#include "ReceivedLine.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace qm {

// What the queue needs of the link; the session passes the link, tests a fake.
class CommandPort {
public:
    virtual ~CommandPort() = default;
    // Hands the text to the link; the refusal when the link does not take it.
    virtual CommandRefusal Submit(const std::string& text, std::uint64_t* serial) = 0;
    // True when the command had not been written and now never will be.
    virtual bool Withdraw(std::uint64_t serial) = 0;
};

// Where a command takes its place in the queue.
struct CommandOrder {
    QString key;         // empty: none; else a waiting command with the same key is replaced
    bool urgent = false; // ahead of every waiting command that is not urgent
};

struct QueuedCommand {
    using Done = std::function<void(const CommandOutcome&)>;
    using Heard = std::function<void(const QString& line)>;
    QueuedCommand() = default;
    QueuedCommand(QString text, int replyWaitMs, Done done = {}, Heard heard = {},
                  CommandOrder order = {})
        : text(std::move(text)), replyWaitMs(replyWaitMs), done(std::move(done)),
          heard(std::move(heard)), order(std::move(order)) {}

    QString text;
    int replyWaitMs = 0; // 0: nothing is awaited once it is written
    Done done;
    // Each line framed after the command was written, until its outcome (its reply included).
    Heard heard;
    CommandOrder order;
};

// Whether `line` answers `command`, written as `serial`: framed after that write, and an error
// reply or a reply that ReplyAnswersCommand takes.
bool AnswersCommand(const QString& command, std::uint64_t serial, const ReceivedLine& line);
// Whether a received line is a reply frame ('<' first, blanks aside), error replies included.
bool IsReplyFrame(const QString& line);

class CommandQueue : public QObject {
    Q_OBJECT
public:
    explicit CommandQueue(CommandPort& port, QObject* parent = nullptr);
    ~CommandQueue() override;

    // Time the link gets to write a command (wake-up, prompt, text) before it is withdrawn.
    void SetWriteDeadlineMs(int ms) { writeDeadlineMs_ = ms; }

    // Takes the command's place by its order (see above); a waiting command with the same key
    // is told NotSent, Superseded.
    void Enqueue(QueuedCommand command);
    // Ends every command for `reason` (EndedByOperator or LinkLost): those that did not go out
    // as not sent - the one in flight is withdrawn if it can still be - and the one written as
    // unanswered, since the device may have taken it.
    void Clear(OutcomeReason reason);

    bool Idle() const { return !inFlight_ && waiting_.empty(); }
    std::size_t Waiting() const { return waiting_.size() + (inFlight_ ? 1 : 0); }

    // The link wrote the command with this serial.
    void OnWritten(std::uint64_t serial);
    // A received line; true when it answered the command in flight.
    bool OnLine(const ReceivedLine& line);

signals:
    // The last command's outcome was told and nothing else waits: everything handed over has
    // gone out (or was told as not sent).
    void drained();

private:
    struct InFlight {
        QueuedCommand command;
        std::uint64_t serial = 0;
        bool written = false;
    };

    void Supersede(const QString& key);
    void Place(QueuedCommand command);
    void SendNext();
    void OnWriteDeadline();
    void MarkWritten();
    void Finish(OutcomeKind kind, OutcomeReason reason, const QString& reply = {});

    CommandPort& port_;
    int writeDeadlineMs_ = 2000;
    std::deque<QueuedCommand> waiting_;
    std::optional<InFlight> inFlight_;
    QTimer writeDeadline_;
    QTimer replyWait_;
    bool sending_ = false; // SendNext runs: outcomes reached meanwhile do not recurse into it
};

} // namespace qm
