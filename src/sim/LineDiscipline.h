// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The device's side of the serial hand-shake, shared by the virtual thermostat and the replay of
// an exchange log: a CR on an empty line is a wake-up and is answered with the prompt alone;
// typed characters are echoed; the CR that ends a command hands the command over, and its answer
// goes out as a space, the reply frame and CR LF. A line left half typed is forgotten after
// kTypingTimeout. Pure; the owner serialises the calls.

#include "Clock.h"

#include <cstddef>
#include <optional>
#include <string>

namespace qm::sim {

class LineDiscipline {
public:
    static constexpr std::size_t kInputCapacity = 31; // characters of one command
    static constexpr Millis kTypingTimeout = 5000;    // from the last typed character

    struct Step {
        std::string output;                 // the prompt or the echo, to send now
        std::optional<std::string> command; // a command line that a CR completed
        bool overflow = false;              // that line was longer than the device holds
    };

    Step onByte(char c, Millis now);

    // When a half-typed line is due to be forgotten; `none` when nothing is typed.
    Millis typingDeadline(Millis none) const;
    // True when a half-typed line was forgotten at `now`.
    bool expireTyping(Millis now);
    void clear();

    // The bytes that carry the answer to a command: " <frame>\r\n".
    static std::string answerLine(const std::string& frame);

private:
    std::string input_;
    bool overflow_ = false;
    Millis lastTyped_ = 0;
};

} // namespace qm::sim
