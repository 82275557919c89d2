/*
 * Builds the command texts the regulation panel sends, and decides whether a click on a mode
 * button sends one.
 */
#include "RegulationCommands.h"

namespace qm {

QString StartCommand() {
    return QStringLiteral("06 1");
}

QString StopCommand() {
    return QStringLiteral("06 0");
}

// One decimal with a point in every locale: 21.5 gives "08 21.5".
QString SetPointCommand(double setPoint) {
    return QStringLiteral("08 ") + QString::number(setPoint, 'f', 1);
}

QString ProgramNumberCommand(int number) {
    return QStringLiteral("07 ") + QString::number(number);
}

QString LimitsCommand(int minimum, int maximum) {
    return QStringLiteral("14 %1 %2").arg(minimum).arg(maximum);
}

bool ModeChoiceIsSent(bool localControl, bool running, bool buttonChecked) {
    return !localControl && !running && buttonChecked;
}

} // namespace qm
