// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clock.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qm::sim {

// Provides device time in two ways. The manual clock holds an atomic count that its callers move;
// it updates the count first and then calls the registered listeners on the same thread, so a
// listener that reads the clock sees the new time. The scaled clock multiplies the steady time
// elapsed since its construction by a factor and calls no listener.
void ManualClock::advance(Millis ms) {
    now_ += ms;
    tellListeners();
}

void ManualClock::set(Millis ms) {
    // A monotonic clock may not go back.
    Millis current = now_.load();
    // A failed exchange reloads current, so the loop ends once ms is stored or another thread has
    // already reached it.
    while (ms > current && !now_.compare_exchange_weak(current, ms)) {
    }
    tellListeners();
}

void ManualClock::addListener(ClockListener& listener) const {
    std::lock_guard lock(listenersLock_);
    listeners_.push_back(&listener);
}

void ManualClock::removeListener(ClockListener& listener) const {
    std::lock_guard lock(listenersLock_);
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener),
                     listeners_.end());
}

void ManualClock::tellListeners() const {
    // The lock stays held during the callbacks, so clockMoved must not add or remove listeners on
    // this clock.
    std::lock_guard lock(listenersLock_);
    for (ClockListener* listener : listeners_) {
        listener->clockMoved();
    }
}

ScaledClock::ScaledClock(double scale) : scale_(scale), start_(std::chrono::steady_clock::now()) {
    // The negated comparison also refuses NaN, for which every ordered comparison is false;
    // infinity needs the second test.
    if (!(scale >= kMinScale) || !std::isfinite(scale)) {
        throw std::invalid_argument("time scale must be at least 0.1");
    }
}

Millis ScaledClock::now() const {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
    return static_cast<Millis>(ms * scale_);
}

// At scale 2, a t that lies 5 ms ahead gives 2.5, rounded up to 3 ms of waiting.
std::chrono::milliseconds ScaledClock::wallTimeUntil(Millis t) const {
    const Millis ahead = t - now();
    if (ahead <= 0) {
        return std::chrono::milliseconds(0);
    }
    // Round up so that a wait ends at or after t, never just before it.
    return std::chrono::milliseconds(static_cast<Millis>(std::ceil(ahead / scale_)));
}

} // namespace qm::sim
