// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that need no device: the program check names invalid lines and walks the program.
#include "OfflineCommands.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace qm {
namespace {

ProgramCsv Csv(const char* text) {
    return ReadProgramCsv(text);
}

TEST(OfflineCommands, programCheckNamesInvalidLinesAndWalksTheProgram) {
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

} // namespace
} // namespace qm
