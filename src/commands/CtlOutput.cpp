// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlOutput.h"

#include "CtlText.h"
#include "PrintableText.h"
#include "StateJson.h"
#include "StatusText.h"

namespace qm {
namespace {

// Turns a device state into "label: value" lines for a person. StatusText builds the whole list
// and leaves its parts to RegulationText, ProgramStateText, LimitsText and TelemetryText; a part
// whose known flag is false is replaced by a "no data" text, while a single missing number becomes
// a dash.
QString IntegerText(std::int32_t value) {
    return MissingInteger(value) ? QStringLiteral("—") : QString::number(value);
}

QString Unknown() {
    return CtlText::tr("нет данных");
}

} // namespace

// Every value but 0 reads as the program mode, a missing one included.
QString CtlModeName(std::int32_t mode) {
    return mode == 0 ? CtlText::tr("регулирование температуры") : CtlText::tr("программа");
}

QString Labelled(const QString& label, const QString& value) {
    return label + QStringLiteral(": ") + value;
}

QString Degrees(double value) {
    return MissingValue(value) ? QStringLiteral("—") : QString::number(value, 'f', 1);
}

// The units stay in place when a value is missing, giving "— °C".
QStringList RegulationText(const DeviceValues& v) {
    return {
        Labelled(CtlText::tr("Режим"),
                 CtlModeName(v.mode) + QStringLiteral(", ") + RunStateName(v.modeState)),
        Labelled(CtlText::tr("Уставка"), Degrees(v.setPoint) + QStringLiteral(" °C")),
        Labelled(CtlText::tr("Температура"),
                 CtlText::tr("%1 °C (радиатор %2 °C, окружающая среда %3 °C)")
                     .arg(Degrees(v.tMain), Degrees(v.tHeatsink), Degrees(v.tAmbient))),
        Labelled(CtlText::tr("Статус"),
                 DeviceStatusText(v.statusWord) + u' ' + StatusWordText(v.statusWord)),
    };
}

// Each arg call fills the lowest placeholders still open: the first takes %1 to %3, the next %4,
// the last %5 and %6. Reordering the calls would swap the values.
QString ProgramStateText(const DeviceValues& v) {
    return CtlText::tr("%1, строка %2 (уставка %3 °C, время %4 с, следующая строка %5, проход %6)")
        .arg(IntegerText(v.progNum), IntegerText(v.lineNum), Degrees(v.lineSetPoint))
        .arg(v.lineTime)
        .arg(IntegerText(v.lineNext), IntegerText(v.lineCount));
}

// The default number format drops trailing zeros, so a limit of -10 shows as "-10", where Degrees
// would give "-10.0".
QString LimitsText(double low, double high) {
    return CtlText::tr("от %1 до %2 °C").arg(QString::number(low), QString::number(high));
}

QString TelemetryText(bool on, int periodTenths) {
    const QString state = RunStateName(on);
    if (!KnownTelemetryPeriod(periodTenths))
        return state;
    // The period is in tenths of a second: 5 shows as "0.5".
    return CtlText::tr("%1, период %2 с").arg(state, QString::number(periodTenths / 10.0, 'f', 1));
}

QStringList StatusText(const DeviceState& state) {
    QStringList lines{Labelled(CtlText::tr("Прибор"), Printable(state.identity)),
                      Labelled(CtlText::tr("Порт"), Printable(state.port))};
    // An unknown status puts one line in place of four, so the list has six lines instead of nine.
    lines << (state.statusKnown ? RegulationText(state.values)
                                : QStringList{Labelled(CtlText::tr("Статус"), Unknown())});
    lines << Labelled(CtlText::tr("Пределы"),
                      state.limitsKnown ? LimitsText(state.values.minLimit, state.values.maxLimit)
                                        : Unknown());
    lines << Labelled(CtlText::tr("Программа"),
                      state.programStateKnown ? ProgramStateText(state.values) : Unknown());
    lines << Labelled(CtlText::tr("Телеметрия"),
                      TelemetryText(state.telemetryOn, state.telemetryPeriodTenths));
    return lines;
}

} // namespace qm
