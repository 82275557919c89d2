// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The numbered message table (ids 1..36). The built-in texts are Russian; a loaded language
// catalogue translates them under the context "Messages".

#include <QString>

namespace qm {

inline constexpr int MessageCount = 36;

// The message of the active language; empty for an id outside 1..MessageCount.
QString LoadStr2(int id);
// The built-in (Russian) text, whatever the language: what a file written without a catalogue
// holds.
QString BuiltInMessage(int id);

} // namespace qm
