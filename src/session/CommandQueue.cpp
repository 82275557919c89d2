// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandQueue.h"

#include <utility>

namespace qm {

QString ReplyCode(const QString& command) {
    const QString text = command.trimmed();
    return text.size() >= 2 ? text.left(2) : QString();
}

bool AnswersCommand(const QString& command, const QString& line, LineKind kind) {
    if (kind == LineKind::ErrorReply)
        return true;
    const QString code = ReplyCode(command);
    return !code.isEmpty() && line.trimmed().startsWith(QLatin1Char('<') + code);
}

CommandQueue::CommandQueue(CommandPort& port, QObject* parent) : QObject(parent), port_(port) {
    writeDeadline_.setSingleShot(true);
    replyWait_.setSingleShot(true);
    connect(&writeDeadline_, &QTimer::timeout, this, &CommandQueue::OnWriteDeadline);
    connect(&replyWait_, &QTimer::timeout, this,
            [this] { Finish(CommandOutcome::Result::NoReply); });
}

CommandQueue::~CommandQueue() {
    // Nobody is told any more; the command in flight must not go out later.
    if (inFlight_ && !inFlight_->written)
        port_.Withdraw(inFlight_->serial);
}

void CommandQueue::Enqueue(QueuedCommand command) {
    waiting_.push_back(std::move(command));
    SendNext();
}

void CommandQueue::Clear() {
    std::deque<QueuedCommand> waiting;
    waiting.swap(waiting_);
    if (inFlight_) {
        if (!inFlight_->written)
            port_.Withdraw(inFlight_->serial);
        Finish(CommandOutcome::Result::Dropped);
    }
    for (QueuedCommand& command : waiting) {
        if (command.done)
            command.done({CommandOutcome::Result::Dropped, {}});
    }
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
        if (!port_.Submit(command.text.toStdString(), &serial)) {
            if (command.done)
                command.done({CommandOutcome::Result::Refused, {}});
            continue;
        }
        inFlight_ = InFlight{std::move(command), serial, false};
        writeDeadline_.start(writeDeadlineMs_);
    }
    sending_ = false;
}

void CommandQueue::OnWritten(std::uint64_t serial) {
    if (inFlight_ && !inFlight_->written && inFlight_->serial == serial)
        MarkWritten();
}

void CommandQueue::MarkWritten() {
    inFlight_->written = true;
    writeDeadline_.stop();
    if (inFlight_->command.replyWaitMs <= 0)
        Finish(CommandOutcome::Result::Answered);
    else
        replyWait_.start(inFlight_->command.replyWaitMs);
}

// A reply can be drained before the write call-back is: the device answers only what it was
// written, so the reply also tells that the command went out.
void CommandQueue::OnLine(const QString& line, LineKind kind) {
    if (!inFlight_ || inFlight_->command.replyWaitMs <= 0 ||
        !AnswersCommand(inFlight_->command.text, line, kind))
        return;
    Finish(kind == LineKind::ErrorReply ? CommandOutcome::Result::ErrorReply
                                        : CommandOutcome::Result::Answered,
           line);
}

void CommandQueue::OnWriteDeadline() {
    if (!inFlight_ || inFlight_->written)
        return;
    if (port_.Withdraw(inFlight_->serial))
        Finish(CommandOutcome::Result::NotTaken);
    else
        MarkWritten(); // it went out just now; its call-back is on its way
}

void CommandQueue::Finish(CommandOutcome::Result result, const QString& reply) {
    writeDeadline_.stop();
    replyWait_.stop();
    QueuedCommand command = std::move(inFlight_->command);
    inFlight_.reset();
    if (command.done)
        command.done({result, reply});
    SendNext();
}

} // namespace qm
