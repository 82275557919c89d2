// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of qm7350ctl: every command with its arguments, and every mistake told
// before anything is opened.
#include "CtlArguments.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Feeds word lists, without the program's name, to the parser of the command line and looks at the
// two parts of its result: the invocation, with the command and its values, and the error text.
// Good lines are checked field by field, with times already converted to milliseconds or tenths of
// a second. Bad lines must give an error that names the offending word or what was expected. Help
// and version requests are checked apart, since they suppress errors, and so is the duration
// parser.
CtlArguments Parse(const QStringList& words) {
    return ParseCtlArguments(words);
}

TEST(CtlArguments, commandsAndTheirArgumentsAreRead) {
    CtlInvocation v = Parse({"--simulate", "status", "--json"}).invocation;
    EXPECT_EQ(v.command, CtlCommand::Status);
    EXPECT_TRUE(v.simulate);
    EXPECT_TRUE(v.json);
    EXPECT_EQ(v.timeoutMs, kDefaultTimeoutMs);

    // An option's value may follow "=" or come as the next word. The timeout is given in seconds,
    // so 1.5 becomes 1500 ms, and -12.5 must be read as a number although it starts like an
    // option.
    v = Parse({"--port=/dev/ttyUSB0", "--timeout", "1.5", "setpoint", "-12.5"}).invocation;
    EXPECT_EQ(v.command, CtlCommand::SetPoint);
    EXPECT_EQ(v.port, "/dev/ttyUSB0");
    EXPECT_EQ(v.timeoutMs, 1500);
    EXPECT_DOUBLE_EQ(v.setPoint, -12.5);

    v = Parse({"limits", "-10", "80"}).invocation;
    EXPECT_EQ(v.command, CtlCommand::Limits);
    EXPECT_EQ(v.low, -10);
    EXPECT_EQ(v.high, 80);

    v = Parse({"telemetry", "on", "2.5"}).invocation;
    EXPECT_EQ(v.command, CtlCommand::TelemetryOn);
    // The period is kept in tenths of a second: 2.5 s is 25.
    EXPECT_EQ(v.periodTenths, 25);

    v = Parse({"program", "put", "9", "-"}).invocation;
    EXPECT_EQ(v.command, CtlCommand::ProgramPut);
    EXPECT_EQ(v.program, 9);
    // A lone "-" is accepted as the file argument, not refused as an unknown option.
    EXPECT_EQ(v.file, "-");

    v = Parse({"program", "check", "p.csv"}).invocation;
    EXPECT_EQ(v.command, CtlCommand::ProgramCheck);
    EXPECT_EQ(v.low, kDeviceLowestLimit) << "the device's whole range";
    EXPECT_EQ(v.high, kDeviceHighestLimit);
    // The option takes two words, so -20 and 60 must both be consumed before p.csv is seen as the
    // file.
    v = Parse({"program", "check", "--limits", "-20", "60", "p.csv"}).invocation;
    EXPECT_EQ(v.low, -20);
    EXPECT_EQ(v.high, 60);

    v = Parse({"watch", "--for", "15m", "--csv", "run.csv", "--period", "0.5e1"}).invocation;
    EXPECT_EQ(v.command, CtlCommand::Watch);
    EXPECT_EQ(v.forMs, 15 * 60 * 1000);
    EXPECT_EQ(v.csvFile, "run.csv");
    // Exponents are accepted: 0.5e1 is 5 s, so 50 tenths.
    EXPECT_EQ(v.periodTenths, 50);

    // A command text is joined as typed, and after "--" even a word with '-' is text.
    v = Parse({"send", "14", "-10", "80"}).invocation;
    EXPECT_EQ(v.text, "14 -10 80");
    v = Parse({"send", "--", "--x"}).invocation;
    EXPECT_EQ(v.text, "--x");
}

TEST(CtlArguments, helpAndVersionWinOverEverythingElse) {
    EXPECT_TRUE(Parse({"--help"}).invocation.help);
    EXPECT_TRUE(Parse({"status", "-h"}).invocation.help);
    // Both the command and an option are unknown here, yet the request for help must leave the
    // error empty.
    const CtlArguments mistaken = Parse({"frobnicate", "--no-such", "--help"});
    EXPECT_TRUE(mistaken.invocation.help);
    EXPECT_TRUE(mistaken.error.isEmpty());
    EXPECT_TRUE(Parse({"--version"}).invocation.version);
}

