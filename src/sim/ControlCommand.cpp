// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlCommand.h"

#include "CommandText.h"
#include "DeviceTypes.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qm::sim {

namespace {

using Args = std::vector<std::string>;

// Only the exact lower-case words match; for anything else *on keeps its value.
bool readSwitch(const std::string& word, bool* on) {
    if (word != "on" && word != "off") {
        return false;
    }
    *on = word == "on";
    return true;
}

bool readSeconds(const std::string& word, double* seconds) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // For an empty word strtod stops at the terminator just as it does after a complete number,
    // hence the separate test. Any trailing text leaves *end non-zero, and the negated range test
    // refuses NaN as well.
    if (word.empty() || *end != '\0' || !(value >= 0.0 && value <= kLongestPull)) {
        return false;
    }
    *seconds = value;
    return true;
}

// "80", "0x80", "9": one or two hexadecimal digits.
bool readMask(std::string_view word, std::uint8_t* mask) {
    // from_chars does not know the 0x prefix, so it is cut off here. A bare "0x" is left as it is
    // and fails below, because parsing stops at the x.
    if (word.size() > 2 && (word.substr(0, 2) == "0x" || word.substr(0, 2) == "0X")) {
        word.remove_prefix(2);
    }
    // With at most two digits let through, the value cannot exceed 0xFF and fits the mask.
    unsigned value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    if (word.empty() || word.size() > 2 || error != std::errc() ||
        end != word.data() + word.size()) {
        return false;
    }
    *mask = static_cast<std::uint8_t>(value);
    return true;
}

bool readFault(const std::string& word, FaultKind* fault) {
    const std::pair<const char*, FaultKind> names[] = {
        {"adc", FaultKind::Adc}, {"dcdc", FaultKind::DcDc}, {"heatsink", FaultKind::Heatsink}};
    for (const auto& [name, kind] : names) {
        if (word == name) {
            *fault = kind;
            return true;
        }
    }
    return false;
}

// Since low <= high, checking low against the lower bound and high against the upper one keeps
// both within -99 to 99. The fields may already be written when this returns false, so the caller
// must drop the command then.
bool readLimits(const Args& args, ControlCommand* c) {
    return args.size() == 2 && parseInteger(args[0], &c->low) && parseInteger(args[1], &c->high) &&
           c->low >= kDeviceLowest && c->high <= kDeviceHighest && c->low <= c->high;
}

// "busy 1500 05 0 3": the device keeps the reply to "05 0 3" back for 1500 ms.
bool readBusy(const Args& args, ControlCommand* c) {
    // The size test comes first because it guards args[0], and it also refuses a delay with no
    // command after it.
    if (args.size() < 2 || !parseInteger(args[0], &c->busyMs) || c->busyMs < 0 ||
        c->busyMs > kLongestBusyMs) {
        return false;
    }
    c->command = args[1];
    // The words were split at runs of spaces, so joining them with one blank turns "05  0   3"
    // into "05 0 3".
    for (std::size_t i = 2; i < args.size(); ++i) {
        c->command += ' ' + args[i];
    }
    return true;
}

// One row of the command table. read checks the number of arguments as well as their values and
// fills only the fields its action uses.
struct Syntax {
    const char* name;
    ControlAction action;
    const char* usage; // shown when the arguments do not fit
    bool (*read)(const Args& args, ControlCommand* command);
};

