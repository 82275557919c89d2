// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DeviceState: one value that says everything a face of the program shows of one thermostat -
// the link, the device's last reports decoded into texts and looks, and how fresh they are.
// The session hands out copies; a copy never changes.

#include "DeviceValues.h"
#include "StatusText.h"

#include <QMetaType>
#include <QString>

#include <cstdint>
#include <optional>

namespace qm {

enum class LinkState {
    Closed,       // no session
    Connecting,   // a start opens the link (the identity window may take seconds)
    Connected,    // the link is open
    Lost,         // the link died during the session and is being closed
    Reconnecting, // reopen attempts run, one at a time
};

// The colour scheme the device's state asks for: blue under computer control, silver under
// local control, red while an alarm bit is set.
enum class StatusLook { Remote, Local, Alarm };

// Whether the values shown are the device's present ones.
enum class Freshness {
    Current,
    Silent, // the link is open, but the device has said nothing for a while
    Old,    // the link is lost: the values are from before
};

struct DeviceState {
    LinkState link = LinkState::Closed;
    bool sessionRunning = false; // a start found the device; cleared when the session ends
    bool starting = false;       // a start (or a re-sync) is asking its requests
    QString identity;            // the device's identity text, kept after the link closes
    QString port;                // the system name of the port, when known
    // The device has said something since the link last opened: its identity, or any line.
    // Until it has, an open link is no thermostat that listens (NoAnswer).
    bool answered = false;

    DeviceValues values; // the link's copy, taken with the state
    bool statusKnown = false;
    DecodedStatus decoded; // of values.statusWord, once statusKnown
    StatusLook look = StatusLook::Local;
    bool limitsKnown = false;
    bool programStateKnown = false;

    bool telemetryOn = false;       // the device streams telemetry (as far as we know)
    int telemetryPeriodTenths = 10; // the device's period, from its last "<02" reply

    QString errorText; // the last error reply, until the next status report

    std::optional<std::int64_t> lastHeardMs; // steady clock, the device's last frame
    Freshness freshness = Freshness::Current;

    // Regulation commands make sense: the link is up and the computer has control.
    bool Connected() const { return link == LinkState::Connected; }
    // The link is open, but the device has not answered since: shown as "no answer", and what
    // sends stays disabled until it speaks.
    bool NoAnswer() const { return Connected() && !answered; }
    bool ComputerControl() const { return statusKnown && !values.IsLocalControl(); }
};

// The look of a status word: an alarm bit wins, then bit 0x40.
StatusLook LookOf(std::uint16_t statusWord);

// How long the device may stay silent before it counts as not answering: three of its
// reporting periods (the telemetry period while it streams, else the steady status report),
// and never less than `floorMs`.
std::int64_t SilenceLimitMs(bool telemetryOn, int telemetryPeriodTenths,
                            std::int64_t statusIntervalMs, std::int64_t floorMs);

// The first moment at which a device last heard at `lastHeardMs` (none: nothing heard yet in
// this session, counted from `connectedSinceMs`) counts as silent.
std::int64_t SilentFromMs(std::optional<std::int64_t> lastHeardMs, std::int64_t connectedSinceMs,
                          std::int64_t limitMs);

// The pause before the next reopen attempt after `failedAttempts` (1 or more) failed ones:
// `firstMs`, doubled with each further failure, never more than `maxMs`.
std::int64_t ReopenPauseMs(int failedAttempts, std::int64_t firstMs, std::int64_t maxMs);

// The freshness of values last heard at `lastHeardMs`, as for SilentFromMs.
Freshness FreshnessOf(LinkState link, std::optional<std::int64_t> lastHeardMs,
                      std::int64_t connectedSinceMs, std::int64_t nowMs, std::int64_t limitMs);

} // namespace qm

Q_DECLARE_METATYPE(qm::DeviceState)
