// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// qm7350ctl dashboard: reads the config file (--config), the credentials file of the server's
// own account (--credentials) and the HTTPS certificate and key, then serves the lab's page
// until SIGTERM or Ctrl+C (exit 0). Its exit codes: 0 ended by a signal; 2 bad options, config
// file, certificate or key; 6 the credentials file is refused; 7 the broker refused the
// server's own account at its first answer; 8 the broker's host name is not found (only with
// --credentials); 9 the HTTP address cannot be listened on. A broker that cannot be reached is
// no exit: each login tries it, and so does the server's own account.

#include <QStringList>

namespace qm {

class CommandSink;
struct DashboardInvocation;

// `arguments`: the command line after the program's name, read again with the config file's
// options in front of it. `executablePath` finds the language catalogues.
int RunDashboard(const QStringList& arguments, const DashboardInvocation& invocation,
                 const QString& executablePath, CommandSink& sink);

} // namespace qm
