// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of qm7350ctl, read into one value before anything touches a port:
//   qm7350ctl [--port PATH | --simulate] [--timeout SECONDS] [--json] COMMAND [ARGUMENTS]
// Options may stand before or after the command. A word that starts with '-' and goes on with
// a digit or a point is a number (limits -10 80), not an option; "--" ends the options. Every
// argument is checked here, so a mistake is told (exit 2) and nothing is sent.

#include "BrokerAddress.h"
#include "DeviceNumbers.h"

#include <QString>
#include <QStringList>

namespace qm {

inline constexpr int kDefaultTimeoutMs = 5000;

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
    Serve,
};

// serve: the bridge to an MQTT broker.
struct ServeOptions {
    BrokerAddress broker;
    QStringList ports; // --port, as often as given
    bool all = false;  // every thermostat found by its USB description
    QString credentials;
    QString ca;
    QString prefix = QStringLiteral("qm7350");
    bool allowCommands = false;
    QString config; // --config FILE: its options come before the command line's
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
    double setPoint = 0.0; // setpoint
    int program = 0;       // program use/get/put
    int low = 0, high = 0; // limits; program check --limits (default the device's range)
    int periodTenths = 0;  // telemetry on; watch --period (0: the device's own)
    QString file;          // program put/check; "-" is standard input
    QString text;          // send
    qint64 forMs = 0;      // watch --for (0: until interrupted)
    QString csvFile;       // watch --csv
    ServeOptions serve;    // serve; --period and --simulate as above
};

struct CtlArguments {
    CtlInvocation invocation;
    QString error; // for standard error, exit 2; empty when the line is good
};

// The arguments after the program's name. `configWords`: the options of serve's --config file,
// read before the command line's (which win; ports add up); until they are given, a serve with
// --config is only checked for the config file's name.
CtlArguments ParseCtlArguments(const QStringList& arguments,
                               const QStringList* configWords = nullptr);

// One argument's check, shared with the broker's command payloads: the value, or the reason.
QString ReadSetPointWord(const QString& word, double* setPoint);
QString ReadLimitWords(const QString& lowText, const QString& highText, int* low, int* high);
QString ReadPeriodWord(const QString& text, int* tenths);
QString ReadProgramNumberWord(const QString& word, int* program);

// "90", "90s", "15m", "2h", "1.5h": milliseconds, or -1 when it is no positive duration.
qint64 ParseDuration(const QString& text);

} // namespace qm
