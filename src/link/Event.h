// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Manual-reset events with timed waits. The events of one link share an EventGroup (one mutex
// and one condition variable), so a thread can wait for the first of several events. A driver
// can set an event itself (DriverEvent).

#include "Driver.h"

#include <condition_variable>
#include <initializer_list>
#include <mutex>

namespace qm {

class EventGroup {
public:
    std::mutex mutex;
    std::condition_variable changed;
};

// A wait time that never runs out.
inline constexpr int kWaitForever = -1;

class Event final : public DriverEvent {
public:
    explicit Event(EventGroup& group) : group_(group) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set() override;
    void Reset();
    bool IsSet() const;
    // Waits up to timeoutMs (kWaitForever: no limit) for the event; true when it is set, or was
    // set during the wait (a waiter is released by Set even if another thread resets the event
    // at once).
    bool Wait(int timeoutMs) const;
    // How often the event was set so far. Two readings tell whether it was set in between, even
    // when another party reset it before this one looked.
    unsigned long SetCount() const;

private:
    friend bool WaitAny(std::initializer_list<const Event*>, int);
    EventGroup& group_;
    bool set_ = false;           // guarded by group_.mutex
    unsigned long setCount_ = 0; // guarded by group_.mutex; counts every Set
};

// Waits up to timeoutMs (kWaitForever: no limit) until one of the events (all of one group) is
// set; true if one is set or was set during the wait.
bool WaitAny(std::initializer_list<const Event*> events, int timeoutMs);

} // namespace qm
