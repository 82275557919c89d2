// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of every frame the virtual thermostat sends. Pure functions.
//
// A notification frame starts with its marker ('$', '@', '#') and a space; the matching reply
// starts with '<' and the two-digit command code instead, so its fields sit two characters
// further right. The link reads them at those fixed positions, hence the fixed widths here.

#include "DeviceTypes.h"

#include <cstdint>
#include <string>

namespace qm::sim {

// "+25.0": sign, two digits, point, one digit; clamped to +-99.9 so the width never changes.
std::string fixedTemperature(double celsius);
// "25.5", "-3.0": plain, one decimal.
std::string plainTenths(int tenths);
std::string plainTemperature(double celsius);

std::string statusFields(const StatusReport& report);      // "0 1 +25.0 +22.3 +31.0 +24.9 0040"
std::string programStateFields(const ProgramState& state); // "3 04 +25.0 00600 05 001"
std::string limitsFields(const Limits& limits);            // "-90 +90"

std::string notification(char marker, const std::string& fields); // "$ fields;"
std::string reply(const char* code, const std::string& fields);   // "<06 fields;"

std::string telemetrySwitchReply(bool on, int periodTenths); // "<02 01 050;"
std::string programLineReply(int program, int line, const ProgramLine& value);
std::string setPointReply(int tenths);                  // "<08 +25.5;"
std::string identityReply(const std::string& identity); // "<03 identity;"
std::string errorReply(std::uint8_t mask);              // "<ERROR-10;"

// "{ t a h m }"
std::string telemetrySimple(long deviceSeconds, const Temperatures& t);
// "{ t ra ta rh th rm tm }" with the sensors' resistances in ohms
std::string telemetryExtended(long deviceSeconds, const Temperatures& t);

} // namespace qm::sim
