// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a telemetry file as a stream: the telemetry journal (with or without the run's
// conditions) or a CSV file of the export, fed in pieces of any size, so a week of lines is
// never held as text. Each line becomes one sample on the run's timeline (RunBuilder), which
// goes on from file to file for a run split over several.
//
// The rules are the recorded-run reader's: the first line must be one of the program's headers,
// or the file is refused; a line that is not a whole row of that header's columns is skipped
// and counted; a last line without its line end that does not read was cut by a crash and is
// left out uncounted.

#include "RunRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

namespace qm {

enum class TelemetryLayout {
    Journal,                  // DATE;TIME;DEVICE_TIME;T_AMBIENT;...;R_HEATSINK;SETPOINT;...
    JournalWithoutConditions, // the journal before its conditions were recorded
    ExportAdvanced,           // TIME;DEVICE_TIME;T_AMBIENT;T_MAIN;...
    ExportSimple,             // TIME;DEVICE_TIME;TEMPERATURE
};

// The layout of a header line (without its line end), or nothing for any other line.
std::optional<TelemetryLayout> LayoutOfHeader(QByteArrayView line);

// What one file gave.
struct FileReading {
    qint64 lines = 0;            // lines of the file, its header included
    qint64 samples = 0;          // of them, read as telemetry
    qint64 skipped = 0;          // left out: not a whole row of the header's columns
    qint64 firstSkippedLine = 0; // counted from 1; 0 when none was skipped
    QString firstSkippedText;
    bool refused = false; // the first line is no header: nothing was read
    QString refusedText;  // that line
};

// Puts lines of one or more files on one timeline (RunRecord says how).
class RunBuilder {
public:
    // `day` invalid: the file keeps the time of day only (the export), which then runs on from
    // the last line, past midnight when it goes back by more than 12 hours.
    void Add(const QDate& day, int secondOfDay, double deviceTime, const RunSample& values);
    RunRecord& Record() { return record_; }
    RunRecord Take() { return std::move(record_); }

private:
    double ClockOf(const QDate& day, int secondOfDay);

    RunRecord record_;
    QDate lastDay_;
    qint64 dayIndex_ = 0; // of lastDay_ (or of the undated run) from the first day
    int lastSecond_ = 0;
    double lastDevice_ = 0.0;
};

class JournalParser {
public:
    static constexpr qsizetype kLongestLine = 4096; // longer: no line of ours, skipped

    explicit JournalParser(RunBuilder& builder) : builder_(builder) {}
    // The next bytes of the file. False once the file is refused.
    bool Feed(QByteArrayView bytes);
    // The end of the file.
    void Finish();
    const FileReading& Reading() const { return reading_; }

private:
    void TakeLine(QByteArrayView line, bool cut);
    bool TakeHeader(QByteArrayView line);
    bool TakeRow(QByteArrayView line);
    void Skip(QByteArrayView line);

    RunBuilder& builder_;
    FileReading reading_;
    std::optional<TelemetryLayout> layout_;
    QByteArray carry_;      // a line the last piece cut
    bool overlong_ = false; // carry_ outgrew kLongestLine: the rest of the line is dropped
    bool started_ = false;  // the byte order mark is looked for once
};

} // namespace qm
