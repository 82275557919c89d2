// SPDX-License-Identifier: GPL-3.0-or-later
// Reading telemetry files as a stream: every layout the program writes, pieces of any size,
// damaged lines skipped and counted, a file that is no journal refused with its first line,
// and one timeline over the files of a run.
#include "JournalParser.h"
#include "CsvLines.h"
#include "TelemetryJournal.h"

#include "CaseName.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// kOld heads lines of nine fields and kNew lines of fourteen. The five more are set point, running
// flag, program, low limit and high limit, and a line of the longer layout keeps their separators
// even when they are empty.
const QByteArray kOld = JournalHeaderLineWithoutConditions();
const QByteArray kNew = JournalHeaderLine();

// Both results of one reading: the samples collected by the builder, and the parser's own account
// of lines, skips and refusal.
struct Parsed {
    RunRecord record;
    FileReading reading;
};

// The file fed in pieces of `piece` bytes.
Parsed Parse(const QByteArray& text, qsizetype piece = 1 << 20) {
    // The builder comes first because the parser writes into it, so it must outlive the parser.
    RunBuilder builder;
    JournalParser parser(builder);
    // The last piece is cut to what is left: 150 bytes in pieces of 64 go in as 64, 64 and 22. The
    // default piece of 1048576 bytes takes any text here whole. An empty text never enters the
    // loop, so the parser gets nothing but Finish.
    for (qsizetype at = 0; at < text.size(); at += piece)
        if (!parser.Feed(QByteArrayView(text).sliced(at, std::min(piece, text.size() - at))))
            break;
    // Finish is called even after Feed has said stop, and before both results are taken, since the
    // end of the text can still change them.
    parser.Finish();
    return {builder.Take(), parser.Reading()};
}

TEST(JournalParserTest, readsEveryLayoutTheProgramWrites) {
    const QByteArray conditions = kNew +
                                  "2026-12-14;07:05:09;1200;22.5;25.5;31;0;0;0;35;1;3;-10;40\r\n"
                                  "2026-12-14;07:05:10;1201;22.5;25.6;31;0;0;0;;;;;\r\n";
    const Parsed p = Parse(conditions);
    // ASSERT stops the test here, because the lines below index into the samples.
    ASSERT_EQ(p.record.samples.size(), 2u);
    const RunSample& a = p.record.samples[0];
    EXPECT_EQ(a.temperature, 25.5);
    EXPECT_EQ(a.setPoint, 35);
    EXPECT_EQ(a.running, 1);
    EXPECT_EQ(a.program, 3);
    EXPECT_EQ(a.lowLimit, -10.0f);
    EXPECT_EQ(a.highLimit, 40.0f);
    // The clock is in seconds from midnight: 07:05:09 is 25509.
    EXPECT_EQ(a.clock, 7 * 3600 + 5 * 60 + 9);
    const RunSample& b = p.record.samples[1];
    // An empty field reads as "not recorded": NaN for set point and limits, -1 for the running
    // flag and the program. NaN equals nothing, itself included, hence isnan.
    EXPECT_TRUE(std::isnan(b.setPoint));
    EXPECT_EQ(b.running, -1);
    EXPECT_EQ(b.program, -1);
    EXPECT_TRUE(std::isnan(b.lowLimit));
    // Time comes from the device's count, taken from the first line on: 1201 - 1200 = 1.
    EXPECT_EQ(b.time, 1.0);
    EXPECT_EQ(p.record.firstDay, QDate(2026, 12, 14));

    struct Layout {
        QByteArray text;
        double temperature;
    };
    // The layout follows from the header line. The temperature is the fifth field of a dated line,
    // the fourth of the advanced export and the last of the simple one. None of the three records
    // a set point, and its lack is no damage.
    for (const Layout& layout :
         {Layout{kOld + "2026-12-14;07:05:09;1200;22.5;25.5;31;0;0;0\r\n", 25.5},
          Layout{CsvHeaderLine(CsvLayout::Advanced) + "07:05:09;1200;22.5;25.5;31;0;0;0\r\n", 25.5},
          Layout{CsvHeaderLine(CsvLayout::Simple) + "07:05:09;1200;24\r\n", 24.0}}) {
        const Parsed old = Parse(layout.text);
        ASSERT_EQ(old.record.samples.size(), 1u) << layout.text.constData();
        EXPECT_EQ(old.record.samples[0].temperature, layout.temperature);
        EXPECT_TRUE(std::isnan(old.record.samples[0].setPoint));
        EXPECT_EQ(old.reading.skipped, 0);
    }
    // An export's lines hold a time of day but no date, so the first day stays invalid.
    EXPECT_FALSE(
        Parse(CsvHeaderLine(CsvLayout::Simple) + "07:05:09;1200;24\r\n").record.firstDay.isValid());
}

