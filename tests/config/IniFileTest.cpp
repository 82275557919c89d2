// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniFile.h"
#include "Errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qm {
namespace {

// Covers reading and writing of INI text, first in memory and then through files. ParseIniInteger
// gives a number or nothing, and the two integer readers differ in what they do with nothing:
// ReadInteger throws for text that is no number, ReadIntegerDef returns the default. Parse fills
// an IniFile, the Write methods change it in place or add to it, and ToText gives the normalised
// text, with a blank line between sections. Names match without regard to case, but keep the
// spelling they were first given.
TEST(ParseIniInteger, AcceptsDecimalAndBothHexPrefixes) {
    // Decimal values must fit a signed int, while hex may use all 32 bits, so "$FFFFFFFF" is -1. A
    // sign stands before the prefix: "-$10" is -16. The smallest int is written as a subtraction
    // because 2147483648 itself does not fit an int.
    const std::pair<const char*, int> cases[] = {
        {"12", 12},
        {"   7", 7},
        {"\t-5", -5},
        {"+3", 3},
        {"0x1F", 31},
        {"0X1f", 31},
        {"$ff", 255},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"007", 7},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseIniInteger(text), value) << text;
}

TEST(ParseIniInteger, RejectsEverythingElse) {
    // Blanks are accepted in front but not behind, and not between sign and digits. "$100000000"
    // needs 33 bits.
    for (const char* text :
         {"", " ", "abc", "12abc", "1.5", "0x", "$", "2147483648", "-2147483649", "$100000000",
          "- 5", "0x-1", "$0x10", "12 ", "1e3", "99999999999999999999999"})
        EXPECT_FALSE(ParseIniInteger(text).has_value()) << text;
}

TEST(IniFile, SectionsAndKeysMatchWithoutRegardToCase) {
    IniFile ini;
    ini.Parse("[parameters]\nLANGUAGE=1031\n");
    EXPECT_EQ(ini.ReadString("Parameters", "Language", "-"), "1031");
    EXPECT_EQ(ini.ReadIntegerDef("PARAMETERS", "language", 0), 1031);

    ini.WriteInteger("Parameters", "Language", 1049);
    EXPECT_EQ(ini.ToText(), "[parameters]\nLANGUAGE=1049\n"); // updated in place, not added
}

TEST(IniFile, OnlyTheFirstOfTwoSectionsWithOneNameIsReadAndWritten) {
    IniFile ini;
    ini.Parse("[Parameters]\nLanguage=1031\n[Main]\nLeft=5\n[PARAMETERS]\nLanguage=1049\n"
              "UseLogDevice=1\n");
    EXPECT_EQ(ini.ReadIntegerDef("Parameters", "Language", 0), 1031);
    // The key exists only in the second section of that name, which is not searched even when the
    // first lacks it.
    EXPECT_FALSE(ini.Value("Parameters", "UseLogDevice").has_value());

    ini.WriteInteger("Parameters", "Language", 1033);
    ini.WriteInteger("Parameters", "UseLogDevice", 0);
    // The new key goes to the end of the first section, though the last one already has a key of
    // that name.
    EXPECT_EQ(ini.ToText(), "[Parameters]\nLanguage=1033\nUseLogDevice=0\n\n[Main]\nLeft=5\n\n"
                            "[PARAMETERS]\nLanguage=1049\nUseLogDevice=1\n");
}

TEST(IniFile, PresentEmptyValueDiffersFromMissingKey) {
    IniFile ini;
    ini.Parse("[install]\nAppDataPath=\n");
    // Value gives an optional, and only one that holds a string can equal QString(); Qt treats a
    // null and an empty string as equal.
    EXPECT_EQ(ini.Value("install", "AppDataPath"), QString());
    EXPECT_FALSE(ini.Value("install", "Other").has_value());
    EXPECT_EQ(ini.ReadString("install", "Other", "def"), "def");
}

