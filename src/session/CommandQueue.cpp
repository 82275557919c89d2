// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandQueue.h"

#include <algorithm>
#include <utility>

namespace qm {

bool AnswersCommand(const QString& command, std::uint64_t serial, const ReceivedLine& line) {
    if (line.afterSerial < serial)
        return false;
    return line.kind == LineKind::ErrorReply ||
           ReplyAnswersCommand(command.toStdString(), line.text);
}

bool IsReplyFrame(const QString& line) {
    const QString text = line.trimmed();
    return text.startsWith(QLatin1Char('<'));
}

CommandQueue::CommandQueue(CommandPort& port, QObject* parent) : QObject(parent), port_(port) {
    writeDeadline_.setSingleShot(true);
    replyWait_.setSingleShot(true);
    connect(&writeDeadline_, &QTimer::timeout, this, &CommandQueue::OnWriteDeadline);
    connect(&replyWait_, &QTimer::timeout, this,
            [this] { Finish(OutcomeKind::Unanswered, OutcomeReason::NoReply); });
}

CommandQueue::~CommandQueue() {
    // Nobody is told any more; the command in flight must not go out later.
    if (inFlight_ && !inFlight_->written)
        port_.Withdraw(inFlight_->serial);
}

void CommandQueue::Enqueue(QueuedCommand command) {
    if (!command.order.key.isEmpty())
        Supersede(command.order.key);
    Place(std::move(command));
    SendNext();
}

void CommandQueue::Supersede(const QString& key) {
    const auto same = [&key](const QueuedCommand& c) { return c.order.key == key; };
    const auto it = std::find_if(waiting_.begin(), waiting_.end(), same);
    if (it == waiting_.end())
        return;
    QueuedCommand older = std::move(*it);
    waiting_.erase(it);
    if (older.done)
        older.done({OutcomeKind::NotSent, OutcomeReason::Superseded, {}, {}});
}

// An urgent command goes behind the urgent ones already waiting, ahead of all the others.
void CommandQueue::Place(QueuedCommand command) {
    if (!command.order.urgent) {
        waiting_.push_back(std::move(command));
        return;
    }
    const auto notUrgent = std::find_if(waiting_.begin(), waiting_.end(),
                                        [](const QueuedCommand& c) { return !c.order.urgent; });
    waiting_.insert(notUrgent, std::move(command));
}

// A command that cannot be withdrawn any more is on the wire: the device may take it. The
// outcomes are told in the queue's order before anything they queue goes out.
void CommandQueue::Clear(OutcomeReason reason) {
    std::deque<QueuedCommand> waiting;
    waiting.swap(waiting_);
    sending_ = true;
    if (inFlight_) {
        const bool sent = inFlight_->written || !port_.Withdraw(inFlight_->serial);
        Finish(sent ? OutcomeKind::Unanswered : OutcomeKind::NotSent, reason);
    }
    for (QueuedCommand& command : waiting) {
        if (command.done)
            command.done({OutcomeKind::NotSent, reason});
    }
    sending_ = false;
    SendNext();
}

// Outcomes may enqueue further commands; the loop hands them over one after the other
// without recursing through the callbacks.
void CommandQueue::SendNext() {
    if (sending_)
        return;
    sending_ = true;
    while (!inFlight_ && !waiting_.empty()) {
        QueuedCommand command = std::move(waiting_.front());
        waiting_.pop_front();
        std::uint64_t serial = 0;
        const CommandRefusal refusal = port_.Submit(command.text.toStdString(), &serial);
        if (refusal != CommandRefusal::None) {
            if (command.done)
                command.done(NotSentOutcome(refusal));
            continue;
        }
        inFlight_ = InFlight{std::move(command), serial, false};
        writeDeadline_.start(writeDeadlineMs_);
    }
    sending_ = false;
    if (Idle())
        emit drained();
}

void CommandQueue::OnWritten(std::uint64_t serial) {
    if (inFlight_ && !inFlight_->written && inFlight_->serial == serial)
        MarkWritten();
}

void CommandQueue::MarkWritten() {
    inFlight_->written = true;
    writeDeadline_.stop();
    if (inFlight_->command.replyWaitMs <= 0)
        Finish(OutcomeKind::Done, OutcomeReason::None);
    else
        replyWait_.start(inFlight_->command.replyWaitMs);
}

// The write call-back and the lines reach the session by separate posts, so a reply may come
// first; being framed after the write, it tells that the command went out.
bool CommandQueue::OnLine(const ReceivedLine& line) {
    if (inFlight_ && inFlight_->command.heard && line.afterSerial >= inFlight_->serial)
        inFlight_->command.heard(QString::fromStdString(line.text));
    if (!inFlight_ || inFlight_->command.replyWaitMs <= 0 ||
        !AnswersCommand(inFlight_->command.text, inFlight_->serial, line))
        return false;
    const bool error = line.kind == LineKind::ErrorReply;
    Finish(error ? OutcomeKind::Refused : OutcomeKind::Done, OutcomeReason::None,
           QString::fromStdString(line.text));
    return true;
}

void CommandQueue::OnWriteDeadline() {
    if (!inFlight_ || inFlight_->written)
        return;
    if (port_.Withdraw(inFlight_->serial))
        Finish(OutcomeKind::NotSent, OutcomeReason::NoPrompt);
    else
        MarkWritten(); // it went out just now; its call-back is on its way
}

void CommandQueue::Finish(OutcomeKind kind, OutcomeReason reason, const QString& reply) {
    writeDeadline_.stop();
    replyWait_.stop();
    QueuedCommand command = std::move(inFlight_->command);
    inFlight_.reset();
    if (command.done)
        command.done({kind, reason, reply, {}});
    SendNext();
}

} // namespace qm
