// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The virtual thermostat's sense of time. The model only ever asks a Clock, so tests drive it
// with a ManualClock and the demo and qm7350-sim run on a ScaledClock.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace qm::sim {

// Device time in milliseconds since the clock started (the device's power-up).
using Millis = std::int64_t;

// Told after each move of a clock that moves only when told to.
class ClockListener {
public:
    virtual void clockMoved() = 0;

protected:
    ~ClockListener() = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic: never smaller than an earlier result. Safe to call from any thread.
    virtual Millis now() const = 0;
    // The wall-clock wait until now() reaches t by itself; std::nullopt for a clock that moves
    // only when told to, which tells its listeners of each move instead.
    virtual std::optional<std::chrono::milliseconds> wallWaitUntil(Millis t) const = 0;
    // Listeners of a clock that moves when told are called on the moving thread after each
    // move; a running clock calls none. Safe from any thread; removeListener returns once no
    // call to that listener runs, so it must not be called from the listener.
    virtual void addListener(ClockListener&) const {}
    virtual void removeListener(ClockListener&) const {}
};

// Stands still until a test advances it.
class ManualClock : public Clock {
public:
    Millis now() const override { return now_.load(); }
    std::optional<std::chrono::milliseconds> wallWaitUntil(Millis) const override {
        return std::nullopt;
    }
    void advance(Millis ms);
    void set(Millis ms);
    void addListener(ClockListener& listener) const override;
    void removeListener(ClockListener& listener) const override;

private:
    void tellListeners() const;

    std::atomic<Millis> now_{0};
    mutable std::mutex listenersLock_;
    mutable std::vector<ClockListener*> listeners_; // listenersLock_, held while telling them
};

// The steady clock, sped up or slowed down by a factor; starts at 0 when constructed.
class ScaledClock : public Clock {
public:
    static constexpr double kMinScale = 0.1;
    // Throws std::invalid_argument for a scale below kMinScale (or not a number).
    explicit ScaledClock(double scale = 1.0);
    Millis now() const override;
    std::optional<std::chrono::milliseconds> wallWaitUntil(Millis t) const override {
        return wallTimeUntil(t);
    }
    double scale() const { return scale_; }
    // Wall-clock milliseconds until the device time t (0 when it has passed).
    std::chrono::milliseconds wallTimeUntil(Millis t) const;

private:
    double scale_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace qm::sim
