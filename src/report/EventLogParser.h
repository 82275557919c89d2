// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the event log (Log/EventLog.log) back for a run's report: its status rows (status
// word, set point, status text) and its link rows (lost, restored).
//
// A line is "hh:mm:ss.zzz" and eight parts, each followed by a tab: mode, run state, set point,
// main, heat-sink and ambient temperature, device status and status text; a link row has only
// its text, the other parts empty. The lines keep the time of day only, so they are dated back
// from the moment the file was last written: its last line was written then, and a time of day
// that goes up by more than twelve hours from one line to the one before it passed midnight.

#include "RunRecord.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm {

struct EventLogRow {
    int msOfDay = 0;
    bool link = false;        // a link row: `text` only
    std::uint16_t status = 0; // a status row's status word
    double setPoint = kNotRecorded;
    QString text;
    QDate date; // set by DateEventLogRows
};

// One line (without its line end), or nothing when it is no event-log line.
std::optional<EventLogRow> ParseEventLogLine(QByteArrayView line);

// Dates the rows, in file order, back from `lastWritten` (local time).
void DateEventLogRows(std::vector<EventLogRow>& rows, const QDateTime& lastWritten);

// The messages of a lost and of a restored link in the languages a log may have been written in.
struct LinkTexts {
    QStringList lost;
    QStringList restored;
};
// The active language's and the built-in ones.
LinkTexts KnownLinkTexts();

// The dated rows as events on the clock of a run whose first line came on `firstDay`. A link
// row whose text is neither known message alternates with the one before (a loss follows a
// restored link).
std::vector<RunEvent> EventsOnRunClock(const std::vector<EventLogRow>& rows, const QDate& firstDay,
                                       const LinkTexts& texts);

} // namespace qm
