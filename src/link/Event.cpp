// SPDX-License-Identifier: GPL-3.0-or-later
#include "Event.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace qm {

namespace {

// Builds each event from a flag and a count of its Set calls, both under the group's mutex. A
// waiter notes the count on entry and sleeps on the shared condition variable until the flag is
// set or the count has moved. Waiting leaves the flag as it is; Reset clears it.
std::chrono::steady_clock::time_point DeadlineAfter(int timeoutMs) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
}

template <class Done>
bool WaitUntilDone(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                   int timeoutMs, Done done) {
    if (timeoutMs == kWaitForever) {
        changed.wait(lock, done);
        return true;
    }
    // The deadline is fixed once, so wake-ups for other events of the group do not prolong the
    // wait.
    return changed.wait_until(lock, DeadlineAfter(timeoutMs), done);
}

} // namespace

void Event::Set() {
    {
        std::lock_guard lock(group_.mutex);
        set_ = true;
        ++setCount_;
    }
    // Waiters for different events share this variable; waking just one could pick a thread that
    // waits for another event.
    group_.changed.notify_all();
}

void Event::Reset() {
    std::lock_guard lock(group_.mutex);
    set_ = false;
}

bool Event::IsSet() const {
    std::lock_guard lock(group_.mutex);
    return set_;
}

unsigned long Event::SetCount() const {
    std::lock_guard lock(group_.mutex);
    return setCount_;
}

bool Event::Wait(int timeoutMs) const {
    std::unique_lock lock(group_.mutex);
    const unsigned long setCount = setCount_;
    return WaitUntilDone(group_.changed, lock, timeoutMs,
                         [&] { return set_ || setCount_ != setCount; });
}

bool WaitAny(std::initializer_list<const Event*> events, int timeoutMs) {
    // Without an event there is no group to wait on, so this returns at once even for
    // kWaitForever.
    if (events.size() == 0) {
        return false;
    }
    EventGroup& group = (*events.begin())->group_;
    std::unique_lock lock(group.mutex);
    std::vector<unsigned long> setCounts;
    setCounts.reserve(events.size());
    for (const Event* e : events) {
        setCounts.push_back(e->setCount_);
    }
    // Set since the wait began counts even when the event was reset before this thread woke.
    const auto anySet = [&] {
        std::size_t i = 0;
        return std::any_of(events.begin(), events.end(), [&](const Event* e) {
            // i advances only when set_ is false; a true set_ ends the search, so counts and
            // events stay paired.
            return e->set_ || e->setCount_ != setCounts[i++];
        });
    };
    return WaitUntilDone(group.changed, lock, timeoutMs, anySet);
}

} // namespace qm
