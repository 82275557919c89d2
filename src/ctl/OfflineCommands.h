// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands that need no session: `list` names the serial ports from the enumeration
// without opening any, each with the program that holds it as its lock file tells, and `program
// check` checks a program file by the device's rules with no device at all, against the device's
// whole range of limits (or --limits LOW HIGH).

#include "PortList.h"
#include "ProgramCsv.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace qm {

class CommandSink;

QStringList PortListText(const std::vector<PortEntry>& ports);
// "-", or who holds the port.
QString BusyText(const PortEntry& port);
QJsonArray PortListJson(const std::vector<PortEntry>& ports);

// The check of a program file that reads as a program: each line valid or why not, and the
// walk the device would make through it.
struct ProgramCheck {
    bool valid = true; // every line keeps the rules
    QStringList text;
    QJsonObject json;
};
ProgramCheck CheckProgram(const ProgramCsv& csv, int low, int high);

int RunList(Driver& driver, CommandSink& sink, bool json);
int RunProgramCheck(const QString& file, int low, int high, CommandSink& sink, bool json);

} // namespace qm
