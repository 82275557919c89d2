// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recorded run as its report reads it: the telemetry lines on one timeline, and the event
// log's rows of the same period. Values only.
//
// Two clocks: `time` is the run's timeline, the device's seconds from the first line (where the
// device's count went back, as after a restart, the computer's clock bridges the step); `clock`
// is the computer's local time of arrival, in seconds from midnight of the run's first day,
// which is how the event log's rows are placed on the timeline.

#include <QDate>
#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace qm {

inline constexpr double kNotRecorded = std::numeric_limits<double>::quiet_NaN();

// One telemetry line: 48 bytes, so a week of one-second lines is 29 MB.
struct RunSample {
    double time = 0.0;
    double clock = 0.0;
    double temperature = 0.0;                                 // main
    double setPoint = kNotRecorded;                           // as last reported when the line came
    float lowLimit = std::numeric_limits<float>::quiet_NaN(); // the limits in force
    float highLimit = std::numeric_limits<float>::quiet_NaN();
    std::int16_t program = -1; // the program number in program mode; -1 none or unknown
    std::int8_t running = -1;  // regulation: 1 on, 0 off, -1 not recorded
};

inline bool Recorded(double value) {
    return !std::isnan(value);
}

// One row of the event log, placed on the run's clock.
struct RunEvent {
    enum class Kind { Status, LinkLost, LinkRestored };
    Kind kind = Kind::Status;
    double clock = 0.0;
    std::uint16_t status = 0;       // Status: the status word
    double setPoint = kNotRecorded; // Status: the set point reported
    QString text;                   // the status text, or the link's message
};

struct RunRecord {
    std::vector<RunSample> samples; // in arrival order
    QDate firstDay;                 // of the first line; invalid when the files keep no date
    bool eventLogRead = false;      // `events` come from an event log of the period
    std::vector<RunEvent> events;   // in time order
};

} // namespace qm
