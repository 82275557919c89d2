// SPDX-License-Identifier: GPL-3.0-or-later
// The session page's pure rules: status texts, journal colours, status lines, commands.
#include "JournalModel.h"
#include "Messages.h"
#include "RegulationCommands.h"
#include "StatusLines.h"
#include "StatusText.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace qm {
namespace {

// The status text of messages, each followed by "; ", the last by `last`.
QString Texts(std::initializer_list<int> messages, const char* last = "; ") {
    // `left` counts down with each message, so only the last one gets `last`: Texts({13, 22}, ";")
    // is message 13, "; ", message 22, ";".
    QString text;
    int left = static_cast<int>(messages.size());
    for (int id : messages)
        text += LoadStr2(id) + QLatin1String(--left == 0 ? last : "; ");
    return text;
}

// One status word and what must come of it. `error` and `local` belong to the journal row and are
// checked through JournalFlagsOf, not on the decoded status itself.
struct StatusCase {
    std::uint16_t word;
    QString text;
    CaptionSuffix caption;
    int alarmPaints;
    bool master;
    bool error;
    bool local;
};

TEST(StatusWord, EachWordGivesItsTextCaptionAlarmAndRowFlags) {
    // Bit 0x0040 selects text 13 over 12, so 0x0041 gives 16 for its low bit, then 13, and counts
    // as remote. 0xFE08 must decode like 0x0000: its set bits carry no text. In 0x0080 the device
    // is local and in master mode at once: the caption names master mode while the row stays
    // local.
    const StatusCase cases[] = {
        {0x0000, Texts({12}), CaptionSuffix::LocalControl, 0, false, false, true},
        {0x0041, Texts({16, 13}), CaptionSuffix::None, 1, false, true, false},
        {0x00C0, Texts({13, 17}), CaptionSuffix::MasterMode, 0, true, false, false},
        {0x0080, Texts({12, 17}), CaptionSuffix::MasterMode, 0, true, false, true},
        {0x0050, Texts({13, 18}), CaptionSuffix::None, 0, false, false, false},
        {0x0044, Texts({13, 22}, ";"), CaptionSuffix::None, 0, false, false, false},
        {0xFE08, Texts({12}), CaptionSuffix::LocalControl, 0, false, false, true},
        {0xFFFF, Texts({16, 14, 15, 36, 13, 18, 17, 22}, ";"), CaptionSuffix::MasterMode, 2, true,
         true, false},
    };
    for (const StatusCase& c : cases) {
        // A failure then names its word, printed in decimal: 0x0041 shows as 65.
        SCOPED_TRACE(c.word);
        const DecodedStatus d = DecodeStatusWord(c.word);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.caption, c.caption);
        EXPECT_EQ(d.alarmPaints, c.alarmPaints);
        EXPECT_EQ(d.masterMode, c.master);
        // The flags are read back from the text form of the word, so this also checks that the
        // text written by the decoder can be parsed again.
        const JournalFlags flags = JournalFlagsOf(d.deviceStatus);
        EXPECT_EQ(flags.error, c.error);
        EXPECT_EQ(flags.local, c.local);
    }
}

TEST(StatusWord, DeviceStatusIsFourUpperCaseHexDigits) {
    EXPECT_EQ(DeviceStatusText(0x0041), "0x0041");
    EXPECT_EQ(DeviceStatusText(0xFE08), "0xFE08");
}

TEST(StatusWord, CaptionsNameLocalControlOrMasterMode) {
    EXPECT_EQ(RibbonCaption(CaptionSuffix::None), LoadStr2(19));
    EXPECT_EQ(RibbonCaption(CaptionSuffix::LocalControl), LoadStr2(19) + " (" + LoadStr2(12) + ")");
    EXPECT_EQ(RibbonCaption(CaptionSuffix::MasterMode), LoadStr2(19) + " (" + LoadStr2(17) + ")");
}

// A failed parse must not pass for 0, because word 0x0000 is a local row without an error.
TEST(JournalRows, UnreadableDeviceStatusIsAnErrorRowThatIsNotLocal) {
    const JournalFlags flags = JournalFlagsOf(QStringLiteral("0xZZ"));
    EXPECT_TRUE(flags.error);
    EXPECT_FALSE(flags.local);
}

