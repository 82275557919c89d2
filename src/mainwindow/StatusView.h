// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The device's reports as the regulation strip, the ribbon caption and the journal show them. A
// status report becomes the caption, the large temperature, the mode label, the mode buttons
// (following the device sends nothing), a journal row with its event-log line, and the set
// point; the status lines follow every report and telemetry line; reported limits move the
// slider's thumbs and bound the set point's arrows; the telemetry box and its period follow the
// device without the effects of an operator's click; values the device has not renewed for a
// while, or that are from before a lost link, are shown greyed; values the device has not
// reported at all show "—". The set-point and program-number
// fields show the device's values but keep a text the operator typed and has not sent, until the
// device reports another value. Numbers on screen take the window's locale (the language's),
// the event log '.'.
//
// UI thread only.

#include <QObject>

#include <functional>
#include <optional>
#include <utility>

namespace qm {

class Journal;
class Log;
class RegulationStrip;
class Ribbon;
struct DeviceState;
struct DeviceValues;
struct JournalRow;
struct TelemetrySample;

class StatusView : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> errorPaint;     // the alarm look, once per alarm bit
        std::function<void()> enableControls; // after every decoded report
        std::function<Log*()> eventLog;       // the event log while logging is on, else null
    };

    StatusView(RegulationStrip& strip, Ribbon& ribbon, Journal& journal, Actions actions,
               QObject* parent = nullptr);

    // One status report's journal row and its log line.
    void JournalReport(const JournalRow& row);
    // One status report: captions, labels and mode buttons.
    void DecodeStatus(const DeviceState& state);
    // Line1 and Line2 from the values; in program mode also the program number field.
    void UpdateStatusLines(const DeviceValues& values);
    // Limits, program state, the telemetry switch and the freshness of what is shown.
    void ShowState(const DeviceState& state);
    // A telemetry line renews the large temperature and the status lines.
    void ShowTelemetry(const TelemetrySample& sample, const DeviceValues& values);

private:
    void ShowLimits(int minimum, int maximum);
    void ShowLimitsUnknown();
    void ShowStatusUnknown();
    void FollowTelemetry(const DeviceState& state);
    void ShowFreshness(const DeviceState& state);

    RegulationStrip& strip_;
    Ribbon& ribbon_;
    Journal& journal_;
    Actions actions_;
    std::optional<std::pair<int, int>> shownLimits_;
    std::optional<double> shownSetPoint_;
    std::optional<double> shownProgramNumber_;
    int shownPeriodTenths_ = -1;
};

} // namespace qm
