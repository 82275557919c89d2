// SPDX-License-Identifier: GPL-3.0-or-later
// qm7350ctl as a user runs it: every command against the in-process virtual thermostat
// (--simulate) and against qm7350-sim on a pseudo-terminal, bad arguments that send nothing,
// a missing port, a silent device, the signals, and no display.
#include "CtlFixtures.h"
#include "PortLock.h"
#include "Pty.h"
#include "SerialDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <csignal>

namespace qm::test {
namespace {

// --- Without a device ------------------------------------------------------------------------

// Each mistake exits 2 with a message before any port opens: the terminal sees no byte, not
// even the wake-up.
TEST_F(CtlTest, badArgumentsExitTwoAndSendNothing) {
    // The pseudo-terminal is a trap: each case below names it as the port, and the test holds the
    // other end, where a byte sent by mistake would turn up.
    Pty pty;
    const QString port = QString::fromStdString(pty.SlavePath());
    const QString fiveFields = ctl_->WriteFile("five.csv", "0;20.0;60;1;0\n1;20.0;60;0\n");
    const QString twenty =
        ctl_->WriteFile("twenty.csv", QByteArray("0;20.0;60;0;0\n").repeated(11) +
                                          QByteArray("1;20;60;0;0\n").repeated(9));
    const QString empty = ctl_->WriteFile("empty.csv", "");
    const QString timeZero = ctl_->WriteFile("time0.csv", "0;20.0;60;1;0\n1;20.0;0;0;0\n");
    const QString hundredths = ctl_->WriteFile("hundredths.csv", "0;25.55;60;0;0\n");
    // `named` is a piece of text that standard error must contain, in the language the program
    // runs in here, Russian.
    struct Case {
        QStringList arguments;
        const char* named;
    };
    const Case cases[] = {
        {{"frobnicate"}, "frobnicate"},
        {{"setpoint", "warm"}, "warm"},
        {{"limits", "80", "-10"}, "80"},
        {{"program", "get", "10"}, "10"},
        {{"program", "put", "3", fiveFields}, "строка 2"},
        {{"program", "put", "3", twenty}, "строка 2"}, // the same line number twice
        {{"program", "put", "3", twenty}, "строка 12"},
        {{"program", "put", "3", empty}, "empty.csv"},
        {{"program", "put", "3", timeZero}, "строка 2: строка программы 1: время 0"},
        {{"program", "put", "3", ctl_->FilePath("missing.csv")}, "missing.csv"},
        {{"watch", "--csv", fiveFields + "/run.csv"}, "run.csv"}, // a folder that is a file
        {{"send", "06\n07"}, ""},
        // One set-point rule: whole tenths, no exponent.
        {{"setpoint", "25.55"}, "25.55"},
        {{"setpoint", "2.5e1"}, "2.5e1"},
        {{"program", "put", "3", hundredths},
         "строка 1: строка программы 0: уставка 25.55: термостат принимает только десятые"},
        {{"--timeout", "86401", "status"}, "не больше 86400"},
        {{"watch", "--force"}, "--csv"},
        // What a user typed is shown with its control characters escaped.
        {{"frob\x1b[2Jnicate"}, "\"frob\\x1b[2Jnicate\""},
    };
    for (const Case& c : cases) {
        // The port goes before the command, so the same prefix serves whatever arguments the case
        // has. The checks are EXPECT, so one failing case does not hide the ones after it.
        const CtlRun run = ctl_->Run(QStringList{"--port", port} + c.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.Describe();
        EXPECT_TRUE(run.Err().contains(QString::fromUtf8(c.named))) << run.Describe();
        EXPECT_TRUE(run.out.isEmpty()) << run.Describe();
    }
    // One read after the loop covers the runs together, since the terminal keeps bytes until they
    // are read. It waits 200 ms and returns an empty string if nothing came.
    EXPECT_EQ(pty.Receive(1, std::chrono::milliseconds(200)), "");
}

TEST_F(CtlTest, programCheckNeedsNoDeviceAndNamesTheLines) {
    const QString good = ctl_->WriteFile("good.csv", ProgramHoldingTheTelemetrySwitch());
    CtlRun run = ctl_->Run({"program", "check", good, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    EXPECT_TRUE(run.Json()["valid"].toBool());
    EXPECT_EQ(run.Json()["end"].toString(), "loops");
    // One pass is 11 * 102 = 1122 seconds; the put tests count 11 lines in the same program.
    EXPECT_EQ(run.Json()["pass_seconds"].toInt(), 11 * 102);

    run = ctl_->Run({"program", "check", "--limits", "-10", "25", good});
    EXPECT_EQ(run.exitCode, 2) << run.Describe();
    EXPECT_TRUE(run.Out().contains("строка 5: неверна (строка 7 файла): уставка 25.5 выше"))
        << run.Describe();
    // Two lines with the same number make the file unusable, so the message goes to standard
    // error. In the next run the file can be read and only a value is wrong, so the verdict is
    // part of the result on standard output. Both exit 2.
    run = ctl_->Run({"program", "check", "-"}, "0;20;60;0;0\n0;21;60;0;0\n");
    EXPECT_EQ(run.exitCode, 2) << run.Describe();
    EXPECT_TRUE(run.Err().contains("-: строка 2")) << run.Describe();
    run = ctl_->Run({"program", "check", "-"}, "0;25.55;60;0;0\n");
    EXPECT_EQ(run.exitCode, 2) << run.Describe();
    EXPECT_TRUE(run.Out().contains("термостат принимает только десятые доли")) << run.Describe();
}

// Line 1 leads to line 2, which the file does not hold, and line 3 is what a read of a line
// never written gives: neither is written by a put, so where the program goes from there is
// what the device holds - unknown here, not the program's end.
TEST_F(CtlTest, programCheckTellsALineItDoesNotKnowAsUnknown) {
    const QByteArray text = "0;20.0;60;1;0\n1;25.0;60;2;0\n3;0.0;0;0;0\n";
    CtlRun run = ctl_->Run({"program", "check", "-", "--json"}, text);
    // An unknown end is a finding, not a failure, so the exit code stays 0.
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    EXPECT_EQ(run.Json()["end"].toString(), "unknown") << run.Describe();
    // The end line is the one the walk could not enter, 2, not the last one it knew, 1.
    EXPECT_EQ(run.Json()["end_line"].toInt(), 2) << run.Describe();
    EXPECT_TRUE(run.Json()["lines"].toArray()[2].toObject()["blank"].toBool()) << run.Describe();
    run = ctl_->Run({"program", "check", "-"}, text);
    EXPECT_TRUE(run.Out().contains("Конец: неизвестен: ход доходит до строки 2")) << run.Describe();
    EXPECT_TRUE(run.Out().contains("строка 3: пустая (время 0)")) << run.Describe();
}

TEST_F(CtlTest, aPortThatDoesNotExistExitsThreeNamingIt) {
    // The arguments are well formed and it is the port that fails, hence 3 and not the 2 of a bad
    // argument.
    const CtlRun run = ctl_->Run({"--port", "/nonexistent", "status"});
    EXPECT_EQ(run.exitCode, 3) << run.Describe();
    EXPECT_TRUE(run.Err().contains("/nonexistent")) << run.Describe();
}

// Another program holds the port (here this test, through the serial backend and the lock
// folder every program of ours uses): status is refused before the port is touched, naming the
// holder, and list shows who holds it without opening it. Once free, list opens it to ask who
// is there: this silent terminal is no thermostat.
TEST_F(CtlTest, aHeldPortIsRefusedNamingItsHolderAndListedAsBusy) {
    Pty pty;
    const QString port = QString::fromStdString(pty.SlavePath());
    // The holder lives in the test's own process, so the process number and name expected below
    // are the test's own.
    SerialDriver holder(pty.SlavePath());
    DriverHandle handle = 0;
    ASSERT_EQ(holder.OpenByDescription(kThermostatDescription, &handle), DRV_OK);
    const qint64 pid = QCoreApplication::applicationPid();
    const QString name = QString::fromStdString(ProcessName(pid));

    CtlRun run = ctl_->Run({"--port", port, "status"});
    EXPECT_EQ(run.exitCode, 3) << run.Describe();
    EXPECT_TRUE(run.Err().contains(
        QString("%1 используется процессом %2 (%3).").arg(port).arg(pid).arg(name)))
        << run.Describe();
    EXPECT_EQ(pty.Receive(1, std::chrono::milliseconds(200)), "") << "nothing was written";

    // A busy port is still an answer to list, so it exits 0 where status exits 3. The output is an
    // array, which CtlRun::Json would turn into an empty object.
    run = ctl_->Run({"--port", port, "list", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    QJsonObject listed = QJsonDocument::fromJson(run.out).array().first().toObject();
    EXPECT_EQ(listed["port"].toString(), port);
    EXPECT_TRUE(listed["busy"].toBool()) << run.Describe();
    EXPECT_EQ(listed["holder"].toObject()["pid"].toInteger(), pid) << run.Describe();
    EXPECT_EQ(listed["holder"].toObject()["name"].toString(), name) << run.Describe();
    // Null means the question was not put. After the release the same key is false: asked, and no
    // thermostat answered.
    EXPECT_TRUE(listed["thermostat"].isNull()) << "not asked: " << run.Describe();
    run = ctl_->Run({"--port", port, "list"});
    // The text form is separated by tabs: the port, a dash, an empty field, the state, then the
    // holder.
    EXPECT_TRUE(run.Out().startsWith(port + "\t-\t\tне проверен: порт занят\tзанят процессом " +
                                     QString::number(pid)))
        << run.Describe();
    EXPECT_EQ(pty.Receive(1, std::chrono::milliseconds(50)), "") << "a held port is not opened";

    // The lock has to be gone before list runs again, or the port would still be reported as busy.
    ASSERT_EQ(holder.Close(handle), DRV_OK);
    // The terminal stays silent, so the one-second timeout keeps this query short.
    run = ctl_->Run({"--port", port, "--timeout", "1", "list", "--json"});
    listed = QJsonDocument::fromJson(run.out).array().first().toObject();
    EXPECT_FALSE(listed["busy"].toBool()) << run.Describe();
    EXPECT_TRUE(listed["holder"].isNull()) << run.Describe();
    EXPECT_TRUE(listed["opens"].toBool()) << run.Describe();
    // Compared as a value because toBool() also gives false for null, and the difference between
    // the two is the point here.
    EXPECT_EQ(listed["thermostat"], QJsonValue(false)) << run.Describe();
    EXPECT_EQ(pty.Receive(1), "\r") << "asked with the wake-up";
}

// list --port says only what it found: a missing port is no such file, a file is no serial
// port, and a thermostat is one because it answered, with its identity.
TEST_F(CtlTest, listOfOnePortSaysWhatItFoundNeverAGuess) {
    // The expected text is built by qt_error_string, so it follows the system's own wording for a
    // missing file.
    CtlRun run = ctl_->Run({"--port", "/dev/nonexistent", "list"});
    EXPECT_EQ(run.exitCode, 3) << run.Describe();
    EXPECT_TRUE(run.Err().contains("/dev/nonexistent: " + qt_error_string(ENOENT)))
        << run.Describe();
    EXPECT_TRUE(run.out.isEmpty()) << run.Describe();

    // An existing path that is no serial port is a result, not an error: exit 0 with false, where
    // the missing path above exits 3.
    run = ctl_->Run({"--port", "/etc/passwd", "list", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    const QJsonObject file = QJsonDocument::fromJson(run.out).array().first().toObject();
    EXPECT_EQ(file["thermostat"], QJsonValue(false)) << run.Describe();
    EXPECT_TRUE(file["identity"].isNull()) << run.Describe();

    SimServer sim;
    ASSERT_TRUE(sim.Ready());
    // The port is given as the simulator's symbolic link, so this also shows that a link to a
    // terminal is accepted.
    run = ctl_->Run({"--port", sim.Link(), "list", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    const QJsonObject device = QJsonDocument::fromJson(run.out).array().first().toObject();
    EXPECT_TRUE(device["thermostat"].toBool()) << run.Describe();
    EXPECT_EQ(device["identity"].toString(), "QM7350 FW 2.14 SN 004711") << run.Describe();
}

// A device whose identity holds ESC sequences (a colour, a screen clear): list --port shows
// them escaped in its text, and JSON carries them escaped as JSON does.
TEST_F(CtlTest, anIdentityWithControlCharactersReachesNoTerminalAsIs) {
    for (const bool json : {false, true}) {
        Pty pty;
        QStringList arguments{"--port", QString::fromStdString(pty.SlavePath()), "list"};
        if (json)
            arguments << "--json";
        QElapsedTimer started;
        started.start();
        // Start and not Run, because the test has to play the device while the program is running.
        const auto process = ctl_->Start(arguments);
        // The exchange goes in turns: the program sends a carriage return, waits for the ">"
        // prompt, then sends its query 03. A failed ASSERT leaves the test at once, and destroying
        // the QProcess then kills the child.
        ASSERT_EQ(pty.Receive(1), "\r") << "the wake-up";
        pty.Send(">");
        ASSERT_EQ(pty.Receive(3), "03\r") << "the identity query";
        // The identity carries ESC [2J, which clears a screen, ESC [31m, which turns text red, and
        // the byte 0x9b, the one-byte form of ESC [ on 8-bit terminals.
        pty.Send(">03 <03 QM7350 \x1b[2J\x1b[31mRED\x9b\r\n");
        const CtlRun run = CtlProgram::Collect(*process, started);
        EXPECT_EQ(run.exitCode, 0) << run.Describe();
        EXPECT_FALSE(run.out.contains('\x1b')) << run.Describe();
        // Looks at raw bytes. U+009B in UTF-8 is C2 9B, so the character is caught in its encoded
        // form as well as the bare byte.
        EXPECT_FALSE(run.out.contains('\x9b')) << run.Describe();
        EXPECT_TRUE(run.Out().contains(json ? "QM7350 \\u001b[2J\\u001b[31mRED"
                                            : "QM7350 \\x1b[2J\\x1b[31mRED"))
            << run.Describe();
    }
}

// A device that never answers: the start is cut at --timeout, whatever the identity window.
TEST_F(CtlTest, aSilentDeviceExitsFourAtTheTimeout) {
    Pty pty;
    // The option stands after the command here and before it in other tests; both places have to
    // work.
    const CtlRun run =
        ctl_->Run({"--port", QString::fromStdString(pty.SlavePath()), "status", "--timeout", "1"});
    EXPECT_EQ(run.exitCode, 4) << run.Describe();
    EXPECT_LT(run.ms, kFunctionalBoundMs) << run.Describe();
    // The message has to state the limit that was in force, 1 second.
    EXPECT_TRUE(run.Err().contains("1 с")) << run.Describe();
}

TEST_F(CtlTest, aSignalDuringTheStartEndsItAtOnce) {
    Pty pty;
    QElapsedTimer started;
    started.start();
    const auto process = ctl_->Start({"--port", QString::fromStdString(pty.SlavePath()), "status"});
    // Waiting for the wake-up makes sure the program has opened the port and begun its start. Sent
    // sooner, the signal could arrive while the process was still loading.
    ASSERT_TRUE(pty.Receive(1) == "\r") << "the wake-up";
    ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
    const CtlRun run = CtlProgram::Collect(*process, started);
    // Collect gives -1 for a process killed by a signal, so 130 shows that the program caught
    // SIGTERM and ended by itself.
    EXPECT_EQ(run.exitCode, 130) << run.Describe();
    EXPECT_LT(run.ms, kFunctionalBoundMs) << run.Describe();
}

TEST_F(CtlTest, theProgramLinksNeitherQtGuiNorQtWidgets) {
    QProcess ldd;
    ldd.start("ldd", {QStringLiteral(QM7350CTL_PATH)});
    ASSERT_TRUE(ldd.waitForFinished());
    const QString libraries = QString::fromUtf8(ldd.readAllStandardOutput());
    // Proves that ldd really listed the libraries; with empty output the two checks below would
    // pass without testing anything.
    EXPECT_TRUE(libraries.contains("libQt6Core")) << qPrintable(libraries);
    EXPECT_FALSE(libraries.contains("libQt6Gui")) << qPrintable(libraries);
    EXPECT_FALSE(libraries.contains("libQt6Widgets")) << qPrintable(libraries);
}

// --- The in-process virtual thermostat -------------------------------------------------------

TEST_F(CtlTest, statusAsJsonWithoutADisplay) {
    const CtlRun run = Simulated({"status", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    const QJsonObject json = run.Json();
    EXPECT_EQ(json["identity"].toString(), "QM7350 FW 2.14 SN 004711");
    EXPECT_EQ(json["port"].toString(), "sim://thermostat");
    EXPECT_EQ(json["mode"].toString(), "temperature");
    EXPECT_FALSE(json["running"].toBool());
    EXPECT_TRUE(json["setpoint"].isDouble());
    EXPECT_TRUE(json["temperatures"].toObject()["main"].isDouble());
    EXPECT_TRUE(json["status"].toObject()["flags"].toArray().contains("computer_control"));
    EXPECT_EQ(json["limits"].toObject(), QJsonObject({{"low", -90}, {"high", 90}}));
    EXPECT_EQ(json["program"].toObject()["number"].toInt(), 0);
    EXPECT_FALSE(json["telemetry"].toObject()["on"].toBool());
}

TEST_F(CtlTest, everyCommandAgainstTheVirtualThermostat) {
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* printed;
    };
    // The runs do not share a device. Limits are set to -20 and 80 in some cases, yet the later
    // "send 14" still answers -90 and +90, and 95 is refused against 90.0.
    const Case cases[] = {
        {{"status"}, 0, "Прибор: QM7350 FW 2.14 SN 004711"},
        {{"start", "--json"}, 0, "\"running\": true"},
        {{"stop"}, 0, "Выкл."},
        {{"setpoint", "30.5", "--json"}, 0, "\"setpoint\": 30.5"},
        {{"program", "use", "3", "--json"}, 0, "\"number\": 3"},
        {{"limits", "-20", "80", "--json"}, 0, "\"high\": 80"},
        {{"limits", "-20", "80"}, 0, "Пределы: от -20 до 80 °C"},
        {{"telemetry", "on", "1.0", "--json"}, 0, "\"period\": 1"},
        {{"telemetry", "off"}, 0, "Телеметрия: Выкл."},
        {{"program", "get", "0"}, 0, "LINE;SETPOINT;TIME;NEXT;MODE\n0;"},
        {{"send", "14"}, 0, "<14 -90 +90"},
        {{"send", "99"}, 1, "<ERROR-08"},
        {{"setpoint", "95"}, 2, "выше верхнего предела 90.0"}, // outside the limits in force
        {{"list", "--json"}, 0, "\"thermostat\": true"},
    };
    for (const Case& c : cases) {
        const CtlRun run = Simulated(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.Describe();
        // With exit code 2 the text is sought on standard error. With 1 the device's reply is
        // still on standard output, and the refusal message is checked separately on standard
        // error.
        EXPECT_TRUE(
            (c.exitCode == 2 ? run.Err() : run.Out()).contains(QString::fromUtf8(c.printed)))
            << run.Describe();
        if (c.exitCode == 1) {
            EXPECT_TRUE(run.Err().contains("термостат отказал")) << run.Describe();
        }
    }
}

// Without a terminal on standard error, a transfer prints its result and nothing else.
TEST_F(CtlTest, programPutWritesAndReadsBackEveryLine) {
    const QString file = ctl_->WriteFile("put.csv", ProgramHoldingTheTelemetrySwitch());
    const CtlRun run = Simulated({"program", "put", "7", file, "--json"});
    // ASSERT, since the JSON read below means nothing if the transfer failed.
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    EXPECT_TRUE(run.Json()["confirmed"].toBool()) << run.Describe();
    EXPECT_EQ(run.Json()["lines"].toArray().size(), 11);
    EXPECT_TRUE(run.err.isEmpty()) << run.Describe();
}

TEST_F(CtlTest, watchPrintsTelemetryForItsDurationAndJournalsIt) {
    // A journal or CSV left in this folder from before would upset the counts at the end, so both
    // are cleared first.
    QDir(ctl_->FilePath("Telemetry")).removeRecursively();
    const QString csv = ctl_->FilePath("watch.csv");
    QFile::remove(csv);
    const CtlRun run = Simulated({"watch", "--for", "2.5", "--period", "1", "--csv", csv});
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    const QStringList lines = run.Out().split('\n', Qt::SkipEmptyParts);
    // At one line a second, 2.5 seconds leave room for the header and at least one line. The exact
    // number depends on timing, so only the minimum is required.
    ASSERT_GE(lines.size(), 2) << run.Describe();
    EXPECT_TRUE(lines[0].startsWith("DATE;TIME;DEVICE_TIME;")) << run.Describe();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Standard output was split at line feeds and the CSV is counted by CR LF pairs. Equal numbers
    // mean the file got as many rows as the screen, each with its full line ending.
    EXPECT_EQ(file.readAll().count("\r\n"), lines.size()) << "the header and every line";
    const QStringList journals = QDir(ctl_->FilePath("Telemetry")).entryList(QDir::Files);
    ASSERT_EQ(journals.size(), 1) << run.Describe();
}

// --- qm7350-sim on a pseudo-terminal ---------------------------------------------------------

TEST_F(CtlSimTest, commandsChangeTheDeviceForTheNextRun) {
    // Unlike the in-process runs, these reach one simulator that outlives each command, so a later
    // Status sees what the earlier ones set.
    EXPECT_EQ(Serial({"setpoint", "30.5"}).exitCode, 0);
    EXPECT_EQ(Serial({"limits", "-20", "80"}).exitCode, 0);
    EXPECT_EQ(Serial({"start"}).exitCode, 0);
    // Read before the switch to a program, so that the set point, limits and running state are
    // checked as the first three commands left them.
    QJsonObject status = Status();
    EXPECT_DOUBLE_EQ(status["setpoint"].toDouble(), 30.5);
    EXPECT_EQ(status["limits"].toObject(), QJsonObject({{"low", -20}, {"high", 80}}));
    EXPECT_TRUE(status["running"].toBool());
    EXPECT_EQ(Serial({"program", "use", "3"}).exitCode, 0);
    EXPECT_EQ(Serial({"stop"}).exitCode, 0);
    status = Status();
    EXPECT_EQ(status["mode"].toString(), "program");
    EXPECT_EQ(status["program"].toObject()["number"].toInt(), 3);
    EXPECT_FALSE(status["running"].toBool());
    // The raw query has to agree with the JSON: program 3 was chosen above, so the device replies
    // with 3.
    const CtlRun sent = Serial({"send", "07"});
    EXPECT_EQ(sent.exitCode, 0) << sent.Describe();
    EXPECT_TRUE(sent.Out().contains("<07 3")) << sent.Describe();
    const CtlRun listed = Serial({"list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.Describe();
    EXPECT_TRUE(listed.Out().startsWith(sim_.Link() + '\t')) << listed.Describe();
}

TEST_F(CtlSimTest, programWithTheTelemetrySwitchInItsLinesRoundTrips) {
    const QByteArray program = ProgramHoldingTheTelemetrySwitch();
    const QString file = ctl_->WriteFile("roundtrip.csv", program);
    const CtlRun put = Serial({"program", "put", "4", file});
    ASSERT_EQ(put.exitCode, 0) << put.Describe();
    // One confirmation is printed for each line written, and the program has 11.
    EXPECT_EQ(put.Out().count("записана и подтверждена"), 11) << put.Describe();
    const CtlRun get = Serial({"program", "get", "4"});
    ASSERT_EQ(get.exitCode, 0) << get.Describe();
    // Compared byte for byte, so get has to print the header, number format and line ends just as
    // the file had them.
    EXPECT_EQ(get.out, program);
}

// The set points are checked against the limits the device holds: nothing is written.
TEST_F(CtlSimTest, aLineOutsideTheDevicesLimitsWritesNothing) {
    // Read first, because "nothing is written" is shown by comparing the program with itself
    // before and after.
    const CtlRun before = Serial({"program", "get", "5"});
    ASSERT_EQ(before.exitCode, 0) << before.Describe();
    ASSERT_EQ(Serial({"limits", "-20", "40"}).exitCode, 0);
    const QString file = ctl_->WriteFile("hot.csv", "0;20;60;1;0\n1;45;60;0;0\n");
    const CtlRun put = Serial({"program", "put", "5", file});
    EXPECT_EQ(put.exitCode, 2) << put.Describe();
    EXPECT_TRUE(put.Err().contains(
        "hot.csv: строка 2: строка программы 1: уставка 45.0 выше верхнего предела 40.0"))
        << put.Describe();
    EXPECT_EQ(Serial({"program", "get", "5"}).out, before.out);
}

// Telemetry switched on by a command stays on; watch switches off what it switched on, at the
// end of its duration and at a signal.
TEST_F(CtlSimTest, telemetryIsLeftAsTheCommandMeantIt) {
    // Makes sure that telemetry is off at the start; otherwise the changes below would prove
    // nothing.
    EXPECT_FALSE(Status()["telemetry"].toObject()["on"].toBool());
    EXPECT_EQ(Serial({"telemetry", "on", "1.5"}).exitCode, 0);
    EXPECT_EQ(Status()["telemetry"].toObject(), QJsonObject({{"on", true}, {"period", 1.5}}));
    EXPECT_EQ(Serial({"telemetry", "off"}).exitCode, 0);
    EXPECT_FALSE(Status()["telemetry"].toObject()["on"].toBool());

    const CtlRun watched = Serial({"watch", "--for", "2", "--period", "1", "--json"});
    EXPECT_EQ(watched.exitCode, 0) << watched.Describe();
    // With --json, watch prints an object on each line, so the first line is parsed alone; the
    // whole output is not one JSON document.
    const QJsonObject line = QJsonDocument::fromJson(watched.out.split('\n').value(0)).object();
    EXPECT_TRUE(line["t_main"].isDouble()) << watched.Describe();
    EXPECT_FALSE(Status()["telemetry"].toObject()["on"].toBool());

    for (int signal : {SIGINT, SIGTERM}) {
        QElapsedTimer started;
        started.start();
        // No --for is given, so the signal is what ends this watch.
        const auto process = ctl_->Start({"--port", sim_.Link(), "watch", "--period", "1"});
        ASSERT_TRUE(process->waitForReadyRead(kFunctionalBoundMs)); // the header
        // The loop body is empty because waitForReadyRead does the work. bytesAvailable counts
        // without consuming, so Collect can still return the text; 80 bytes are taken as more than
        // the header alone. A wait that times out ends the loop.
        while (process->bytesAvailable() < 80 && process->waitForReadyRead(kFunctionalBoundMs)) {
        } // and a line
        ::kill(static_cast<pid_t>(process->processId()), signal);
        const CtlRun run = CtlProgram::Collect(*process, started);
        // Being interrupted is the normal end of a watch, so it exits 0, where a signal during the
        // start of status gives 130. The device is asked afterwards, since the exit code alone
        // does not show that telemetry was switched off.
        EXPECT_EQ(run.exitCode, 0) << run.Describe();
        EXPECT_FALSE(Status()["telemetry"].toObject()["on"].toBool()) << signal;
    }
}

// A device under local control refuses regulation commands with its own words.
TEST_F(CtlSimTest, aRefusalExitsOneWithTheDevicesText) {
    // Control returns once the line is sent, not once it is obeyed. The loop below therefore asks
    // for the status until the computer_control flag is gone, and gives up after the time bound.
    sim_.Control("local on");
    QElapsedTimer waited;
    waited.start();
    while (Status()["status"].toObject()["flags"].toArray().contains("computer_control") &&
           waited.elapsed() < kFunctionalBoundMs) {
    }
    const CtlRun run = Serial({"start"});
    // The command was valid and reached the device, which refused it: 1, not the 2 of a bad
    // argument.
    EXPECT_EQ(run.exitCode, 1) << run.Describe();
    EXPECT_TRUE(run.Err().contains("Локальное управление")) << run.Describe();
}

// English from the settings, with the catalogue beside the program.
TEST(CtlLanguage, messagesFollowTheSettingsLanguage) {
    // Uses a CtlProgram of its own, because the language comes from the settings file that the
    // constructor writes into the program's folder.
    CtlProgram english(1033, QStringLiteral(QM7350_CATALOGUE_ENU));
    ASSERT_TRUE(english.Ready());
    const CtlRun run = english.Run({"setpoint", "warm"});
    EXPECT_EQ(run.exitCode, 2);
    // The same mistake as in the bad-argument cases, so the exit code stays 2 and only the wording
    // changes with the language.
    EXPECT_TRUE(run.Err().contains("“warm” is not a number")) << run.Describe();
    const CtlRun help = english.Run({"--help"});
    EXPECT_TRUE(help.Out().contains("Exit codes")) << help.Describe();
}

} // namespace
} // namespace qm::test

int main(int argc, char** argv) {
    // QProcess and applicationPid rely on the application object, so it is made before the tests
    // run and lives until they end. It keeps a reference to argc, which InitGoogleTest then
    // reduces as it removes its own flags.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
