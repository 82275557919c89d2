#pragma once
// Small helpers for talking to the model the way the link does.

#include "Thermostat.h"

#include <string>
#include <string_view>

namespace qm::sim::test {

// Hands bytes to the device and returns everything it has sent since the last read.
inline std::string sendBytes(Thermostat& device, std::string_view bytes) {
    device.receive(bytes);
    return device.readAll();
}

// Wakes the device, sends one command and returns its reply frame (from '<' to ';'). Whatever
// else came is appended after a '|' so a failing comparison shows it.
inline std::string replyTo(Thermostat& device, const std::string& command) {
    const std::string out = sendBytes(device, "\r" + command + "\r");
    const std::string head = ">" + command + " ";
    const std::size_t end = out.find("\r\n");
    if (out.compare(0, head.size(), head) != 0 || end == std::string::npos) {
        return "|" + out;
    }
    return out.substr(head.size(), end - head.size());
}

} // namespace qm::sim::test