// A line written by the journal itself reads back as its values.
TEST(JournalParserTest, readsBackWhatTheJournalWrites) {
    RunConditions c;
    c.setPoint = 37.5;
    c.running = false;
    c.lowLimit = 5;
    c.highLimit = 60;
    // The record has the temperature fourth, after 22 and 31, while the line puts it between those
    // two. Three different values make a mix-up of the columns show.
    const TelemetryRecord record{42, 22, 31, 37.25, 0, 0, 0};
    const Parsed p =
        Parse(kNew + JournalLine(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), record, c));
    ASSERT_EQ(p.record.samples.size(), 1u);
    EXPECT_EQ(p.record.samples[0].temperature, 37.25);
    EXPECT_EQ(p.record.samples[0].setPoint, 37.5);
    // A recorded "off" is 0, which must stay apart from the -1 of a flag that was not recorded.
    EXPECT_EQ(p.record.samples[0].running, 0);
    EXPECT_EQ(p.record.samples[0].highLimit, 60.0f);
}

TEST(JournalParserTest, anyPieceSizeGivesTheSameRun) {
    // The text starts with a UTF-8 byte order mark, which must not keep the header from being
    // recognised. In pieces of one byte, even the mark arrives split.
    QByteArray text = "\xEF\xBB\xBF" + kNew;
    for (int i = 0; i < 50; ++i)
        text += "2026-12-14;07:05:" + QByteArray::number(10 + i) + ";" +
                QByteArray::number(1200 + i) + ";22;" + QByteArray::number(25 + i * 0.01) +
                ";31;0;0;0;35;1;;-90;90\r\n";
    text += "2026-12-14;07:06:00;broken\r\n";
    const Parsed whole = Parse(text);
    ASSERT_EQ(whole.record.samples.size(), 50u);
    // The sizes go from a single byte, which parts every CR from its LF, to 1000 bytes, which hold
    // many lines at once.
    for (qsizetype piece : {1, 2, 3, 7, 64, 1000}) {
        const Parsed p = Parse(text, piece);
        ASSERT_EQ(p.record.samples.size(), 50u) << "pieces of " << piece;
        EXPECT_EQ(p.record.samples.back().temperature, whole.record.samples.back().temperature);
        EXPECT_EQ(p.reading.skipped, 1);
        EXPECT_EQ(p.reading.firstSkippedLine, 52);
    }
}

// One text and what its reading must report. Lines count from 1 with the header included;
// firstSkippedLine is 0 when nothing was skipped.
struct BadCase {
    const char* name;
    QByteArray text;
    qint64 samples;
    qint64 skipped;
    qint64 firstSkippedLine;
};

class DamagedLinesTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(DamagedLinesTest, areSkippedAndCountedWithTheFirst) {
    const BadCase& c = GetParam();
    const Parsed p = Parse(c.text);
    // The header alone makes the file a journal: damage after it never leads to a refusal, even if
    // no sample is left.
    EXPECT_FALSE(p.reading.refused);
    EXPECT_EQ(p.reading.samples, c.samples);
    EXPECT_EQ(p.reading.skipped, c.skipped);
    EXPECT_EQ(p.reading.firstSkippedLine, c.firstSkippedLine);
}

