#pragma once
// Reading a recorded run back: a telemetry journal file or a CSV file of the export, as the
// points of the monitor chart (device time, main temperature).

#include <QByteArray>
#include <QString>

#include <vector>

namespace qm {

struct RecordedPoint {
    double time = 0.0;
    double temperature = 0.0;
    bool operator==(const RecordedPoint&) const = default;
};

struct RecordedRun {
    std::vector<RecordedPoint> points;
    // The first line that could not be read, counted from 1, and its text (shortened, control
    // characters shown as '?'); 0 when every line was read.
    int badLine = 0;
    QString badText;
};

// The first line must be one of the three headers the program writes; every other line a whole
// row of that header's columns. A last line without its line end that cannot be read was cut
// by a crash while being written and is left out, as are zero bytes at the end of the file (a
// power cut can leave them).
RecordedRun ReadRecordedRun(const QByteArray& text);

} // namespace qm
