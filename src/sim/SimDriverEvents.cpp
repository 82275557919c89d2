// SPDX-License-Identifier: GPL-3.0-or-later
// How the in-process driver tells its user that the virtual thermostat has output ready.
#include "SimDriver.h"

#include <algorithm>

namespace qm::sim {

// Carries word of ready output from the model and the clock to the event that the driver's user
// has registered. The model's listener and a new registration only raise a flag through kick,
// which wakes the notifier thread; that thread then takes mutex_, brings the model up to the clock
// and sets the event if bytes are waiting. A clock move does the same work directly, on the moving
// thread. Both listeners are taken away before the thread is told to stop and joined.
SimDriver::SimDriver(SerialDevice& model, const Clock& clock) : model_(model), clock_(clock) {
    model_.setOutputListener([this] { kick(); });
    clock_.addListener(*this);
    notifier_ = std::thread(&SimDriver::runNotifier, this);
}

SimDriver::~SimDriver() {
    clock_.removeListener(*this);
    model_.setOutputListener(nullptr);
    {
        std::lock_guard lock(kickMutex_);
        stopping_ = true;
    }
    kicked_.notify_one();
    notifier_.join();
}

DriverStatus SimDriver::SetEventNotification(DriverHandle handle, std::uint32_t mask,
                                             DriverEvent* event) {
    {
        std::lock_guard lock(mutex_);
        Device device = Device::Other;
        const DriverStatus status = check(handle, &device);
        if (status != DRV_OK) {
            return status;
        }
        if ((mask & ~DRV_EVENT_RXCHAR) != 0) {
            return DRV_NOT_SUPPORTED;
        }
        if (mask != 0 && event == nullptr) {
            return DRV_INVALID_PARAMETER;
        }
        forgetEvent(handle);
        // The other adapter never receives anything.
        if (mask != 0 && device == Device::Thermostat) {
            event_ = event;
            eventHandle_ = handle;
        }
    }
    // With no event registered the notifier waits without a time limit, so it must be woken to see
    // the new one and any output already waiting.
    kick();
    return DRV_OK;
}

void SimDriver::clockMoved() {
    std::lock_guard lock(mutex_);
    notifyIfReady();
}

void SimDriver::kick() {
    {
        std::lock_guard lock(kickMutex_);
        kick_ = true;
    }
    kicked_.notify_one();
}

void SimDriver::runNotifier() {
    std::unique_lock lock(kickMutex_);
    while (!stopping_) {
        // Cleared before the look, so a kick that comes during it ends the wait below at once.
        kick_ = false;
        lock.unlock();
        std::optional<std::chrono::milliseconds> wait;
        {
            std::lock_guard driverLock(mutex_);
            wait = notifyIfReady();
        }
        lock.lock();
        const auto woken = [this] { return kick_ || stopping_; };
        if (wait) {
            kicked_.wait_for(lock, *wait, woken);
        } else {
            kicked_.wait(lock, woken);
        }
    }
}

std::optional<std::chrono::milliseconds> SimDriver::notifyIfReady() {
    if (event_ == nullptr) {
        return std::nullopt;
    }
    syncModel();
    if (model_.available() > 0) {
        event_->Set();
    }
    // With the model at 5000 ms and its next event at 10000, the next look is due at 5100.
    const Millis next = std::min(model_.nextEventTime(), model_.now() + kLookAgainMs);
    return clock_.wallWaitUntil(next);
}

} // namespace qm::sim
