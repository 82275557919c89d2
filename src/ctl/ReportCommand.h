// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// qm7350ctl report: a run's report from its files, with no device - the short summary, its
// JSON, and its PDF. The PDF is drawn by qm7350-report, installed beside this program, started
// with an argument list (no shell): qm7350ctl itself links no Qt Gui, so it runs where there is
// no display library at all.

#include "CtlArguments.h"

#include <QStringList>

namespace qm {

class CommandSink;

// Returns the exit code: 0 done, 2 a file that cannot be read or is no journal, no data, or a
// PDF that could not be written.
int RunReportCommand(const CtlInvocation& invocation, CommandSink& sink);

// The arguments of qm7350-report for the invocation's PDF.
QStringList ReportPageArguments(const CtlInvocation& invocation);

} // namespace qm
