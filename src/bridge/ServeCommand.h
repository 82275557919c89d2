// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// qm7350ctl serve: reads the config file (--config) and the credentials file, then runs the
// bridge until SIGTERM or Ctrl+C (exit 0) or a broker that refuses it from the start. Its exit
// codes: 0 ended by a signal; 2 bad options or config file; 6 credentials file refused; 7 the
// broker refused the first connection; 8 the broker's host name not found.

#include <QStringList>

namespace qm {

class CommandSink;
struct ServeInvocation;
struct StartupValues;

// `arguments`: the command line after the program's name, read again with the config file's
// options in front of it. Messages go to the sink's standard error.
int RunServe(const QStringList& arguments, const ServeInvocation& invocation,
             const StartupValues& values, CommandSink& sink);

} // namespace qm
