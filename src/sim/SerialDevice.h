// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A device as its serial line sees it: bytes in, bytes out, on the device's own time. The
// virtual thermostat and the replay of an exchange log are both one; the in-process driver and
// the pseudo-terminal server serve either.
//
// Threads: each implementation says which calls it serialises.

#include "Clock.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qm::sim {

class SerialDevice {
public:
    virtual ~SerialDevice() = default;

    // Lets the device run up to device time t (milliseconds, as a Clock tells it).
    virtual void advanceTo(Millis t) = 0;
    // The computer's bytes, at the device's current time.
    virtual void receive(std::string_view bytes) = 0;
    virtual std::size_t available() const = 0; // bytes readable now
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    // Drops what is readable now (the computer purged its receive queue).
    virtual void discardReadyOutput() = 0;
    // The device's time: the last time it was let run to.
    virtual Millis now() const = 0;
    // The earliest device time at which the device sends something without input.
    virtual Millis nextEventTime() const = 0;
    // Called whenever the device queues output (readable now or later), on the thread that made
    // it do so and with the device's lock held: it must not call the device.
    virtual void setOutputListener(std::function<void()> listener) = 0;

    // Everything readable now.
    std::string readAll() {
        std::string text(available(), '\0');
        text.resize(read(text.data(), text.size()));
        return text;
    }
};

} // namespace qm::sim
