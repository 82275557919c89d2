// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegulationCommands.h"

#include <cmath>

namespace qm {

// Builds the command texts for regulation, each a two-digit code followed by its arguments, and
// decides whether a mode choice is sent; nothing here sends or checks ranges.
QString StartCommand() {
    return QStringLiteral("06 1");
}

QString StopCommand() {
    return QStringLiteral("06 0");
}

QString SetPointCommand(double setPoint) {
    return QStringLiteral("08 ") + QString::number(setPoint, 'f', 1);
}

QString ProgramNumberCommand(int number) {
    return QStringLiteral("07 ") + QString::number(number);
}

QString LimitsCommand(int minimum, int maximum) {
    return QStringLiteral("14 %1 %2").arg(minimum).arg(maximum);
}

QString TelemetrySwitchCommand(bool on, double periodSeconds) {
    // Truncation drops the rest instead of rounding up: 2.59 s gives 25, not 26.
    const auto tenths = static_cast<int>(std::trunc(periodSeconds * 10.0));
    return QStringLiteral("02 %1 %2").arg(on ? 1 : 0).arg(tenths);
}

bool ModeChoiceIsSent(bool localControl, bool running, bool buttonChecked) {
    return !localControl && !running && buttonChecked;
}

} // namespace qm