// The program field is empty here, which is allowed, so this line counts as a sample.
const QByteArray kGood = "2026-12-14;07:05:09;1200;22;25;31;0;0;0;35;1;;-90;90\r\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, DamagedLinesTest,
    ::testing::Values(
        BadCase{"a field too few",
                kNew + kGood + "2026-12-14;07:05:10;1201;22;25;31;0;0;0;35;1;;-90\r\n" + kGood, 2,
                1, 3},
        BadCase{"not a number",
                kNew + kGood + "2026-12-14;07:05:10;1201;22;2x5;31;0;0;0;35;1;;-90;90\r\n", 1, 1,
                3},
        BadCase{"a running flag other than 0 or 1",
                kNew + kGood + "2026-12-14;07:05:10;1201;22;25;31;0;0;0;35;2;;-90;90\r\n", 1, 1, 3},
        BadCase{"no date",
                kNew + kGood + "2026-13-14;07:05:10;1201;22;25;31;0;0;0;35;1;;-90;90\r\n", 1, 1, 3},
        BadCase{"a time of day past 23:59:59",
                kNew + "2026-12-14;24:00:00;1;22;25;31;0;0;0;;;;;\r\n" + kGood, 1, 1, 2},
        BadCase{"a temperature sent as a non-number",
                kNew + "2026-12-14;07:05:09;1;22;-999;31;0;0;0;;;;;\r\n", 0, 1, 2},
        BadCase{"an empty line", kNew + "\r\n" + kGood, 1, 1, 2},
        BadCase{"a line far longer than any of ours",
                kNew + QByteArray(100000, 'x') + "\r\n" + kGood, 1, 1, 2},
        BadCase{"the last line cut by a crash is no damage", kNew + kGood + "2026-12-14;07:05", 1,
                0, 0},
        BadCase{"zero bytes a power cut left", kNew + kGood + QByteArray(4096, '\0'), 1, 0, 0},
        BadCase{"LF line ends", kNew + QByteArray(kGood).replace("\r\n", "\n"), 1, 0, 0}),
    test::CaseName<::testing::TestParamInfo<BadCase>>);

TEST(JournalParserTest, aFileThatIsNoJournalIsRefusedWithItsFirstLine) {
    for (const QByteArray& text : {QByteArray("LINE;SETPOINT;TIME;NEXT;MODE\n0;25.0;600;1;0\n"),
                                   QByteArray(), QByteArray("\x01\x02garbage")}) {
        const Parsed p = Parse(text);
        EXPECT_TRUE(p.reading.refused);
        // Reading ends at the first line, and even the empty text reports one line.
        EXPECT_EQ(p.reading.lines, 1);
        EXPECT_TRUE(p.record.samples.empty());
    }
    // The quoted line comes without its line end, and a control character in it is shown as a
    // question mark.
    EXPECT_EQ(Parse("LINE;SETPOINT;TIME;NEXT;MODE\n").reading.refusedText,
              "LINE;SETPOINT;TIME;NEXT;MODE");
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, \x01b
    // would be one character.
    EXPECT_EQ(Parse("a\x01"
                    "b\n")
                  .reading.refusedText,
              "a?b");
}

// One timeline over a run's files; where the device's count went back, the computer's clock
// bridges the step; an export's time of day runs on past midnight.
TEST(JournalParserTest, oneTimelineOverFilesRestartsAndMidnight) {
    // One builder serves all three parsers. It carries the timeline from file to file, so the
    // files must be fed in the order of their time.
    RunBuilder builder;
    for (const QByteArray& file :
         {kNew + "2026-12-14;23:59:58;100;22;25;31;0;0;0;;;;;\r\n"
                 "2026-12-14;23:59:59;101;22;25;31;0;0;0;;;;;\r\n",
          kNew + "2026-12-15;00:00:00;102;22;25;31;0;0;0;;;;;\r\n"
                 "2026-12-15;00:00:30;5;22;25;31;0;0;0;;;;;\r\n", // the device restarted
          CsvHeaderLine(CsvLayout::Simple) + "00:00:31;6;25\r\n"}) {
        JournalParser parser(builder);
        parser.Feed(file);
        parser.Finish();
    }
    const RunRecord record = builder.Take();
    std::vector<double> times, clocks;
    for (const RunSample& s : record.samples) {
        times.push_back(s.time);
        clocks.push_back(s.clock);
    }
    // Device counts 100, 101, 102 give 0, 1, 2. Then the count falls from 102 to 5 while the clock
    // moves on 30 s, which gives 32; from 5 to 6 is one more second, 33.
    EXPECT_EQ(times, (std::vector<double>{0, 1, 2, 32, 33}));
    // Clocks count from midnight of the first day, so 00:00:00 of the next day is 86400. The
    // export has no date, and its 00:00:31 still lands at 86431.
    EXPECT_EQ(clocks, (std::vector<double>{86398, 86399, 86400, 86430, 86431}));
}

} // namespace
} // namespace qm
