// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the link's device exchange log (Log/qm7350.log) back: the commands the link wrote and
// the frames it received, with their times of day. Pure functions, and one that reads a file.
//
// An exchange entry is "hh:mm:ss.zzz<TAB>[INTERFACE\NXLWrite line 34]  (command)" or
// "...[INTERFACE\NXLRead line 180]  (frame)", the frame without its ';' ('{' frames whole).
// Every other line (the window's loss and recovery entries, the re-sync note, an open failure,
// a damaged line) is skipped; the loss and recovery entries carry the device caption, which is
// kept as the identity.

#include "Clock.h"

#include <string>
#include <string_view>
#include <vector>

namespace qm::sim {

enum class ExchangeSide { Written, Received };

struct ExchangeEntry {
    // Milliseconds since the midnight before the log's first entry; a log that runs past
    // midnight goes on counting. Lines of the two link threads may be a little out of order
    // (a line of the day before, written just after midnight, is slightly negative).
    Millis time = 0;
    ExchangeSide side = ExchangeSide::Written;
    std::string text; // the command, or the frame as logged
    bool operator==(const ExchangeEntry&) const = default;
};

struct ExchangeLog {
    std::vector<ExchangeEntry> entries; // in the log's order
    // The device caption of the first loss or recovery entry that names one; empty for none.
    std::string identity;
};

ExchangeLog parseExchangeLog(std::string_view text);

// Reads and parses the log file at `path`. False, with a message naming the file, when it
// cannot be read or holds no exchange entry.
bool readExchangeLog(const std::string& path, ExchangeLog* log, std::string* error);

// "hh:mm:ss.zzz" (any one separator in place of ':') as milliseconds since midnight; -1 when
// the text is not one.
Millis parseTimeOfDay(std::string_view text);

} // namespace qm::sim
