// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The device's numbers every face needs: the ranges it takes, and what stands for a value it did
// not send.

#include "Protocol.h"

#include <cstdint>

namespace qm {

// The limits go out to the device as a sign and two digits.
inline constexpr int kDeviceLowestLimit = -99;
inline constexpr int kDeviceHighestLimit = 99;
// The device's telemetry period, in tenths of a second.
inline constexpr int kShortestTelemetryTenths = 10;
inline constexpr int kLongestTelemetryTenths = 255;
// The status word's alarm bits: heat sink, limits.
inline constexpr std::uint16_t kAlarmBits = 0x0003;
// A temperature the device sent as a non-number: the link's value for it.
inline constexpr double kUnknownTemperature = kMissingTemperature;

} // namespace qm
