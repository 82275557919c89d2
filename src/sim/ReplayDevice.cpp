// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplayDevice.h"

#include "DeviceTypes.h"
#include "Frames.h"
#include "Thermostat.h"

#include <algorithm>

namespace qm::sim {

namespace {

// Turns incoming bytes into replayed answers, and the passing of time into unasked frames. receive
// feeds each byte to discipline_; a finished line goes to onCommand, which starts the clock, takes
// the next step and lets sendDue queue what is due. advanceTo reaches sendDue as well, and both
// paths end in send, which fills output_ for read. A std::mutex cannot be locked twice by one
// thread, so the private methods rely on the lock that their public caller holds.
constexpr const char* kIdentityQuery = "03";

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

ReplayDevice::ReplayDevice(ReplayScript script, Reporter report)
    : script_(std::move(script)), report_(std::move(report)),
      output_(Thermostat::kOutputCapacity, errorReply(kErrorTransmitOverflow) + "\r\n") {}

void ReplayDevice::advanceTo(Millis t) {
    std::lock_guard lock(mutex_);
    // Device time does not run backwards: an equal or earlier t changes nothing.
    if (t <= now_) {
        return;
    }
    now_ = t;
    discipline_.expireTyping(now_); // the log has no answer for a line left half typed
    sendDue();
}

void ReplayDevice::receive(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    for (const char c : bytes) {
        LineDiscipline::Step step = discipline_.onByte(c, now_);
        // Queued before the command is handled, so that the line's own output stands ahead of the
        // answer.
        send(std::move(step.output));
        if (step.command) {
            onCommand(*step.command, step.overflow);
        }
    }
}

std::size_t ReplayDevice::available() const {
    std::lock_guard lock(mutex_);
    return output_.readyBytes(now_);
}

std::size_t ReplayDevice::read(char* buffer, std::size_t size) {
    std::lock_guard lock(mutex_);
    return output_.read(buffer, size, now_);
}

void ReplayDevice::discardReadyOutput() {
    std::lock_guard lock(mutex_);
    output_.discardReady(now_);
}

Millis ReplayDevice::nextEventTime() const {
    std::lock_guard lock(mutex_);
    Millis next = now_ + kIdleHorizon;
    // released_ is filled only once startClock has set origin_, so dueTime may dereference it.
    // With origin_ 1000 and at 9000 the front frame is due at 10000; a time already past is raised
    // to now_.
    if (!released_.empty()) {
        next = std::max(now_, std::min(next, dueTime(released_.front())));
    }
    return std::min(next, discipline_.typingDeadline(next));
}

Millis ReplayDevice::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

std::size_t ReplayDevice::commandsTaken() const {
    std::lock_guard lock(mutex_);
    return nextStep_;
}

void ReplayDevice::onCommand(const std::string& command, bool overflow) {
    const bool logHasIt =
        nextStep_ < script_.steps.size() && script_.steps[nextStep_].command == kIdentityQuery;
    // Returning before startClock leaves origin_ and nextStep_ untouched. An overlong line does
    // not qualify and is handled as a command of the log.
    if (command == kIdentityQuery && !overflow && !logHasIt) {
        const std::string& identity = script_.identity.empty() ? kReplayIdentity : script_.identity;
        send(LineDiscipline::answerLine(identityReply(identity)));
        return;
    }
    startClock();
    if (nextStep_ < script_.steps.size()) {
        takeStep(command, overflow);
    } else {
        report_("command " + quoted(command) + " comes after the log's last command; not answered");
    }
    sendDue();
}

void ReplayDevice::startClock() {
    // A frame logged 250 ms before the first command has at -250: with origin_ 8000 it is due at
    // 7750, so it goes out here, ahead of the first answer.
    if (!origin_) {
        origin_ = now_;
        release(script_.beforeFirst);
        sendDue();
    }
}

void ReplayDevice::takeStep(const std::string& command, bool overflow) {
    // nextStep_ moves on before the report, so the number in the message counts from 1.
    const ReplayStep& step = script_.steps[nextStep_++];
    if (command != step.command || overflow) {
        report_("command " + std::to_string(nextStep_) + " differs from the log: received " +
                quoted(command) + (overflow ? " (longer than the device holds)" : "") +
                ", the log has " + quoted(step.command) + "; answered as the log did");
    }
    for (std::size_t i = 0; i < step.answer.size(); ++i) {
        send(i == 0 ? LineDiscipline::answerLine(step.answer[i]) : step.answer[i] + "\r\n");
    }
    release(step.unasked);
}

void ReplayDevice::release(const std::vector<UnaskedFrame>& frames) {
    released_.insert(released_.end(), frames.begin(), frames.end());
}

// In the log's order: a frame whose time has come waits for the frames before it.
void ReplayDevice::sendDue() {
    while (!released_.empty() && dueTime(released_.front()) <= now_) {
        const UnaskedFrame& frame = released_.front();
        send(frame.frame + "\r\n",
             frame.frame.starts_with('{') ? PieceKind::Telemetry : PieceKind::Other);
        released_.pop_front();
    }
    // Without the test of origin_, an empty log would be reported as finished before any command
    // had come.
    if (origin_ && released_.empty() && nextStep_ == script_.steps.size() && !endReported_) {
        endReported_ = true;
        report_("the replay has reached the end of the log");
    }
}

void ReplayDevice::setOutputListener(std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    outputListener_ = std::move(listener);
}

void ReplayDevice::send(std::string bytes, PieceKind kind) {
    output_.push(now_, std::move(bytes), kind);
    if (outputListener_) {
        outputListener_();
    }
}

} // namespace qm::sim
