// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a recorded run back: a telemetry journal file or a CSV file of the export, as the
// points of the monitor chart (device time, main temperature, and the time of day it arrived).

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

namespace qm {

struct RecordedPoint {
    double time = 0.0; // device time
    double temperature = 0.0;
    double clock = 0.0; // local time of arrival, in seconds from midnight of the run's first day
    bool operator==(const RecordedPoint&) const = default;
};

struct RecordedRun {
    std::vector<RecordedPoint> points;
    // The date of the first point; invalid for a CSV export, which keeps the time of day only:
    // there a time more than 12 hours earlier than the one before is on the next day.
    QDate firstDay;
    // The first line that could not be read, counted from 1, and its text (shortened, control
    // characters shown as '?'); 0 when every line was read.
    int badLine = 0;
    QString badText;
    // How many rows were left out because they could not be read, badLine the first of them.
    int skipped = 0;
};

// The first line must be one of the headers the program writes (the journal's, with or without
// its conditions, and the export's two); without it nothing is read (badLine 1). Every other line
// that is not a whole row of that header's columns is skipped and counted, so one damaged line
// costs only itself. A last line without its line end that cannot be read was cut by a crash while
// being written and is left out uncounted, as are zero bytes at the end of the file (a power cut
// can leave them).
RecordedRun ReadRecordedRun(const QByteArray& text);

} // namespace qm
