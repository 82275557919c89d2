// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceState.h"

#include "Protocol.h"

#include <algorithm>

namespace qm {

namespace {

// Derives the look of a status word, the freshness of the values and the pause between reopen
// attempts. The functions keep no state and read no clock: times come in as milliseconds.
// FreshnessOf judges silence by SilentFromMs, so both agree on the moment it begins.
constexpr std::uint16_t kAlarmBitsMask = 0x0003;
constexpr int kSilentPeriods = 3;

} // namespace

StatusLook LookOf(std::uint16_t statusWord) {
    if (statusWord & kAlarmBitsMask)
        return StatusLook::Alarm;
    return (statusWord & kStatusRemoteBit) ? StatusLook::Remote : StatusLook::Local;
}

std::int64_t SilenceLimitMs(bool telemetryOn, int telemetryPeriodTenths,
                            std::int64_t statusIntervalMs, std::int64_t floorMs) {
    // Tenths become milliseconds, and the shorter period counts: 10 tenths against a 5000 ms
    // status interval give 1000, so a limit of 3000 unless the floor is higher.
    const std::int64_t period =
        telemetryOn && telemetryPeriodTenths > 0
            ? std::min<std::int64_t>(std::int64_t{telemetryPeriodTenths} * 100, statusIntervalMs)
            : statusIntervalMs;
    return std::max(kSilentPeriods * period, floorMs);
}

std::int64_t SilentFromMs(std::optional<std::int64_t> lastHeardMs, std::int64_t connectedSinceMs,
                          std::int64_t limitMs) {
    // Anything heard before this connection counts from its start. The added 1 keeps a silence of
    // exactly the limit current.
    return std::max(lastHeardMs.value_or(connectedSinceMs), connectedSinceMs) + limitMs + 1;
}

std::int64_t ReopenPauseMs(int failedAttempts, std::int64_t firstMs, std::int64_t maxMs) {
    std::int64_t pause = std::max<std::int64_t>(firstMs, 0);
    // With 1000 first and 5000 at most, the pauses run 1000, 2000, 4000, 5000. Stopping at the
    // maximum keeps many failures from overflowing the value.
    for (int attempt = 1; attempt < failedAttempts && pause > 0 && pause < maxMs; ++attempt)
        pause *= 2;
    return std::min(pause, maxMs);
}

Freshness FreshnessOf(LinkState link, std::optional<std::int64_t> lastHeardMs,
                      std::int64_t connectedSinceMs, std::int64_t nowMs, std::int64_t limitMs) {
    switch (link) {
    case LinkState::Lost:
    case LinkState::Reconnecting:
        return Freshness::Old;
    case LinkState::Connected:
        return nowMs >= SilentFromMs(lastHeardMs, connectedSinceMs, limitMs) ? Freshness::Silent
                                                                             : Freshness::Current;
    case LinkState::Closed:
    case LinkState::Connecting:
        break;
    }
    return Freshness::Current;
}

} // namespace qm
