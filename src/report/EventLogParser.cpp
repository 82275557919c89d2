// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventLogParser.h"

#include "CsvLines.h"
#include "Messages.h"

#include <QList>

#include <charconv>

namespace qm {
namespace {

// Reads event log lines into rows, dates the rows and turns them into events on the run's clock.
// ParseEventLogLine takes one line by itself, rejects what does not fit the layout and yields only
// a time of day. DateEventLogRows then works the dates out backwards from the time the file was
// last written. EventsOnRunClock counts days from those dates, so the order is parse, date,
// convert.
constexpr int kMsPerDay = 86400 * 1000;
constexpr int kLinkLostMessage = 9;
constexpr int kLinkRestoredMessage = 10;
constexpr qsizetype kParts = 10; // the time stamp, eight parts and the empty rest after the tab
constexpr qsizetype kStatusPart = 7;
constexpr qsizetype kTextPart = 8;
constexpr qsizetype kSetPointPart = 3;

// "hh:mm:ss.zzz", the separator being the system's: milliseconds of the day, or -1.
int MsOfDay(QByteArrayView stamp) {
    if (stamp.size() != 12 || stamp[8] != '.')
        return -1;
    const int h = DigitsAt(stamp, 0, 2), m = DigitsAt(stamp, 3, 2), s = DigitsAt(stamp, 6, 2),
              ms = DigitsAt(stamp, 9, 3);
    const bool separators = !QChar::isDigit(static_cast<uchar>(stamp[2])) &&
                            !QChar::isDigit(static_cast<uchar>(stamp[5]));
    if (!separators || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || ms < 0)
        return -1;
    // 01:02:03.004 gives 3723 whole seconds and so 3723004.
    return ((h * 60 + m) * 60 + s) * 1000 + ms;
}

// "0x" and four hexadecimal digits.
std::optional<std::uint16_t> StatusOf(QByteArrayView text) {
    if (text.size() != 6 || !text.startsWith("0x"))
        return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + 2, text.data() + 6, value, 16);
    // The end must be reached as well: from_chars stops without an error at the first character
    // that is no hexadecimal digit, so "0x12G4" would otherwise pass as 0x12.
    if (error != std::errc() || end != text.data() + 6)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

bool OnlyText(const QList<QByteArrayView>& parts) {
    for (qsizetype i = 1; i < kTextPart; ++i)
        if (!parts[i].isEmpty())
            return false;
    return true;
}

} // namespace

std::optional<EventLogRow> ParseEventLogLine(QByteArrayView line) {
    QList<QByteArrayView> parts;
    qsizetype start = 0;
    for (qsizetype end = line.indexOf('\t'); end >= 0;
         start = end + 1, end = line.indexOf('\t', start))
        parts.append(line.sliced(start, end - start));
    parts.append(line.sliced(start));
    // Nine tabs make ten parts, the last one empty because the line ends in a tab. A line cut
    // short while being written fails here.
    if (parts.size() != kParts || !parts.last().isEmpty())
        return std::nullopt;
    EventLogRow row;
    row.msOfDay = MsOfDay(parts[0]);
    if (row.msOfDay < 0)
        return std::nullopt;
    row.text = QString::fromUtf8(parts[kTextPart]);
    // Without a status the line can only be a link message: every part between time stamp and text
    // must be empty, and the text must not be.
    if (parts[kStatusPart].isEmpty()) {
        row.link = true;
        return OnlyText(parts) && !row.text.isEmpty() ? std::optional(row) : std::nullopt;
    }
    const std::optional<std::uint16_t> status = StatusOf(parts[kStatusPart]);
    if (!status)
        return std::nullopt;
    row.status = *status;
    bool ok = false;
    const double setPoint = parts[kSetPointPart].toDouble(&ok);
    // A set point that is no number, or is -999, is left unset; the row itself still counts.
    if (ok && setPoint != -999.0)
        row.setPoint = setPoint;
    return row;
}

void DateEventLogRows(std::vector<EventLogRow>& rows, const QDateTime& lastWritten) {
    if (rows.empty())
        return;
    const int writtenMs = lastWritten.time().msecsSinceStartOfDay();
    // The last line was written before its file was: a later time of day is of the day before.
    QDate date = lastWritten.date();
    // The minute of tolerance keeps a line stamped slightly after the file time on the same day.
    // With the file written at 00:00:30, a last line at 23:59:50 belongs to the day before.
    if (rows.back().msOfDay > writtenMs + 60 * 1000)
        date = date.addDays(-1);
    int later = rows.back().msOfDay;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        // Going backwards, times should fall; a rise of more than half a day means midnight was
        // crossed. From 00:05 back to 23:50 the date steps back, while a small rise, as from a
        // clock set back, keeps it.
        if (row->msOfDay > later + kMsPerDay / 2)
            date = date.addDays(-1);
        row->date = date;
        later = row->msOfDay;
    }
}

LinkTexts KnownLinkTexts() {
    return {{LoadStr2(kLinkLostMessage), BuiltInMessage(kLinkLostMessage)},
            {LoadStr2(kLinkRestoredMessage), BuiltInMessage(kLinkRestoredMessage)}};
}

std::vector<RunEvent> EventsOnRunClock(const std::vector<EventLogRow>& rows, const QDate& firstDay,
                                       const LinkTexts& texts) {
    std::vector<RunEvent> events;
    events.reserve(rows.size());
    bool lost = false;
    for (const EventLogRow& row : rows) {
        RunEvent event;
        // A row at 00:00:01.500 on the day after firstDay gets 86401.5.
        event.clock =
            static_cast<double>(firstDay.daysTo(row.date)) * 86400.0 + row.msOfDay / 1000.0;
        event.text = row.text;
        // A known text sets the link state outright. An unknown one flips it: from the initial
        // state, the first such row reads as lost and the next as restored.
        if (row.link) {
            if (texts.lost.contains(row.text))
                lost = true;
            else if (texts.restored.contains(row.text))
                lost = false;
            else
                lost = !lost;
            event.kind = lost ? RunEvent::Kind::LinkLost : RunEvent::Kind::LinkRestored;
        } else {
            event.status = row.status;
            event.setPoint = row.setPoint;
        }
        events.push_back(std::move(event));
    }
    return events;
}

} // namespace qm
