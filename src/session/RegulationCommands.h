// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the regulation commands. Numbers to the device always use '.', whatever the
// locale shows in the fields.

#include <QString>

#include <cstdint>

namespace qm {

QString StartCommand();                          // "06 1"
QString StopCommand();                           // "06 0"
QString SetPointCommand(double setPoint);        // "08 25.5"
QString ProgramNumberCommand(int number);        // "07 3"
QString LimitsCommand(int minimum, int maximum); // "14 -60 90"
// "02 <on> <period in tenths>" for the telemetry switch; the period field's seconds are
// truncated to whole tenths (2.5 s gives 25, 25.5 s gives 255).
QString TelemetrySwitchCommand(bool on, double periodSeconds);

// Choosing a mode tells the device only when it takes commands from the computer, regulation
// is stopped and the chosen button is checked; otherwise only the editable field changes.
bool ModeChoiceIsSent(bool localControl, bool running, bool buttonChecked);

} // namespace qm
