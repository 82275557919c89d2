// SPDX-License-Identifier: GPL-3.0-or-later
// The event log read back: its status rows and link rows, dated back from the file's last
// change, on a run's clock.
#include "EventLogParser.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(EventLogParserTest, statusRowsAndLinkRows) {
    // A status row has nine fields, each closed by a tab: time, two words, four numbers, the
    // status in hexadecimal and the text.
    const auto status =
        ParseEventLogLine("14:05:09.129\tПИД\tВкл.\t35.0\t34.9\t31.0\t22.0\t0x0041\t"
                          "температура радиатора больше допустимой; \t");
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->link);
    // 14:05:09.129 is 50709 whole seconds after midnight, so 50709129 ms; the row itself carries
    // no date.
    EXPECT_EQ(status->msOfDay, ((14 * 60 + 5) * 60 + 9) * 1000 + 129);
    EXPECT_EQ(status->status, 0x0041);
    EXPECT_EQ(status->setPoint, 35.0);
    // The space before the closing tab stays, so the text is not trimmed.
    EXPECT_EQ(status->text, QStringLiteral("температура радиатора больше допустимой; "));

    // The seven fields between time and text are empty, which is what marks a link row.
    const auto link = ParseEventLogLine("14.05.10.000\t\t\t\t\t\t\t\tConnection lost\t");
    ASSERT_TRUE(link) << "the system's time separator may be another";
    EXPECT_TRUE(link->link);
    EXPECT_EQ(link->text, QStringLiteral("Connection lost"));

    const auto unknownSetPoint =
        ParseEventLogLine("14:05:09.129\tPID\tOn\t-999.0\t34.9\t31.0\t22.0\t0x0040\tx\t");
    // -999.0 in the set point's field is read as NaN. NaN equals nothing, itself included, hence
    // isnan and not a comparison.
    ASSERT_TRUE(unknownSetPoint);
    EXPECT_TRUE(std::isnan(unknownSetPoint->setPoint));

    // In order: an empty line, a time without milliseconds, no closing tab, a status that is not
    // hexadecimal, hour 25, a link row without text, and a row with only some of its middle fields
    // filled, which is neither kind.
    for (const char* bad : {"", "14:05:09\tPID\tOn\t35\t1\t2\t3\t0x0040\tx\t",
                            "14:05:09.129\tPID\tOn\t35\t1\t2\t3\t0x0040\tx",
                            "14:05:09.129\tPID\tOn\t35\t1\t2\t3\t0xZZ40\tx\t",
                            "25:05:09.129\tPID\tOn\t35\t1\t2\t3\t0x0040\tx\t",
                            "14:05:09.129\t\t\t\t\t\t\t\t\t", "14:05:09.129\tPID\t\t\t\t\t\t\tx\t"})
        EXPECT_FALSE(ParseEventLogLine(bad)) << bad;
}

std::vector<EventLogRow> Rows(std::initializer_list<int> secondsOfDay) {
    std::vector<EventLogRow> rows;
    for (int s : secondsOfDay) {
        EventLogRow row;
        row.msOfDay = s * 1000;
        rows.push_back(row);
    }
    return rows;
}

TEST(EventLogParserTest, rowsAreDatedBackFromTheLastWrite) {
    const QDate day(2026, 12, 16);
    std::vector<EventLogRow> rows = Rows({86000, 86399, 10, 20});
    // Read from the end: 20 s fits before 00:00:25 and 10 s before that, both on the same day.
    // 86399 s is far later than the 10 s that follows it, so midnight lies between them and the
    // first two rows belong to the day before.
    DateEventLogRows(rows, QDateTime(day, QTime(0, 0, 25)));
    EXPECT_EQ(rows[0].date, day.addDays(-1));
    EXPECT_EQ(rows[1].date, day.addDays(-1));
    EXPECT_EQ(rows[2].date, day);
    EXPECT_EQ(rows[3].date, day);

    // Written just before midnight, the file's time taken just after.
    std::vector<EventLogRow> late = Rows({86399});
    // 23:59:59 is later in the day than the file's time, 5 ms past midnight, so even a single row
    // goes back a day.
    DateEventLogRows(late, QDateTime(day, QTime(0, 0, 0, 5)));
    EXPECT_EQ(late[0].date, day.addDays(-1));
    // A clock set back a little is no midnight.
    std::vector<EventLogRow> back = Rows({3600, 3590});
    // The second row is only ten seconds earlier than the first; taking that for midnight would
    // move the first back a day.
    DateEventLogRows(back, QDateTime(day, QTime(2, 0)));
    EXPECT_EQ(back[0].date, day);
}

TEST(EventLogParserTest, linkRowsAreLossesAndRestorationsOnTheRunsClock) {
    std::vector<EventLogRow> rows;
    for (const char* text : {"lost", "back", "Связь с устройством потеряна", "Связь восстановлена",
                             "something else"}) {
        EventLogRow row;
        row.link = true;
        row.text = QString::fromUtf8(text);
        row.msOfDay = 1000;
        row.date = QDate(2026, 12, 17);
        rows.push_back(row);
    }
    // The rows share one time, so the events' order can come only from the order of the rows.
    const std::vector<RunEvent> events =
        EventsOnRunClock(rows, QDate(2026, 12, 16), {{"lost"}, {"back"}});
    using K = RunEvent::Kind;
    std::vector<K> kinds;
    for (const RunEvent& e : events)
        kinds.push_back(e.kind);
    // The built-in texts are not in the lists given: they alternate.
    EXPECT_EQ(kinds, (std::vector<K>{K::LinkLost, K::LinkRestored, K::LinkLost, K::LinkRestored,
                                     K::LinkLost}));
    // The rows are dated a day after the run's day: 86400 s for that day plus 1 s past midnight.
    EXPECT_EQ(events[0].clock, 86401.0);
    const LinkTexts known = KnownLinkTexts();
    EXPECT_TRUE(known.lost.contains(QStringLiteral("Связь с устройством потеряна")));
    EXPECT_TRUE(known.restored.contains(QStringLiteral("Связь восстановлена")));
}

} // namespace
} // namespace qm