TEST(IniFile, StrictIntegerReading) {
    IniFile ini;
    ini.Parse("[P]\nEmpty=\nHex= 0x10\nDollar=$1f\nWord=abc\n");
    EXPECT_EQ(ini.ReadInteger("P", "Missing", 2500), 2500);
    // A key with an empty value reads as 0, not as the default, which is for missing keys only.
    EXPECT_EQ(ini.ReadInteger("P", "Empty", 2500), 0);
    EXPECT_EQ(ini.ReadInteger("P", "Hex", 0), 16);
    EXPECT_EQ(ini.ReadInteger("P", "Dollar", 0), 31);
    try {
        ini.ReadInteger("P", "Word", 1);
        FAIL() << "no ConversionError";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.message(), "''abc'' is not a valid integer value");
    }
}

TEST(IniFile, LenientIntegerReadingFallsBackToDefault) {
    IniFile ini;
    ini.Parse("[P]\nEmpty=\nWord=abc\nFive=5\n");
    // Unlike ReadInteger, which gives 0 here, an empty value takes the default.
    EXPECT_EQ(ini.ReadIntegerDef("P", "Empty", 1), 1);
    EXPECT_EQ(ini.ReadIntegerDef("P", "Word", 1), 1);
    EXPECT_EQ(ini.ReadIntegerDef("P", "Missing", 1), 1);
    EXPECT_EQ(ini.ReadIntegerDef("P", "Five", 1), 5);
}

TEST(IniFile, RoundTripKeepsOrderCommentsAndText) {
    const QString original = "; written by hand\n"
                             "[Main]\nLeft=10\n# keep me\nTop=20\n"
                             "[Parameters]\nLanguage=1049\n";
    IniFile ini;
    ini.Parse(original);
    EXPECT_EQ(ini.ToText(), "; written by hand\n\n[Main]\nLeft=10\n# keep me\nTop=20\n\n"
                            "[Parameters]\nLanguage=1049\n");

    // The value holds an equals sign itself, so a line must be split at its first one only.
    ini.WriteString("Main", "Title", "Термостат = 1");
    ini.WriteInteger("New", "Value", -3);
    IniFile reread;
    reread.Parse(ini.ToText());
    EXPECT_EQ(reread.ReadString("Main", "Title", {}), "Термостат = 1");
    EXPECT_EQ(reread.ReadInteger("New", "Value", 0), -3);
    // Writing text that was already written changes nothing, so blank lines between sections do
    // not pile up with each save.
    EXPECT_EQ(reread.ToText(), ini.ToText());
}

TEST(IniFile, ToleratesByteOrderMarkCarriageReturnsAndBlanks) {
    IniFile ini;
    // A byte order mark left in place would stand before the bracket and hide the section. The
    // blank after 1 must also be dropped before conversion, since ParseIniInteger refuses "12 ".
    ini.Parse(QString(QChar(0xFEFF)) + "[ Parameters ]\r\n  UseLogDevice = 1 \r\n");
    EXPECT_EQ(ini.ReadInteger("Parameters", "UseLogDevice", 0), 1);
}

TEST(IniFile, SaveAndLoadThroughAFileInUtf8) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/folder/settings.cfg");
    IniFile ini;
    ini.WriteString("Main", "Caption", "Термостат");
    ASSERT_TRUE(ini.Save(path)); // creates the missing folders

    const IniFile loaded(path);
    EXPECT_EQ(loaded.ReadString("main", "caption", {}), "Термостат");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes show UTF-8 without a byte order mark, and plain line feeds.
    EXPECT_EQ(file.readAll(), QByteArray("[Main]\nCaption=Термостат\n"));
}

TEST(IniFile, FailedSaveReportsFalseAndLoadOfMissingFileIsEmpty) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    IniFile ini;
    ini.WriteInteger("A", "B", 1);
    EXPECT_FALSE(ini.Save(dir.filePath("file/settings.cfg"))); // parent is a file
    EXPECT_FALSE(ini.Save(dir.path()));                        // target is a folder

    // The object still holds A/B from above; a failed load must drop it rather than leave old
    // settings behind.
    EXPECT_FALSE(ini.Load(dir.filePath("missing.cfg")));
    EXPECT_EQ(ini.ToText(), QString());
}

} // namespace
} // namespace qm