// A new command needs a row here and its own line in controlHelp(), whose text is not built from
// this table.
const Syntax kSyntax[] = {
    {"pull", ControlAction::Pull, "pull SECONDS (0 to 3600)",
     [](const Args& a, ControlCommand* c) {
         return a.size() == 1 && readSeconds(a[0], &c->seconds);
     }},
    {"local", ControlAction::Local, "local on|off",
     [](const Args& a, ControlCommand* c) { return a.size() == 1 && readSwitch(a[0], &c->on); }},
    {"panel-limits", ControlAction::PanelLimits, "panel-limits LOW HIGH (-99 to 99, LOW <= HIGH)",
     readLimits},
    {"fault", ControlAction::Fault, "fault adc|dcdc|heatsink on|off",
     [](const Args& a, ControlCommand* c) {
         return a.size() == 2 && readFault(a[0], &c->fault) && readSwitch(a[1], &c->on);
     }},
    {"error", ControlAction::Error, "error HEX (00 to FF)",
     [](const Args& a, ControlCommand* c) { return a.size() == 1 && readMask(a[0], &c->mask); }},
    {"silent", ControlAction::Silent, "silent on|off",
     [](const Args& a, ControlCommand* c) { return a.size() == 1 && readSwitch(a[0], &c->on); }},
    {"noise", ControlAction::Noise, "noise on|off",
     [](const Args& a, ControlCommand* c) { return a.size() == 1 && readSwitch(a[0], &c->on); }},
    {"busy", ControlAction::Busy, "busy MS COMMAND (MS 0 to 3600000)", readBusy},
    {"help", ControlAction::Help, "help", [](const Args& a, ControlCommand*) { return a.empty(); }},
};

} // namespace

// Finds the table row for the first word and lets its reader take the rest. On failure *command is
// left unchanged, and on success *error is.
bool parseControlLine(std::string_view line, ControlCommand* command, std::string* error) {
    const CommandLine words = splitCommand(line);
    if (words.code.empty()) {
        *command = {};
        return true;
    }
    for (const Syntax& syntax : kSyntax) {
        if (words.code != syntax.name) {
            continue;
        }
        // Reading into a fresh command keeps the defaults in fields the action does not use and
        // discards half-read arguments on failure.
        ControlCommand parsed;
        parsed.action = syntax.action;
        if (!syntax.read(words.args, &parsed)) {
            *error = std::string("usage: ") + syntax.usage;
            return false;
        }
        *command = parsed;
        return true;
    }
    *error = "unknown command \"" + words.code + "\" (help lists the commands)";
    return false;
}

const char* controlHelp() {
    return "Commands, one a line:\n"
           "  pull SECONDS           hang up the terminal; a fresh one follows after SECONDS\n"
           "  local on|off           front-panel switch to local control\n"
           "  panel-limits LOW HIGH  limits set at the front panel, whole degrees\n"
           "  fault adc|dcdc|heatsink on|off\n"
           "  error HEX              send an error reply with this mask now\n"
           "  silent on|off          no prompt, echo or answers\n"
           "  noise on|off           stray bytes between frames\n"
           "  busy MS COMMAND        the reply to the next COMMAND comes MS ms late\n"
           "  help                   this text\n";
}

// Keeps an unfinished line between calls: "he" returns nothing, and a following "lp\n" returns
// "help". One call may return several lines or none.
std::vector<ControlLines::Line> ControlLines::feed(std::string_view bytes) {
    std::vector<Line> lines;
    for (char c : bytes) {
        if (c == '\n') {
            // The CR is looked for only when the LF arrives, so the pair may be split between two
            // calls.
            if (!line_.empty() && line_.back() == '\r') {
                line_.pop_back();
            }
            // A skipped line was already reported when it grew too long, so its end only resets
            // the state.
            if (!skipping_) {
                lines.push_back({line_, false});
            }
            line_.clear();
            skipping_ = false;
        } else if (!skipping_) {
            line_ += c;
            // The 201st character triggers the report at once, without waiting for the line end,
            // and only the first 20 are passed on. Dropping the rest keeps the buffer bounded
            // however long the input runs.
            if (line_.size() > kLongestLine) {
                lines.push_back({line_.substr(0, 20) + "...", true});
                line_.clear();
                skipping_ = true;
            }
        }
    }
    return lines;
}

// With nothing pending this returns one empty line, which parseControlLine takes as Nothing; after
// an overlong line it returns none.
std::vector<ControlLines::Line> ControlLines::finish() {
    return feed("\n");
}

} // namespace qm::sim
