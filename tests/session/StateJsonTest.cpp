// SPDX-License-Identifier: GPL-3.0-or-later
// The device's state as JSON, without a device: the keys scripts and the broker's subscribers
// rely on, missing values as null; and a program file's problems.
#include "StateJson.h"
#include "KnownState.h"
#include "ProgramFile.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace qm {
namespace {

QStringList Keys(const QJsonObject& object) {
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

TEST(StateJson, statusJsonHasTheManualsKeysAndNullsForMissingValues) {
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
TEST(StateJson, reportsNotReceivedAreNull) {
    DeviceState s = KnownState();
    s.statusKnown = s.limitsKnown = s.programStateKnown = false;
    s.telemetryPeriodTenths = 0; // no "<02" reply yet
    const QJsonObject json = StatusJson(s);
    for (const char* key :
         {"mode", "running", "setpoint", "temperatures", "status", "limits", "program"})
        EXPECT_TRUE(json[key].isNull()) << key;
    EXPECT_TRUE(json["telemetry"].toObject()["period"].isNull());
    EXPECT_EQ(json["identity"].toString(), s.identity);
}

// A put names the file line of each problem, the set points against the device's limits.
TEST(ProgramFile, putProblemsNameTheFileLine) {
    const ProgramCsv csv =
        ReadProgramCsv("LINE;SETPOINT;TIME;NEXT;MODE\n0;20;60;1;0\n1;95;0;0;1\n");
    EXPECT_TRUE(ProgramFileProblems(csv, 3, -99.0f, 99.0f).size() == 1) << "time 0 only";
    const QStringList problems = ProgramFileProblems(csv, 3, -90.0f, 90.0f);
    ASSERT_EQ(problems.size(), 2);
    for (const QString& problem : problems)
        EXPECT_TRUE(problem.contains(" 3: ")) << qPrintable(problem);
    EXPECT_TRUE(problems[0].contains("95.0")) << qPrintable(problems[0]);
    EXPECT_TRUE(problems[0].contains("90.0")) << qPrintable(problems[0]);
    const std::vector<ProgramRow> rows = ProgramFileRows(csv, 3);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].ProgNum, 3);
}

// What a read of a line never written gives ("4;0.0;0;0;0") goes back as nothing: the device
// takes no time 0. A line with time 0 and anything else set is still refused.
TEST(ProgramFile, blankLinesAreLeftOutNotRefused) {
    const ProgramCsv csv = ReadProgramCsv("0;20;60;1;0\n1;0.0;0;0;0\n2;0;0;0;1\n");
    const QStringList problems = ProgramFileProblems(csv, 3, -99.0f, 99.0f);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("строка 3:")) << qPrintable(problems[0]);
    const std::vector<ProgramRow> rows = ProgramFileRows(csv, 3);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].LineNum, 0);
    EXPECT_EQ(rows[1].LineNum, 2);
    EXPECT_TRUE(RowBlank(csv.lines[1].row));
    EXPECT_FALSE(RowBlank(EmptyProgramRows()[1])) << "a line not read is no blank line";
}

} // namespace
} // namespace qm
