// SPDX-License-Identifier: GPL-3.0-or-later
#include "Log.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

namespace qm {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Writes through Log into files of a fresh temporary folder and compares the bytes left on disk:
// rotation, folder creation, cleaning of the text and whole lines under threads. Where a log's own
// file is read back, the Log has been destroyed first. The last test needs no file and checks the
// time stamp text alone.
TEST(Log, EachRunKeepsExactlyOnePreviousGeneration) {
    TempDir dir;
    const auto file = dir / "EventLog.log";
    for (const char* run : {"first", "second", "third"}) {
        // The Log is a temporary that ends with this statement, so each pass is a complete run.
        // The second pass moves "first" to the .bak name and the third replaces that with
        // "second", which leaves two files.
        Log(file.string()).WriteLine(run);
    }
    EXPECT_EQ(ReadFile(file), "third\r\n");
    EXPECT_EQ(ReadFile(dir / "EventLog.bak"), "second\r\n");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir / "")) {
        ++files;
    }
    EXPECT_EQ(files, 2);
}

TEST(Log, FileThatCannotBeRotatedIsContinuedNotEmptied) {
    TempDir dir;
    const auto file = dir / "qm7350.log";
    WriteFile(file, "old line\r\n");
    // A non-empty folder under the backup name makes the rename fail.
    std::filesystem::create_directory(dir / "qm7350.bak");
    WriteFile(dir / "qm7350.bak" / "keep", "x");
    {
        Log log(file.string());
        log.WriteLine("new line");
    }
    // With the rename refused, the new line goes after the old one.
    EXPECT_EQ(ReadFile(file), "old line\r\nnew line\r\n");
}

TEST(Log, CreatesEveryMissingFolderLevel) {
    TempDir dir;
    // The first name lacks one folder level, the second three.
    for (const char* name : {"Log/EventLog.log", "data/qm7350/Log/qm7350.log"}) {
        {
            Log log((dir / name).string());
            EXPECT_TRUE(log.IsOpen()) << name;
            log.WriteLine("a");
        }
        EXPECT_EQ(ReadFile(dir / name), "a\r\n") << name;
    }
}

TEST(Log, PathUnderARegularFileStaysClosedAndDiscardsWrites) {
    TempDir dir;
    WriteFile(dir / "blocker", "x");
    // No folder can be made below a regular file, so opening has to fail without throwing, and
    // later writes must be harmless.
    Log blocked((dir / "blocker" / "Log" / "x.log").string());
    EXPECT_FALSE(blocked.IsOpen());
    blocked.WriteLine("discarded");
    blocked.WriteEntry("12:00:00.000", "discarded");
    EXPECT_EQ(ReadFile(dir / "blocker"), "x");
}

TEST(Log, EntriesAreTabSeparatedTrimmedAndEndInCrLf) {
    TempDir dir;
    const auto file = dir / "x.log";
    {
        Log log(file.string());
        log.WriteEntry("14:05:09.129", "  \t[Main line 413] lost \r\n");
        // Only a line end is left to trim here: the text becomes empty, but the time and the tab
        // are still written.
        log.WriteEntry("14:05:09.130", "\r\n");
        log.WriteLine("Связь восстановлена");
        // Each byte that is not part of valid UTF-8 becomes one '?', so the cut three-byte
        // sequence E2 82 gives two.
        log.WriteLine("bad \xFF\xC3 end \xE2\x82");
        // F4 8F BF BF is U+10FFFF, the highest code point, and passes unchanged.
        log.WriteLine("overlong \xC0\xAF surrogate \xED\xA0\x80 max \xF4\x8F\xBF\xBF");
    }
    EXPECT_EQ(ReadFile(file), "14:05:09.129\t[Main line 413] lost\r\n"
                              "14:05:09.130\t\r\n"
                              "Связь восстановлена\r\n"
                              "bad ?? end ??\r\n"
                              "overlong ?? surrogate ??? max \xF4\x8F\xBF\xBF\r\n");
}

TEST(Log, LinesFromSeveralThreadsStayWhole) {
    TempDir dir;
    const auto file = dir / "x.log";
    constexpr int kThreads = 6, kLines = 300;
    {
        Log log(file.string());
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t) {
            writers.emplace_back([&log, t] {
                const std::string body(100, static_cast<char>('a' + t));
                for (int i = 0; i < kLines; ++i) {
                    log.WriteEntry(std::to_string(t), body);
                }
            });
        }
        // The threads hold a reference to log, so they must end before its scope does.
        for (auto& w : writers) {
            w.join();
        }
    }
    std::istringstream lines(ReadFile(file));
    int count = 0;
    for (std::string line; std::getline(lines, line, '\n'); ++count) {
        // One digit, a tab, 100 letters and the CR make 103; getline has removed the LF.
        ASSERT_EQ(line.size(), 103u) << line;
        const char c = line[2];
        // The letter tells which digit must precede it: 'c' belongs to thread 2. A mixed line
        // fails here.
        EXPECT_EQ(line, std::string(1, static_cast<char>('0' + (c - 'a'))) + "\t" +
                            std::string(100, c) + "\r");
    }
    EXPECT_EQ(count, kThreads * kLines);
}

TEST(TimeStamp, TwoDigitFieldsThreeDigitMillisecondsAndTheGivenSeparator) {
    EXPECT_EQ(FormatTimeStamp(14, 5, 9, 129, ':'), "14:05:09.129");
    EXPECT_EQ(FormatTimeStamp(0, 0, 0, 7, '.'), "00.00.00.007");
    // The current time is unknown, so only its shape is checked: 2+1+2+1+2+1+3 = 12 characters.
    const std::string now = TimeStampNow('-');
    ASSERT_EQ(now.size(), 12u);
    EXPECT_EQ(now[2], '-');
    EXPECT_EQ(now[5], '-');
    EXPECT_EQ(now[8], '.');
}

} // namespace
} // namespace qm
