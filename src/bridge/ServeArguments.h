// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of `qm7350ctl serve`, the bridge to an MQTT broker, read into one value
// before anything touches a port or the broker (CommandLine says how the words are split):
//   qm7350ctl serve --broker URL (--port PATH ... | --all | --simulate) [OPTIONS]
// A mistake is told (exit 2) and nothing is opened.

#include "BrokerAddress.h"
#include "CommandLine.h"

#include <QString>
#include <QStringList>

namespace qm {

struct ServeInvocation {
    bool help = false;
    bool version = false;
    BrokerAddress broker;
    QStringList ports; // --port, as often as given
    bool all = false;  // every thermostat found by its USB description
    bool simulate = false;
    int periodTenths = 0; // --period (0: the device's own)
    QString credentials;
    QString ca;
    QString prefix = QStringLiteral("qm7350");
    bool allowCommands = false;
    int keepAliveSeconds = 10; // --keep-alive: the broker notices a dead bridge within 1.5 times
    QString config;            // --config FILE: its options come before the command line's
};

struct ServeArguments {
    ServeInvocation invocation;
    QString error; // for standard error, exit 2; empty when the line is good
};

// The arguments after the program's name. `configWords`: the options of the --config file,
// read before the command line's (which win; ports add up); until they are given, a line with
// --config is only checked for the config file's name.
ServeArguments ParseServeArguments(const QStringList& arguments,
                                   const QStringList* configWords = nullptr);

} // namespace qm
