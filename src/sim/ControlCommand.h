// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The control channel of qm7350-sim: one command a line on its standard input, to try every
// fault of the device against a real serial client. Pure functions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm::sim {

enum class ControlAction {
    Nothing,
    Pull,
    Local,
    PanelLimits,
    Fault,
    Error,
    Silent,
    Noise,
    Busy,
    Help
};
enum class FaultKind { Adc, DcDc, Heatsink };

struct ControlCommand {
    ControlAction action = ControlAction::Nothing;
    bool on = false; // local, fault, silent, noise
    FaultKind fault = FaultKind::Adc;
    double seconds = 0.0; // pull: real seconds until the fresh terminal
    int low = 0;          // panel-limits, whole degrees
    int high = 0;
    std::uint8_t mask = 0; // error
    int busyMs = 0;        // busy: device milliseconds before the reply to `command`
    std::string command;   // busy: the command text, words joined by one blank
    bool operator==(const ControlCommand&) const = default;
};

inline constexpr double kLongestPull = 3600.0; // seconds
inline constexpr int kLongestBusyMs = 3600000; // device milliseconds

// One line, without its line end. A blank line is Nothing. False, with a one-line message in
// *error, for an unknown command or arguments it does not take.
bool parseControlLine(std::string_view line, ControlCommand* command, std::string* error);

const char* controlHelp();

// Cuts the bytes read from the channel into lines (LF or CR LF). A line longer than
// kLongestLine is reported once as too long and skipped up to its end.
class ControlLines {
public:
    static constexpr std::size_t kLongestLine = 200;

    struct Line {
        std::string text;
        bool tooLong = false;
    };

    std::vector<Line> feed(std::string_view bytes);
    // The end of the channel also ends a last line that had no line end.
    std::vector<Line> finish();

private:
    std::string line_;
    bool skipping_ = false;
};

} // namespace qm::sim
