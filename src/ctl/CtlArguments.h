// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of qm7350ctl's shell commands, read into one value before anything touches a
// port (CommandLine says how the words are split). Every argument is checked here, so a mistake
// is told (exit 2) and nothing is sent.

#include "CommandLine.h"
#include "DeviceNumbers.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

enum class CtlCommand {
    None,
    List,
    Status,
    Start,
    Stop,
    SetPoint,
    ProgramUse,
    Limits,
    TelemetryOn,
    TelemetryOff,
    ProgramGet,
    ProgramPut,
    ProgramCheck,
    Watch,
    Send,
    Report,
};

struct CtlInvocation {
    bool help = false;
    bool version = false;
    // The device
    QString port;
    bool simulate = false;
    int timeoutMs = kDefaultTimeoutMs;
    bool json = false;

    CtlCommand command = CtlCommand::None;
    double setPoint = 0.0; // setpoint, checked against the device's range
    QString setPointText;  // as typed: checked again against the limits in force
    int program = 0;       // program use/get/put
    int low = 0, high = 0; // limits; program check --limits (default the device's range)
    int periodTenths = 0;  // telemetry on; watch --period (0: the device's own)
    QString file;          // program put/check; "-" is standard input
    QString text;          // send
    qint64 forMs = 0;      // watch --for (0: until interrupted)
    QString csvFile;       // watch --csv
    bool force = false;    // watch --force: an existing --csv file is overwritten
    // report: its files, the set point where the record has none, the band, the PDF to write
    QStringList files;
    std::optional<double> reportSetPoint;
    std::optional<double> band; // none: the report's default
    QString pdfFile;
};

struct CtlArguments {
    CtlInvocation invocation;
    QString error; // for standard error, exit 2; empty when the line is good
};

// The arguments after the program's name.
CtlArguments ParseCtlArguments(const QStringList& arguments);

// "90", "90s", "15m", "2h", "1.5h": milliseconds, or -1 when it is no positive duration.
qint64 ParseDuration(const QString& text);

} // namespace qm
