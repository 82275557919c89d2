// SPDX-License-Identifier: GPL-3.0-or-later
// The session page's pure rules: journal colours and cells, the event log's line, status lines.
#include "EventLogParser.h"
#include "JournalModel.h"
#include "Messages.h"
#include "StatusLines.h"
#include "Styler.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace qm {
namespace {

TEST(JournalRows, ColoursOfLocalRemoteAndErrorRows) {
    const QColor face(240, 240, 240), error(255, 213, 213);
    const RowColours local = JournalRowColours({false, true}, face, error);
    EXPECT_EQ(local.background, face);
    EXPECT_EQ(local.text, kLocalTextColour);
    const RowColours remote = JournalRowColours({false, false}, face, error);
    EXPECT_EQ(remote.background, kRemoteRowColour);
    EXPECT_FALSE(remote.text.has_value());
    EXPECT_EQ(JournalRowColours({true, false}, face, error).background, error);
    const RowColours localError = JournalRowColours({true, true}, face, error);
    EXPECT_EQ(localError.background, error);
    EXPECT_EQ(localError.text, kLocalTextColour);
}

// Every row reads at 4.5:1: grey text of local rows included, on the button face and on red.
TEST(JournalRows, EveryRowReadsAtFourAndAHalfToOne) {
    const QColor error(255, 213, 213);
    for (const QColor& face : {QColor(0xef, 0xef, 0xef), QColor(0xd4, 0xd0, 0xc8)}) {
        for (bool isError : {false, true}) {
            for (bool local : {false, true}) {
                const RowColours colours = JournalRowColours({isError, local}, face, error);
                const QColor text = colours.text.value_or(QColor(Qt::black));
                EXPECT_GE(ContrastRatio(text, colours.background), kReadableContrast)
                    << face.name().toStdString() << isError << local;
            }
        }
    }
}

TEST(JournalRows, NonNumberShowsTheRowsOwnTextEvenUnderACommaLocale) {
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(ValueCellText(-999.0, QStringLiteral("---"), german), "---");
    EXPECT_EQ(ValueCellText(-12.25, QStringLiteral("x"), german), "-12,3");
}

TEST(JournalRows, ModeCellNamesZeroAndOneOnly) {
    EXPECT_EQ(ModeCellText(0), LoadStr2(20));
    EXPECT_EQ(ModeCellText(1), LoadStr2(21));
    EXPECT_EQ(ModeCellText(7), "7");
}

// A file: '.' and no grouping, whatever the language or the system shows.
TEST(JournalRows, EventLogLineIsNineFieldsEachEndedByATab) {
    JournalRow row;
    row.Date = QDateTime(QDate(2026, 1, 2), QTime(14, 5, 9, 129));
    row.Mode = 0;
    row.ModeState = true;
    row.SetPoint = 25;
    row.T_main = 1234.5;
    row.T_heatsink = -999.0;
    row.T_ambient = 21.04;
    row.DeviceStatus = QStringLiteral("0x0041");
    row.Text = QStringLiteral("t");
    const QString line = EventLogLine(row, QLatin1Char(':'));
    EXPECT_EQ(line, "14:05:09.129\t" + LoadStr2(20) + "\t" + LoadStr2(25) +
                        "\t25.0\t1234.5\t-999.0\t21.0\t0x0041\tt\t");
}

// A lost or restored link has its time and its text, in the meaning column; the columns between
// stay empty, so the file keeps its columns.
TEST(JournalRows, LinkEventIsATimeAndATextInTheMeaningColumn) {
    const JournalRow row =
        LinkJournalRow(QDateTime(QDate(2026, 1, 2), QTime(14, 5, 9, 129)), LoadStr2(9));
    const QStringList fields = EventLogLine(row, QLatin1Char(':')).split(u'\t');
    ASSERT_EQ(fields.size(), 10);
    EXPECT_EQ(fields[0], "14:05:09.129");
    for (int i = 1; i < 8; ++i)
        EXPECT_TRUE(fields[i].isEmpty()) << i;
    EXPECT_EQ(fields[8], LoadStr2(9));
    EXPECT_TRUE(fields[9].isEmpty());

    JournalModel model(QColor(240, 240, 240), QColor(255, 213, 213), QLocale::c());
    model.Append(row);
    for (int column = JournalModel::Mode; column < JournalModel::Text; ++column)
        EXPECT_TRUE(model.index(0, column).data().toString().isEmpty()) << column;
    EXPECT_EQ(model.index(0, JournalModel::Text).data().toString(), LoadStr2(9));
    EXPECT_FALSE(model.Flags(0).error);
    EXPECT_FALSE(model.Flags(0).local);
}

// The run's report reads a link row of the event log back as a link event with its text.
TEST(JournalRows, LinkEventLineReadsBackAsALinkRow) {
    const JournalRow row =
        LinkJournalRow(QDateTime(QDate(2026, 1, 2), QTime(14, 5, 9, 129)), LoadStr2(9));
    const std::optional<EventLogRow> read =
        ParseEventLogLine(EventLogLine(row, QLatin1Char(':')).toUtf8());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->link);
    EXPECT_EQ(read->text, LoadStr2(9));
}

DeviceValues Temperature(bool local, bool running, double setPoint, double tMain) {
    DeviceValues v;
    v.statusWord = local ? 0x0000 : 0x0040;
    v.modeState = running;
    v.setPoint = setPoint;
    v.tMain = tMain;
    return v;
}

TEST(StatusLines, Examples) {
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    struct Case {
        DeviceValues values;
        QString line1, line2;
    };
    DeviceValues program = Temperature(false, true, 0, 38.2);
    program.mode = 1;
    program.progNum = 3;
    program.lineNum = 5;
    program.lineTime = 120;
    program.lineSetPoint = 40;
    program.lineCount = 2;
    DeviceValues idleLine = program;
    idleLine.lineTime = 0;
    idleLine.statusWord = 0;
    idleLine.modeState = false;
    const Case cases[] = {
        // The built-in heads are Russian; the English catalogue gives TEMP, Temp, RUN, OFF.
        {Temperature(true, true, 25, 24.83), "ТЕМП        25.0", "ВКЛ         24.8"},
        {Temperature(false, false, -5, 0), "Темп        -5.0", "ВЫКЛ         0.0"},
        {Temperature(true, false, -60, 1234.5), "ТЕМП       -60.0", "ВЫКЛ       1,234.5"},
        {program, "p3_5  120  40.0", "ВКЛ N=    2 38.2"},
        {idleLine, "P3_5    0  40.0", "ВЫКЛ N=    2 38.2"},
    };
    for (const Case& k : cases) {
        const StatusLineTexts t = StatusLinesFor(k.values, c);
        EXPECT_EQ(t.line1, k.line1);
        EXPECT_EQ(t.line2, k.line2);
        EXPECT_EQ(t.programNumber.has_value(), k.values.mode != 0);
    }
    EXPECT_EQ(StatusLinesFor(program, c).programNumber, 3);
}

} // namespace
} // namespace qm
