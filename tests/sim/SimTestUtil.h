// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers for talking to the model the way the link does.

#include "Thermostat.h"

#include <regex>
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

// Checks that a stream from the device consists of whole lines: each up to its CR LF is the
// prompt and echoed characters (or nothing), then exactly one complete frame matching one of
// `frames` (regular expressions) or a status report, telemetry line or the transmit-overflow
// error reply. Returns the first line that is not, or "" when all are; the text after the last
// CR LF is not looked at.
inline std::string firstBrokenLine(std::string_view stream, const std::string& frames) {
    const std::regex whole(R"(^[>0-9 ]*()" + frames +
                           R"(|<ERROR-80;|\$ [01] [01]( [+-]\d\d\.\d){4} [0-9A-F]{4};)"
                           R"(|\{ \d+( -?\d+\.\d){3} \}|\{ \d+( \d+\.\d\d -?\d+\.\d){3} \})$)");
    for (std::size_t end = stream.find("\r\n"); end != std::string_view::npos;
         end = stream.find("\r\n")) {
        const std::string line(stream.substr(0, end));
        if (!std::regex_match(line, whole)) {
            return line.empty() ? "(empty line)" : line;
        }
        stream.remove_prefix(end + 2);
    }
    return "";
}

} // namespace qm::sim::test
