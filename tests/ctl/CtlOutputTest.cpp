// SPDX-License-Identifier: GPL-3.0-or-later
// What qm7350ctl prints, without a device: the JSON keys scripts rely on, missing values as
// null, and the program check with its walk.
#include "CtlOutput.h"
#include "OfflineCommands.h"
#include "ProgramCommands.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Feeds a hand-built DeviceState and short CSV texts to the functions that form the tool's output,
// and compares the JSON and text they return. KnownState supplies a state with its reports
// received; the missing-report test clears flags on its own copy. Csv parses text into the
// ProgramCsv that CheckProgram, ProgramFileProblems and ProgramFileRows take, with the limits
// passed in by the test. Keys sorts the key names, so an extra key fails a comparison just as a
// lost one does. The locale test changes a process-wide setting and puts the C locale back at its
// end.
QStringList Keys(const QJsonObject& object) {
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

DeviceState KnownState() {
    DeviceState s;
    s.identity = QStringLiteral("QM7350 FW 2.14 SN 004711");
    s.port = QStringLiteral("/dev/ttyUSB0");
    s.statusKnown = s.limitsKnown = s.programStateKnown = true;
    s.values.mode = 1;
    s.values.modeState = true;
    s.values.setPoint = 25.5;
    s.values.tMain = 24.9;
    s.values.tHeatsink = kMissingTemperature; // the device sent text there
    s.values.tAmbient = 22.3;
    // 0x0141 has bits 0, 6 and 8 set; the status test expects three flags from it and the word
    // itself as a hex string of four digits.
    s.values.statusWord = 0x0141;
    s.values.minLimit = -20.0f;
    s.values.maxLimit = 80.0f;
    s.values.progNum = 3;
    s.values.lineNum = 4;
    s.values.lineSetPoint = 25.0;
    s.values.lineTime = 600;
    s.values.lineNext = kMissingSmallInteger;
    s.values.lineCount = 1;
    s.telemetryOn = true;
    // Counted in tenths of a second, so 25 must come out as a period of 2.5.
    s.telemetryPeriodTenths = 25;
    return s;
}

TEST(CtlOutput, statusJsonHasTheManualsKeysAndNullsForMissingValues) {
    const QJsonObject json = StatusJson(KnownState());
    EXPECT_EQ(Keys(json), QStringList({"identity", "limits", "mode", "port", "program", "running",
                                       "setpoint", "status", "telemetry", "temperatures"}));
    EXPECT_EQ(json["mode"].toString(), "program");
    EXPECT_TRUE(json["running"].toBool());
    EXPECT_DOUBLE_EQ(json["setpoint"].toDouble(), 25.5);
    const QJsonObject t = json["temperatures"].toObject();
    EXPECT_DOUBLE_EQ(t["main"].toDouble(), 24.9);
    EXPECT_TRUE(t["heatsink"].isNull());
    const QJsonObject status = json["status"].toObject();
    EXPECT_EQ(Keys(status), QStringList({"alarm", "flags", "text", "word"}));
    EXPECT_EQ(status["word"].toString(), "0x0141");
    EXPECT_EQ(status["flags"].toArray(),
              QJsonArray({"heatsink_hot", "computer_control", "at_setpoint"}));
    EXPECT_TRUE(status["alarm"].toBool());
    EXPECT_EQ(json["limits"].toObject(), QJsonObject({{"low", -20}, {"high", 80}}));
    const QJsonObject program = json["program"].toObject();
    EXPECT_EQ(Keys(program), QStringList({"count", "line", "next", "number", "setpoint", "time"}));
    EXPECT_TRUE(program["next"].isNull());
    EXPECT_EQ(json["telemetry"].toObject(), QJsonObject({{"on", true}, {"period", 2.5}}));
}

// Reports that never came are null, not the link's defaults.
TEST(CtlOutput, reportsNotReceivedAreNull) {
    DeviceState s = KnownState();
    // The values themselves stay filled in, so a null below can come only from the cleared flags,
    // not from a missing-value marker.
    s.statusKnown = s.limitsKnown = s.programStateKnown = false;
    s.telemetryPeriodTenths = 0; // no "<02" reply yet
    const QJsonObject json = StatusJson(s);
    for (const char* key :
         {"mode", "running", "setpoint", "temperatures", "status", "limits", "program"})
        EXPECT_TRUE(json[key].isNull()) << key;
    EXPECT_TRUE(json["telemetry"].toObject()["period"].isNull());
    EXPECT_EQ(json["identity"].toString(), s.identity);
}

TEST(CtlOutput, numbersUseAPointWhateverTheLocale) {
    // German writes a decimal comma. The checks below are EXPECT, not ASSERT, so a failure still
    // reaches the line that resets the default for later tests.
    QLocale::setDefault(QLocale(QLocale::German));
    // -12.25 is exact in binary, so this is a true tie: it goes away from zero to -12.3, where
    // rounding half to even would give -12.2.
    EXPECT_EQ(Degrees(-12.25), "-12.3");
    EXPECT_TRUE(RegulationText(KnownState().values).join('\n').contains("25.5"));
    EXPECT_FALSE(LimitsText(-20.5, 80).contains(','));
    EXPECT_TRUE(ProgramStateText(KnownState().values).contains("25.0"));
    QLocale::setDefault(QLocale::c());
}

ProgramCsv Csv(const char* text) {
    return ReadProgramCsv(text);
}

TEST(CtlOutput, programCheckNamesInvalidLinesAndWalksTheProgram) {
    const ProgramCheck loop =
        CheckProgram(Csv("0;20;60;1;0\n1;30;120;0;1\n5;40;10;0;0\n"), -99, 99);
    EXPECT_TRUE(loop.valid);
    EXPECT_EQ(loop.json["pass_seconds"].toInt(), 180);
    EXPECT_EQ(loop.json["end"].toString(), "loops");
    EXPECT_EQ(loop.json["end_line"].toInt(), 0);
    EXPECT_EQ(loop.json["unreachable"].toArray(), QJsonArray({5}));
    EXPECT_EQ(loop.json["steps"].toArray().size(), 2);

    // Against narrower limits line 1 breaks them: the walk ends there.
    const ProgramCheck narrow =
        CheckProgram(Csv("0;20;60;1;0\n1;30;120;0;1\n5;40;10;0;0\n"), 0, 25);
    EXPECT_FALSE(narrow.valid);
    EXPECT_EQ(narrow.json["end"].toString(), "ends");
    EXPECT_EQ(narrow.json["end_line"].toInt(), 1);
    const QJsonArray lines = narrow.json["lines"].toArray();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].toObject()["valid"].toBool());
    const QJsonObject line1 = lines[1].toObject();
    EXPECT_FALSE(line1["valid"].toBool());
    EXPECT_EQ(line1["file_line"].toInt(), 2);
    EXPECT_EQ(line1["reasons"].toArray().size(), 1);
    EXPECT_TRUE(line1["reasons"].toArray()[0].toString().contains("30.0"));
    EXPECT_EQ(narrow.json["limits"].toObject(), QJsonObject({{"low", 0}, {"high", 25}}));
}

// A put names the file line of each problem, the set points against the device's limits.
TEST(CtlOutput, putProblemsNameTheFileLine) {
    const ProgramCsv csv = Csv("LINE;SETPOINT;TIME;NEXT;MODE\n0;20;60;1;0\n1;95;0;0;1\n");
    EXPECT_TRUE(ProgramFileProblems(csv, 3, -99.0f, 99.0f).size() == 1) << "time 0 only";
    const QStringList problems = ProgramFileProblems(csv, 3, -90.0f, 90.0f);
    ASSERT_EQ(problems.size(), 2);
    for (const QString& problem : problems)
        EXPECT_TRUE(problem.contains(" 3: ")) << qPrintable(problem);
    EXPECT_TRUE(problems[0].contains("95.0")) << qPrintable(problems[0]);
    EXPECT_TRUE(problems[0].contains("90.0")) << qPrintable(problems[0]);
    // Rows are built even from a file with problems, so a caller has to ask for the problems
    // first. The header gives no row, and the program number comes from the argument.
    const std::vector<ProgramRow> rows = ProgramFileRows(csv, 3);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].ProgNum, 3);
}

} // namespace
} // namespace qm
