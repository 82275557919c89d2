// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text held as bytes, as the device and the log files have it: trimmed, and made valid UTF-8.

#include <string>
#include <string_view>

namespace qm {

// Removes leading and trailing blanks and control characters (every byte up to ' ').
std::string_view TrimBlanks(std::string_view text);
// Replaces every byte that is not part of a valid UTF-8 sequence by '?'.
std::string ReplaceInvalidUtf8(std::string_view text);

} // namespace qm
