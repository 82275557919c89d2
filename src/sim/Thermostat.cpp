// SPDX-License-Identifier: GPL-3.0-or-later
#include "Thermostat.h"

#include "Frames.h"

#include <algorithm>

namespace qm::sim {

namespace {

// Program 0 leaves the factory with a short demonstration profile; the others are empty.
constexpr std::array<ProgramLine, 4> kDemoProgram = {{
    {300, 120, 1, 0},
    {400, 120, 2, 0},
    {350, 60, 3, 0},
    {250, 120, 0, 0},
}};

} // namespace

// Implements the thermostat's public operations on top of private helpers that expect mutex_ to be
// held; calling a public operation from inside another would lock it twice. Input passes byte by
// byte through the line discipline, and its output is sent before a finished command is answered.
// Panel and fault switches that affect the reported state change their field first and then call
// announceChanges, while reading and discarding output go by the model's current time.
Thermostat::Thermostat(ThermostatOptions options)
    : options_(std::move(options)),
      output_(kOutputCapacity, errorReply(kErrorTransmitOverflow) + "\r\n"),
      computerControl_(!options_.localControl), masterMode_(options_.masterMode),
      latency_(options_.latency), noise_(options_.noise) {
    temperatures_ = {options_.ambient, options_.ambient, options_.ambient};
    std::copy(kDemoProgram.begin(), kDemoProgram.end(), programs_[0].begin());
    // Taken after the temperatures are in place, because the key contains the status word, which
    // depends on them.
    announced_ = stateKey();
}

void Thermostat::advanceTo(Millis t) {
    std::lock_guard lock(mutex_);
    runUntil(t);
}

void Thermostat::receive(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    // Input to a silent device is dropped here, not stored, so it is neither echoed nor run later.
    if (silent_) {
        return;
    }
    for (char c : bytes) {
        onByte(c);
    }
}

std::size_t Thermostat::available() const {
    std::lock_guard lock(mutex_);
    return output_.readyBytes(now_);
}

std::size_t Thermostat::read(char* buffer, std::size_t size) {
    std::lock_guard lock(mutex_);
    return output_.read(buffer, size, now_);
}

void Thermostat::discardReadyOutput() {
    std::lock_guard lock(mutex_);
    output_.discardReady(now_);
}

Millis Thermostat::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

Millis Thermostat::nextEventTime() const {
    std::lock_guard lock(mutex_);
    const Millis next = nextModelEvent();
    return output_.nextDueAfter(now_, next);
}

void Thermostat::setOutputListener(std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    outputListener_ = std::move(listener);
}

void Thermostat::setLocalControl(bool local) {
    std::lock_guard lock(mutex_);
    computerControl_ = !local;
    announceChanges();
}

void Thermostat::setMasterMode(bool master) {
    std::lock_guard lock(mutex_);
    masterMode_ = master;
    announceChanges();
}

bool Thermostat::setPanelLimits(int low, int high) {
    std::lock_guard lock(mutex_);
    // Checked before anything changes, so a refused call sends no report either. Equal limits are
    // accepted.
    if (low < kDeviceLowest || high > kDeviceHighest || low > high) {
        return false;
    }
    limits_ = {low, high};
    sendSpontaneous(notification('#', limitsFields(limits_)));
    announceChanges();
    return true;
}

void Thermostat::setAdcFault(bool on) {
    std::lock_guard lock(mutex_);
    adcFault_ = on;
    announceChanges();
}

void Thermostat::setDcDcFault(bool on) {
    std::lock_guard lock(mutex_);
    dcdcFault_ = on;
    announceChanges();
}

void Thermostat::setHeatsinkOverheat(bool on) {
    std::lock_guard lock(mutex_);
    heatsinkOverheat_ = on;
    pinOverheatedHeatsink();
    announceChanges();
}

void Thermostat::setSilent(bool silent) {
    std::lock_guard lock(mutex_);
    silent_ = silent;
    // Runs on switching silence on and off alike, so a command begun before the switch is not
    // completed by bytes that come after it.
    discipline_.clear();
}

void Thermostat::setLatency(Millis latency) {
    std::lock_guard lock(mutex_);
    latency_ = std::max<Millis>(0, latency);
}

void Thermostat::setNoise(bool on) {
    std::lock_guard lock(mutex_);
    noise_ = on;
}

void Thermostat::injectErrorReply(std::uint8_t mask) {
    std::lock_guard lock(mutex_);
    injectedError_ = mask;
}

void Thermostat::delayReplyTo(const std::string& command, Millis busy) {
    std::lock_guard lock(mutex_);
    // Only one delay can be pending: a second request replaces the first, even for another
    // command. A negative time counts as zero.
    slowReply_.emplace(command, std::max<Millis>(0, busy));
}

void Thermostat::sendErrorReply(std::uint8_t mask) {
    std::lock_guard lock(mutex_);
    sendSpontaneous(errorReply(mask));
}

void Thermostat::injectOversizeFrame() {
    std::lock_guard lock(mutex_);
    send("<" + std::string(kOversizeFrameLength, 'X') + ";\r\n");
}

ThermostatSnapshot Thermostat::snapshot() const {
    std::lock_guard lock(mutex_);
    return {statusReport(), programState(), limits_, telemetryOn_, telemetryPeriod_};
}

ProgramLine Thermostat::programLine(int program, int line) const {
    std::lock_guard lock(mutex_);
    // Both lookups throw std::out_of_range for a bad number.
    return programs_.at(program).at(line);
}

void Thermostat::onByte(char c) {
    LineDiscipline::Step step = discipline_.onByte(c, now_);
    send(std::move(step.output));
    if (step.command) {
        onEndOfCommand(*step.command, step.overflow);
    }
}

void Thermostat::onEndOfCommand(const std::string& command, bool overflow) {
    std::string frame;
    // An overlong command is answered first and leaves an injected error waiting for the next one.
    // In both error cases the command itself is not executed.
    if (overflow) {
        frame = errorReply(kErrorTooLong);
    } else if (injectedError_) {
        frame = errorReply(*injectedError_);
        injectedError_.reset();
    } else {
        frame = execute(command);
    }
    Millis busy = 0;
    // The text is matched whatever the answer turned out to be, so an injected error reply can be
    // delayed as well. The delay is used up by the first match.
    if (slowReply_ && slowReply_->first == command) {
        busy = slowReply_->second;
        slowReply_.reset();
    }
    // The reply goes out before the announcement, so a change caused by the command is reported
    // after its answer.
    sendReply(frame, busy);
    announceChanges();
}

} // namespace qm::sim
