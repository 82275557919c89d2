// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of qm7350ctl, split into words before a command reads it:
//   qm7350ctl [--port PATH | --simulate] [--timeout SECONDS] [--json] COMMAND [ARGUMENTS]
// Options may stand before or after the command. A word that starts with '-' and goes on with
// a digit or a point is a number (limits -10 80), not an option; "--" ends the options. Every
// option of every command is known here, so one given to the wrong command is told so; each
// command reads its own words, and a mistake is told (exit 2) before anything touches a port.

#include <QMap>
#include <QString>
#include <QStringList>

namespace qm {

inline constexpr int kDefaultTimeoutMs = 5000;

struct CommandLineWords {
    QStringList positional;
    QMap<QString, QStringList> options; // the last one given wins
    QMap<QString, QStringList> every;   // every value of an option, in order

    bool Has(const char* option) const;
    QString Value(const char* option, int index = 0) const;
};

struct CommandLine {
    CommandLineWords words;
    QString error; // the first mistake; the words after it are still read, so a --help is found
};

// The arguments after the program's name. `configWords`: options read before the command
// line's (serve's --config file), which the command line's then win over; they hold no other
// word.
CommandLine SplitCommandLine(const QStringList& arguments,
                             const QStringList* configWords = nullptr);
// The command's first word ("serve", "program"), empty when there is none.
QString CommandName(const QStringList& arguments);

// The options of the device every command may name.
struct DeviceOptions {
    QString port;
    bool simulate = false;
    int timeoutMs = kDefaultTimeoutMs;
    bool json = false;
};
QString ReadDeviceOptions(const CommandLineWords& words, DeviceOptions* options);

// An option of another command given to `command` ("status --for 5"): why it is refused; empty
// when there is none.
QString ForeignOptionProblem(const CommandLineWords& words, const QString& command);
// The command takes exactly the arguments `names`: why `arguments` are not those; empty when
// they are.
QString ArgumentCountProblem(const QString& command, const QStringList& arguments,
                             const QStringList& names);

} // namespace qm