TEST(JournalRows, ColoursOfLocalRemoteAndErrorRows) {
    const QColor face(240, 240, 240), error(255, 213, 213);
    const RowColours local = JournalRowColours({false, true}, face, error);
    EXPECT_EQ(local.background, face);
    EXPECT_EQ(local.text, kLocalTextColour);
    const RowColours remote = JournalRowColours({false, false}, face, error);
    EXPECT_EQ(remote.background, kRemoteRowColour);
    EXPECT_FALSE(remote.text.has_value());
    EXPECT_EQ(JournalRowColours({true, false}, face, error).background, error);
    // Error and local control act on different parts of the row: the error takes the background,
    // while local control still sets the text colour.
    const RowColours localError = JournalRowColours({true, true}, face, error);
    EXPECT_EQ(localError.background, error);
    EXPECT_EQ(localError.text, kLocalTextColour);
}

TEST(JournalRows, NonNumberShowsTheRowsOwnTextEvenUnderACommaLocale) {
    const QLocale german(QLocale::German, QLocale::Germany);
    // -999.0 marks a missing reading and brings up the fallback text. The next value is a real
    // one, so its "x" is ignored and -12.25 appears with one decimal and the locale's comma.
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
    // Unlike a journal cell, the log line writes this marker out as a plain number.
    row.T_heatsink = -999.0;
    row.T_ambient = 21.04;
    row.DeviceStatus = QStringLiteral("0x0041");
    row.Text = QStringLiteral("t");
    const QString line = EventLogLine(row, QLatin1Char(':'));
    EXPECT_EQ(line, "14:05:09.129\t" + LoadStr2(20) + "\t" + LoadStr2(25) +
                        "\t25.0\t1234.5\t-999.0\t21.0\t0x0041\tt\t");
}

// Word 0x0000 means local control and 0x0040 remote. The mode keeps its default, which the cases
// below expect to be temperature mode.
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
    // A copy of the running program line, so the two expected texts differ just by the letter
    // case, the time and the run state.
    DeviceValues idleLine = program;
    idleLine.lineTime = 0;
    idleLine.statusWord = 0;
    idleLine.modeState = false;
    const Case cases[] = {
        {Temperature(true, true, 25, 24.83), "TEMP        25.0", "RUN         24.8"},
        {Temperature(false, false, -5, 0), "Temp        -5.0", "OFF          0.0"},
        {Temperature(true, false, -60, 1234.5), "TEMP       -60.0", "OFF        1,234.5"},
        {program, "p3_5  120  40.0", "RUN N=    2 38.2"},
        {idleLine, "P3_5    0  40.0", "OFF N=    2 38.2"},
    };
    for (const Case& k : cases) {
        const StatusLineTexts t = StatusLinesFor(k.values, c);
        EXPECT_EQ(t.line1, k.line1);
        EXPECT_EQ(t.line2, k.line2);
        EXPECT_EQ(t.programNumber.has_value(), k.values.mode != 0);
    }
    EXPECT_EQ(StatusLinesFor(program, c).programNumber, 3);
}

TEST(RegulationCommands, TextsSentToTheDevice) {
    // With a comma locale as the default, a command formatted through it would read "08 25,5"; the
    // device's text must keep the point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(StartCommand(), "06 1");
    EXPECT_EQ(StopCommand(), "06 0");
    EXPECT_EQ(SetPointCommand(25.5), "08 25.5");
    EXPECT_EQ(SetPointCommand(-100), "08 -100.0");
    EXPECT_EQ(ProgramNumberCommand(0), "07 0");
    EXPECT_EQ(LimitsCommand(-60, 90), "14 -60 90");
    // The default locale holds for the whole process. EXPECT_EQ does not leave the test when it
    // fails, so this line is still reached.
    QLocale::setDefault(QLocale::c());
}

TEST(RegulationCommands, ModeChoiceIsSentOnlyUnderComputerControlWhileStopped) {
    struct Case {
        bool local, running, checked, sent;
    };
    // Each refused case differs from the first in a single input, which shows that local control,
    // running regulation and an unchecked button each suffice to hold the command back.
    const Case cases[] = {{false, false, true, true},
                          {true, false, true, false},
                          {false, true, true, false},
                          {false, false, false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ModeChoiceIsSent(c.local, c.running, c.checked), c.sent);
}

} // namespace
} // namespace qm
