// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a command line typed to the device. Pure functions.

#include <string>
#include <string_view>
#include <vector>

namespace qm::sim {

struct CommandLine {
    std::string code;              // the first word, e.g. "06"
    std::vector<std::string> args; // the other words; runs of spaces separate
};

CommandLine splitCommand(std::string_view text);

// '0' to '9', whatever the locale.
inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal integer with an optional sign, nothing else; false when it is not one or too big.
bool parseInteger(std::string_view text, int* value);

// A decimal number with '.' or ',' as decimal point, rounded to tenths ("25.55" -> 256).
bool parseTenths(std::string_view text, int* tenths);

} // namespace qm::sim