TEST(CtlArguments, mistakesAreToldWithWhatWasWrong) {
    struct Case {
        QStringList words;
        const char* named; // a part of the message that shows what was wrong
    };
    // Several rows sit at an edge. A period of 25.6 s is refused, and 1.05 s would be 10.5 tenths,
    // which is no whole number. Limits must be whole and in rising order, and a decimal comma is
    // no number. The long send text has 34 characters and its message must mention 31. An option
    // given to the wrong command is answered with the command it belongs to, as --for with watch.
    const Case cases[] = {
        {{}, ""},
        {{"frobnicate"}, "frobnicate"},
        {{"program"}, "program"},
        {{"program", "erase", "3"}, "program erase"},
        {{"status", "now"}, "now"},
        {{"--bogus", "status"}, "--bogus"},
        {{"-x", "status"}, "-x"},
        {{"--simulate", "--port", "/dev/ttyUSB0", "status"}, "--simulate"},
        {{"status", "--port"}, "--port"},
        {{"--timeout", "0", "status"}, "0"},
        {{"--timeout", "soon", "status"}, "soon"},
        {{"setpoint"}, "T"},
        {{"setpoint", "warm"}, "warm"},
        {{"setpoint", "25,5"}, "25,5"},
        {{"setpoint", "nan"}, "nan"},
        {{"setpoint", "150"}, "150"},
        {{"limits", "80", "-10"}, "80"},
        {{"limits", "-10"}, "HIGH"},
        {{"limits", "-10", "100"}, "100"},
        {{"limits", "0.5", "10"}, "0.5"},
        {{"program", "use", "10"}, "10"},
        {{"program", "get", "-1"}, "-1"},
        {{"program", "get", "x"}, "x"},
        {{"program", "put", "3"}, "FILE"},
        {{"telemetry", "on"}, "PERIOD"},
        {{"telemetry", "on", "0.5"}, "0.5"},
        {{"telemetry", "on", "25.6"}, "25.6"},
        {{"telemetry", "on", "1.05"}, "1.05"},
        {{"telemetry", "off", "1"}, "1"},
        {{"send"}, "TEXT"},
        {{"send", "05 0 0 25.00 600 1 0 and much more"}, "31"},
        {{"send", "06\r07"}, ""},
        {{"watch", "--for", "-5"}, "-5"},
        {{"watch", "--for", "soon"}, "soon"},
        {{"watch", "--period", "0"}, "0"},
        {{"status", "--for", "5"}, "watch"},
        {{"status", "--limits", "0", "10"}, "program check"},
        {{"program", "check", "p.csv", "--limits", "10", "0"}, "10"},
        {{"--json=yes", "status"}, "--json"},
        {{"status", "--broker", "mqtt://h"}, "serve"},
        {{"status", "--allow-commands"}, "serve"},
        {{"status", "--period", "2"}, "watch"},
    };
    for (const Case& c : cases) {
        const CtlArguments parsed = Parse(c.words);
        // The words are printed on failure, since the loop gives no other hint which row broke.
        EXPECT_FALSE(parsed.error.isEmpty()) << qPrintable(c.words.join(' '));
        EXPECT_TRUE(parsed.error.contains(QLatin1String(c.named)))
            << qPrintable(c.words.join(' ') + " -> " + parsed.error);
    }
}

TEST(CtlArguments, durationsTakeSecondsMinutesAndHours) {
    EXPECT_EQ(ParseDuration("90"), 90000);
    EXPECT_EQ(ParseDuration("90s"), 90000);
    EXPECT_EQ(ParseDuration("1.5m"), 90000);
    EXPECT_EQ(ParseDuration("2h"), 7200000);
    // This is 0.1 ms; it becomes 1, not 0, so a positive duration does not vanish in the
    // conversion.
    EXPECT_EQ(ParseDuration("0.0001"), 1);
    // -1 marks a refused text, so zero and negative durations are errors too. 1e20h would be
    // 3.6e26 ms, far beyond a 64-bit integer, and must be caught before the conversion.
    for (const char* bad : {"", "0", "-1", "h", "5d", "1e20h", "inf"})
        EXPECT_EQ(ParseDuration(bad), -1) << bad;
}

} // namespace
} // namespace qm
