#pragma once
// Manual-reset events with timed waits. The events of one link share an EventGroup (one mutex
// and one condition variable), so a thread can wait for the first of several events.

#include <condition_variable>
#include <initializer_list>
#include <mutex>

namespace qm {

class EventGroup {
public:
    std::mutex mutex;
    std::condition_variable changed;
};

class Event {
public:
    explicit Event(EventGroup& group) : group_(group) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // Waits up to timeoutMs for the event; true when it is set, or was set during the wait
    // (a waiter is released by Set even if another thread resets the event at once).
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

// Waits up to timeoutMs until one of the events (all of one group) is set; true if one is set or
// was set during the wait.
bool WaitAny(std::initializer_list<const Event*> events, int timeoutMs);

} // namespace qm
