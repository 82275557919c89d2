#pragma once
// The virtual thermostat's sense of time. The model only ever asks a Clock, so tests drive it
// with a ManualClock and the demo and qm7350-sim run on a ScaledClock.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace qm::sim {

// Device time in milliseconds since the clock started (the device's power-up).
using Millis = std::int64_t;

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic: never smaller than an earlier result. Safe to call from any thread.
    virtual Millis now() const = 0;
};

// Stands still until a test advances it.
class ManualClock : public Clock {
public:
    Millis now() const override { return now_.load(); }
    void advance(Millis ms) { now_ += ms; }
    void set(Millis ms);

private:
    std::atomic<Millis> now_{0};
};

// The steady clock, sped up or slowed down by a factor; starts at 0 when constructed.
class ScaledClock : public Clock {
public:
    static constexpr double kMinScale = 0.1;
    // Throws std::invalid_argument for a scale below kMinScale (or not a number).
    explicit ScaledClock(double scale = 1.0);
    Millis now() const override;
    double scale() const { return scale_; }
    // Wall-clock milliseconds until the device time t (0 when it has passed).
    std::chrono::milliseconds wallTimeUntil(Millis t) const;

private:
    double scale_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace qm::sim
