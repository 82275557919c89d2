// SPDX-License-Identifier: GPL-3.0-or-later
// What the thermostat sends, and when it reports on its own.
#include "Frames.h"
#include "Thermostat.h"

#include <algorithm>
#include <cmath>

namespace qm::sim {

namespace {

// Stray bytes that a noisy line may carry: none of them opens or closes a frame or looks
// like the prompt.
constexpr char kNoiseBytes[] = {'\0', '\a', '\x7f', '\xff', '*',  '~',
                                '!',  '?',  'x',    ' ',    '\r', '\n'};

} // namespace

// A dropped piece may still have queued the overflow report, so the listener hears of both.
void Thermostat::send(std::string bytes, PieceKind kind, Millis busy) {
    if (silent_) {
        return;
    }
    output_.push(now_ + latency_ + busy, std::move(bytes), kind);
    if (outputListener_) {
        outputListener_();
    }
}

void Thermostat::sendReply(const std::string& frame, Millis busy) {
    send(LineDiscipline::answerLine(frame), PieceKind::Other, busy);
}

void Thermostat::sendSpontaneous(const std::string& frame, PieceKind kind) {
    std::string bytes;
    if (noise_) {
        const std::size_t count = 1 + noiseSource_() % 3;
        for (std::size_t i = 0; i < count; ++i) {
            bytes += kNoiseBytes[noiseSource_() % sizeof kNoiseBytes];
        }
    }
    send(bytes + frame + "\r\n", kind);
}

void Thermostat::sendStatus() {
    announced_ = stateKey();
    sendSpontaneous(notification('$', statusFields(statusReport())));
}

// Reports what changed since the last report: the program line with '@', and mode, running
// state, set point or status word with '$'.
void Thermostat::announceChanges() {
    if (lineChanged_) {
        lineChanged_ = false;
        sendSpontaneous(notification('@', programStateFields(programState())));
    }
    if (stateKey() != announced_) {
        sendStatus();
    }
}

Thermostat::StateKey Thermostat::stateKey() const {
    const StatusReport status = statusReport();
    return {status.mode, status.running, static_cast<int>(std::lround(status.setPoint * 10)),
            status.statusWord};
}

} // namespace qm::sim
