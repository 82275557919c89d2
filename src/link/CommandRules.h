// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the link sends, and which reply answers it. Pure functions of texts.

#include <cstddef>
#include <string_view>

namespace qm {

inline constexpr std::size_t kMaxCommandLength = 31; // the link's command buffer

// Why the link does not take a command.
enum class CommandRefusal {
    None,
    LinkClosed,       // the link is not open
    TooLong,          // longer than kMaxCommandLength bytes: a cut command could set a wrong value
    ControlCharacter, // a byte below 0x20 or 0x7F: a CR inside would make the device run two
                      // commands, and the others have no place in a command either
};

// The refusal a command text earns by itself (never LinkClosed).
CommandRefusal CheckCommandText(std::string_view command);

// Whether a reply frame (';' removed) answers `command`. It must carry the command's two-digit
// code after '<' (blanks before either skipped); where it also carries what the command set or
// asked, that decides too: the set point of "08 x" (in tenths, as the device keeps it), the
// limits of "14 a b", the program and line of "05 p l ...". An error reply answers nothing
// here: which command it refuses is told by when it came.
bool ReplyAnswersCommand(std::string_view command, std::string_view reply);

} // namespace qm
