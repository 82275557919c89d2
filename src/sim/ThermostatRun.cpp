// SPDX-License-Identifier: GPL-3.0-or-later
// The thermostat left to itself: the thermal model, program execution and the timed reports.
#include "Frames.h"
#include "StatusWord.h"
#include "Thermal.h"
#include "Thermostat.h"

#include <algorithm>

namespace qm::sim {

namespace {

constexpr double kOverheatedHeatsink = 65.0; // degC shown while an overheat is injected

} // namespace

void Thermostat::runUntil(Millis t) {
    while (now_ < t) {
        const Millis next = std::min({t, now_ + kPhysicsStep, nextModelEvent()});
        temperatures_ = stepThermal(temperatures_, running_, target(), (next - now_) / 1000.0);
        now_ = next;
        runDueEvents();
    }
}

Millis Thermostat::nextModelEvent() const {
    Millis next = nextStatus_;
    if (telemetryOn_) {
        next = std::min(next, nextTelemetry_);
    }
    if (running_ && mode_ == 1) {
        next = std::min(next, lineEnd_);
    }
    return std::min(next, discipline_.typingDeadline(next));
}

void Thermostat::pinOverheatedHeatsink() {
    if (heatsinkOverheat_) {
        temperatures_.heatsink = std::max(temperatures_.heatsink, kOverheatedHeatsink);
    }
}

void Thermostat::runDueEvents() {
    pinOverheatedHeatsink();
    if (running_ && mode_ == 1 && lineEnd_ <= now_) {
        finishLine();
    }
    if (discipline_.expireTyping(now_)) {
        sendReply(errorReply(kErrorTypingTimeout), 0);
    }
    // State changes go out before the timed reports so that those carry the new state.
    announceChanges();
    if (nextStatus_ <= now_) {
        nextStatus_ += kStatusInterval;
        sendStatus();
    }
    if (telemetryOn_ && nextTelemetry_ <= now_) {
        nextTelemetry_ += telemetryPeriod_ * 100;
        const long seconds = static_cast<long>(now_ / 1000);
        sendSpontaneous(masterMode_ ? telemetryExtended(seconds, temperatures_)
                                    : telemetrySimple(seconds, temperatures_),
                        PieceKind::Telemetry);
    }
}

void Thermostat::start() {
    programLineError_ = false;
    if (mode_ == 0) {
        running_ = true;
        return;
    }
    running_ = false;
    lineCounter_ = 0;
    if (!lineExecutable(programs_[program_][0])) {
        programLineError_ = true;
        return;
    }
    running_ = true;
    enterLine(0);
}

void Thermostat::enterLine(int line) {
    line_ = line;
    ++lineCounter_;
    lineEnd_ = now_ + static_cast<Millis>(programs_[program_][line].time) * 1000;
    lineChanged_ = true;
}

// A line whose time is up hands over to its next line; a next line that cannot run stops
// the program with the program-line error.
void Thermostat::finishLine() {
    const int next = programs_[program_][line_].next;
    if (!lineExecutable(programs_[program_][next])) {
        programLineError_ = true;
        running_ = false;
        return;
    }
    enterLine(next);
}

bool Thermostat::lineExecutable(const ProgramLine& line) const {
    return line.time >= 1 && line.next >= 0 && line.next < kLineCount &&
           line.setPointTenths >= limits_.low * 10 && line.setPointTenths <= limits_.high * 10;
}

// The temperature the device regulates to: the set point, or the program line's.
double Thermostat::target() const {
    const int tenths = mode_ == 1 ? programs_[program_][line_].setPointTenths : setPointTenths_;
    return tenths / 10.0;
}

StatusReport Thermostat::statusReport() const {
    StatusInputs inputs;
    inputs.running = running_;
    inputs.setPoint = target();
    inputs.temperatures = temperatures_;
    inputs.limits = limits_;
    inputs.computerControl = computerControl_;
    inputs.masterMode = masterMode_;
    inputs.adcFault = adcFault_;
    inputs.dcdcFault = dcdcFault_;
    inputs.heatsinkOverheat = heatsinkOverheat_;
    inputs.programLineError = programLineError_;
    return {mode_,
            running_,
            inputs.setPoint,
            temperatures_.ambient,
            temperatures_.heatsink,
            temperatures_.main,
            computeStatusWord(inputs)};
}

ProgramState Thermostat::programState() const {
    const ProgramLine& line = programs_[program_][line_];
    return {program_, line_, line.setPointTenths / 10.0, line.time, line.next, lineCounter_};
}

} // namespace qm::sim
