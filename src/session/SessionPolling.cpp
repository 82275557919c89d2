// SPDX-License-Identifier: GPL-3.0-or-later
// The session's polling: the link's report signals carried into the state, the connection
// check, the loss of the link with its reopen attempts on the worker, and the alert rules.
#include "ThermostatSession.h"

#include "Messages.h"

#include <algorithm>
#include <cmath>

namespace qm {

// Single-shot: UpdateFreshness sets the next one.
void ThermostatSession::OnTick() {
    CheckConnection();
    if (state_.link == LinkState::Reconnecting && opensPending_ == 0 && Now() >= nextReopenMs_)
        TryReopen();
    UpdateFreshness();
    Observe(false);
}

// One pass over the report signals, in the order the window has always shown them. An error
// reply is shown alone; what came with it waits for a pass a little later, so the operator
// sees it.
void ThermostatSession::HandleReports() {
    if (!state_.sessionRunning)
        return;
    bool changed = false;
    if (link_.hLimits.IsSet()) {
        link_.hLimits.Reset();
        state_.limitsKnown = true;
        changed = true;
    }
    if (link_.hErrorReply.IsSet()) {
        state_.errorText = QString::fromStdString(link_.GetErrorText());
        link_.ClearError();
        state_.values = link_.GetValues();
        Publish();
        emit errorReplied(state_.errorText);
        afterError_.start();
        return;
    }
    if (link_.hStatusLocal.IsSet()) {
        link_.hStatusLocal.Reset();
        TakeStatusReport();
    } else if (link_.hStatusRemote.IsSet()) {
        link_.hStatusRemote.Reset();
        TakeStatusReport();
    }
    if (link_.hProgramState.IsSet()) {
        link_.hProgramState.Reset();
        state_.programStateKnown = true;
        changed = true;
    }
    if (link_.hTelemetryOff.IsSet()) {
        link_.hTelemetryOff.Reset();
        TakeTelemetryState(false);
        changed = true;
    }
    if (link_.hTelemetryOn.IsSet()) {
        link_.hTelemetryOn.Reset();
        TakeTelemetryState(true);
        changed = true;
    }
    if (changed) {
        state_.values = link_.GetValues();
        Publish();
    }
}

void ThermostatSession::TakeStatusReport() {
    state_.values = link_.GetValues();
    state_.decoded = DecodeStatusWord(state_.values.statusWord);
    state_.statusKnown = true;
    state_.look = LookOf(state_.values.statusWord);
    state_.errorText.clear();
    // The telemetry layout follows bit 0x80 of the status word.
    link_.SetMasterMode(state_.decoded.masterMode);
    state_.values.masterMode = state_.decoded.masterMode;
    const JournalRow row =
        JournalRowOf(state_.values, state_.decoded, QDateTime::currentDateTime());
    Publish();
    emit statusReported(state_, row);
    Observe(true);
}

// A transfer that switched telemetry off for itself keeps the run going.
void ThermostatSession::TakeTelemetryState(bool on) {
    state_.telemetryPeriodTenths = link_.GetTelemetryPeriod();
    SetTelemetryOn(on, !suspendedForTransfer_);
}

void ThermostatSession::CheckConnection() {
    if (state_.link != LinkState::Connected || worker_.Busy())
        return;
    if (!link_.CheckConnection())
        OnLost();
}

// The loss is logged before the close, with the device's name; the close and every reopen
// attempt run on the worker, one after the other, until the session ends. The state is lost
// before the queue is cleared: what the outcomes run may not send again.
void ThermostatSession::OnLost() {
    state_.starting = false;
    state_.link = LinkState::Lost;
    queue_.Clear(OutcomeReason::LinkLost);
    transfer_.Abort(OutcomeReason::LinkLost);
    suspendedForTransfer_ = false;
    failedReopens_ = 0;
    WriteLinkEntry("[Main line 413] ", 9);
    UpdateFreshness();
    Publish();
    Observe(false);
    const int generation = generation_;
    worker_.Run([this] { link_.Close(); },
                [this, generation] {
                    if (generation == generation_)
                        TryReopen();
                });
}

void ThermostatSession::TryReopen() {
    state_.link = LinkState::Reconnecting;
    Publish();
    const int generation = generation_;
    RunOpen([this, generation](const OpenResult& result) { OnReopened(generation, result); });
}

// Each failed attempt enumerates the ports and makes and removes a lock file: while the device
// stays away they come ever more seldom, up to reopenPauseMaxMs apart. The tick starts the
// next one once its pause has passed on the session's clock.
void ThermostatSession::OnReopened(int generation, const OpenResult& result) {
    if (generation != generation_)
        return;
    if (!result.opened) {
        nextReopenMs_ = Now() + ReopenPauseMs(++failedReopens_, timing_.reopenPauseMs,
                                              timing_.reopenPauseMaxMs);
        ScheduleTick();
        return;
    }
    TakeOpenResult(result);
    WriteLinkEntry("[Main line 424] ", 10);
    UpdateFreshness();
    Publish();
    Observe(false);
    // A start cut short by the loss asks its requests now; a running session only re-syncs.
    if (!state_.sessionRunning)
        BeginRequests(false);
    else if (resync_)
        BeginRequests(true);
}

// The exchange log names the device, then says what happened; the event journal gets a row.
void ThermostatSession::WriteLinkEntry(const char* where, int message) {
    const QString entry =
        QLatin1String(where) + state_.identity + QLatin1Char(' ') + LoadStr2(message);
    link_.WriteExchangeEntry(entry.toUtf8().toStdString());
    emit linkJournalled(LinkJournalRow(QDateTime::currentDateTime(), LoadStr2(message)));
}

std::int64_t ThermostatSession::SilenceLimit() const {
    return SilenceLimitMs(state_.telemetryOn, state_.telemetryPeriodTenths,
                          timing_.statusIntervalMs, timing_.silenceFloorMs);
}

void ThermostatSession::UpdateFreshness() {
    const Freshness now =
        FreshnessOf(state_.link, state_.lastHeardMs, connectedSinceMs_, Now(), SilenceLimit());
    if (now != state_.freshness) {
        state_.freshness = now;
        Publish();
    }
    ScheduleTick();
}

// The tick only ever comes sooner: each line heard would otherwise restart its timer.
void ThermostatSession::ScheduleTick() {
    const std::optional<int> next = NextTickMs();
    if (!next)
        tick_.stop();
    else if (!tick_.isActive() || tick_.remainingTime() > *next)
        tick_.start(*next);
}

// While the link holds and the device is heard, nothing is due before its silence limit runs
// out: a failing driver wakes the session through the link. The sleep is bounded for a driver
// that cannot tell.
std::optional<int> ThermostatSession::NextTickMs() const {
    switch (state_.link) {
    case LinkState::Closed:
    case LinkState::Connecting:
        return std::nullopt;
    case LinkState::Lost:
        return timing_.tickMs;
    case LinkState::Reconnecting:
        if (opensPending_ > 0)
            return timing_.tickMs;
        return static_cast<int>(
            std::clamp<std::int64_t>(nextReopenMs_ - Now(), 0, std::max(timing_.tickMs, 0)));
    case LinkState::Connected:
        break;
    }
    if (state_.freshness != Freshness::Current)
        return timing_.tickMs;
    const std::int64_t untilSilent =
        SilentFromMs(state_.lastHeardMs, connectedSinceMs_, SilenceLimit()) - Now();
    return static_cast<int>(std::clamp<std::int64_t>(untilSilent, timing_.tickMs,
                                                     std::max(timing_.tickMs, timing_.idleTickMs)));
}

// The rules follow the device whether or not anybody shows the alerts, so switching them on
// later brings no stale news.
void ThermostatSession::Observe(bool withReport) {
    if (!state_.sessionRunning)
        return;
    AlertObservation seen;
    if (withReport) {
        const DeviceValues& v = state_.values;
        seen.report = AlertDeviceState{v.statusWord, v.mode, v.modeState};
    }
    seen.linkLost = state_.link == LinkState::Lost || state_.link == LinkState::Reconnecting;
    seen.nowMs = Now();
    AlertStep step = NextAlerts(alerts_, seen);
    alerts_ = step.memory;
    for (const Alert& alert : step.alerts)
        emit alertRaised(alert);
}

} // namespace qm
