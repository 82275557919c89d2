// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Values the virtual thermostat keeps and the codes it reports.

#include <cstdint>

namespace qm::sim {

// Status word bits.
inline constexpr std::uint16_t kStatusHeatsinkHot = 0x0001;
inline constexpr std::uint16_t kStatusOutsideLimits = 0x0002;
inline constexpr std::uint16_t kStatusProgramLineError = 0x0004;
inline constexpr std::uint16_t kStatusAdcFault = 0x0010;
inline constexpr std::uint16_t kStatusDcDcFault = 0x0020;
inline constexpr std::uint16_t kStatusComputerControl = 0x0040;
inline constexpr std::uint16_t kStatusMasterMode = 0x0080;
inline constexpr std::uint16_t kStatusAtSetPoint = 0x0100;

// Error reply bits.
inline constexpr std::uint8_t kErrorTooLong = 0x01;
inline constexpr std::uint8_t kErrorTypingTimeout = 0x02;
inline constexpr std::uint8_t kErrorUnknownCommand = 0x08;
inline constexpr std::uint8_t kErrorBadParameters = 0x10;
inline constexpr std::uint8_t kErrorLocalControl = 0x20;
inline constexpr std::uint8_t kErrorTransmitOverflow = 0x80;

inline constexpr int kProgramCount = 10;
inline constexpr int kLineCount = 11;

// Temperatures are kept in tenths of a degree wherever the device stores them, so that what is
// written is read back unchanged.
struct Limits {
    int low = -90; // whole degrees
    int high = 90;
    bool operator==(const Limits&) const = default;
};

// The range the limits themselves may take: they go out as a sign and two digits.
inline constexpr int kDeviceLowest = -99;
inline constexpr int kDeviceHighest = 99;

struct ProgramLine {
    int setPointTenths = 0;
    int time = 0; // seconds; 0 marks a line never written
    int next = 0;
    int mode = 0;
    bool operator==(const ProgramLine&) const = default;
};

// What a status report carries.
struct StatusReport {
    int mode = 0; // 0 temperature regulation, 1 program
    bool running = false;
    double setPoint = 0.0;
    double ambient = 0.0;
    double heatsink = 0.0;
    double main = 0.0;
    std::uint16_t statusWord = 0;
};

// What a program-state report carries.
struct ProgramState {
    int program = 0;
    int line = 0;
    double lineSetPoint = 0.0;
    int lineTime = 0;
    int next = 0;
    int counter = 0;
};

struct Temperatures {
    double ambient = 22.0;
    double heatsink = 22.0;
    double main = 22.0;
};

} // namespace qm::sim
