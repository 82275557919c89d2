// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of `qm7350ctl dashboard`, the lab in a browser, read into one value before
// anything listens or connects (CommandLine says how the words are split):
//   qm7350ctl dashboard --broker URL [--credentials FILE] [--ca FILE] [--prefix P]
//                       [--http ADDR:PORT] [--tls-cert FILE --tls-key FILE] [--config FILE]
// A mistake is told (exit 2) and nothing is opened. Pure.

#include "BrokerAddress.h"
#include "ConfigFile.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace qm {

inline constexpr int kDefaultHttpPort = 8080;

// The keys of `dashboard --config FILE`: the long options without "--".
inline constexpr ConfigKey kDashboardConfigKeys[] = {
    {"broker"}, {"credentials"}, {"ca"}, {"prefix"}, {"http"}, {"tls-cert"}, {"tls-key"},
};

struct HttpAddress {
    QHostAddress host{QHostAddress::LocalHost};
    int port = kDefaultHttpPort;
};

struct DashboardInvocation {
    bool help = false;
    bool version = false;
    BrokerAddress broker;
    QString credentials; // the server's own broker user, which keeps the history; optional
    QString ca;
    QString prefix = QStringLiteral("qm7350");
    HttpAddress http;
    QString tlsCert;
    QString tlsKey;
    QString config; // --config FILE: its options come before the command line's
};

struct DashboardArguments {
    DashboardInvocation invocation;
    QString error; // for standard error, exit 2; empty when the line is good
};

// "127.0.0.1:8080", "[::1]:8080", "0.0.0.0:80": an address (no host name: the operator names
// exactly what listens) and a port; port 0 takes a free one, which the start's line names.
QString ReadHttpAddress(const QString& text, HttpAddress* address);

// The arguments after the program's name. `configWords`: the options of the --config file, read
// before the command line's (which win); until they are given, a line with --config is only
// checked for the config file's name.
DashboardArguments ParseDashboardArguments(const QStringList& arguments,
                                           const QStringList* configWords = nullptr);

} // namespace qm
