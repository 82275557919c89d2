// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineDiscipline.h"

namespace qm::sim {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kPrompt = '>';

} // namespace

LineDiscipline::Step LineDiscipline::onByte(char c, Millis now) {
    Step step;
    if (c == kCarriageReturn) {
        if (input_.empty()) {
            step.output = std::string(1, kPrompt);
        } else {
            // The text and the overflow flag are handed over before clear() resets them; clear()
            // also gives the moved-from string a defined, empty state.
            step.command = std::move(input_);
            step.overflow = overflow_;
            clear();
        }
        return step;
    }
    // Unsigned, so bytes from 0x80 up compare as large where char is signed. What is filtered here
    // gets no echo and does not restart the typing time.
    const auto byte = static_cast<unsigned char>(c);
    if (c == kLineFeed || byte < 0x20 || byte > 0x7E) {
        return step;
    }
    // Set before the capacity check, so characters beyond the 31 kept still hold off the timeout.
    lastTyped_ = now;
    if (input_.size() >= kInputCapacity) {
        // Kept non-empty so the closing CR reports the overflow instead of prompting.
        overflow_ = true;
        return step;
    }
    input_ += c;
    step.output = std::string(1, c);
    return step;
}

Millis LineDiscipline::typingDeadline(Millis none) const {
    return input_.empty() ? none : lastTyped_ + kTypingTimeout;
}

bool LineDiscipline::expireTyping(Millis now) {
    // The deadline itself counts as expired: typed at 1000, forgotten at 6000.
    if (input_.empty() || lastTyped_ + kTypingTimeout > now) {
        return false;
    }
    clear();
    return true;
}

void LineDiscipline::clear() {
    input_.clear();
    overflow_ = false;
}

std::string LineDiscipline::answerLine(const std::string& frame) {
    return " " + frame + "\r\n";
}

} // namespace qm::sim
