// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlOutput.h"

#include "CtlArguments.h"
#include "CtlText.h"

#include <cmath>

namespace qm {
namespace {

// The status word's bits by the names scripts test for.
struct FlagName {
    std::uint16_t mask;
    const char* name;
};
// StatusFlags walks this table in order, so the order here is the order of the printed flags. A
// bit without an entry, such as 0x0008, adds no name and shows only in the hexadecimal word.
constexpr FlagName kFlags[] = {
    {0x0001, "heatsink_hot"}, {0x0002, "outside_limits"}, {0x0004, "program_line_error"},
    {0x0010, "adc_fault"},    {0x0020, "dcdc_fault"},     {0x0040, "computer_control"},
    {0x0080, "master_mode"},  {0x0100, "at_setpoint"},
};
// Covers heatsink_hot and outside_limits only. A word of 0x0010 lists adc_fault among its flags
// and still reports "alarm" as false.
constexpr std::uint16_t kAlarmBits = 0x0003;

bool Missing(double value) {
    // The finite check is needed beside the comparison, because a NaN compares unequal to
    // everything.
    return !std::isfinite(value) || value == kMissingTemperature;
}

bool MissingInteger(std::int32_t value) {
    // Integers have a marker of their own, separate from the one for temperatures.
    return value == kMissingSmallInteger;
}

QJsonValue JsonInteger(std::int32_t value) {
    // A default QJsonValue is JSON null, so the key stays in the object and only its value is
    // empty.
    return MissingInteger(value) ? QJsonValue() : QJsonValue(value);
}

QString IntegerText(std::int32_t value) {
    return MissingInteger(value) ? QStringLiteral("—") : QString::number(value);
}

bool KnownPeriod(int tenths) {
    // Both ends count as valid, so the longest period is still shown as a number.
    return tenths >= kShortestTelemetryTenths && tenths <= kLongestTelemetryTenths;
}

// The window's status text without its closing separator.
QString StatusWordText(std::uint16_t word) {
    QString text = DecodeStatusWord(word).text.trimmed();
    // Removes one separator at the very end; those between several texts stay.
    if (text.endsWith(u';'))
        text.chop(1);
    return text;
}

QString Unknown() {
    return CtlText::tr("нет данных");
}

} // namespace

QString Labelled(const QString& label, const QString& value) {
    return label + QStringLiteral(": ") + value;
}

QString Degrees(double value) {
    // The dash replaces the number only: callers add the unit themselves, so a missing set point
    // reads "— °C".
    return Missing(value) ? QStringLiteral("—") : QString::number(value, 'f', 1);
}

QJsonValue JsonReal(double value) {
    return Missing(value) ? QJsonValue() : QJsonValue(value);
}

QJsonObject StatusWordJson(std::uint16_t word) {
    QJsonArray flags;
    for (const QString& flag : StatusFlags(word))
        flags.append(flag);
    // The same word in four forms: the raw value, stable names for scripts, text for a person, and
    // the alarm verdict. Only the flags and the alarm come from this file's tables.
    return {{"word", DeviceStatusText(word)},
            {"flags", flags},
            {"text", StatusWordText(word)},
            {"alarm", (word & kAlarmBits) != 0}};
}

QStringList StatusFlags(std::uint16_t word) {
    QStringList flags;
    for (const FlagName& flag : kFlags)
        if (word & flag.mask)
            flags << QLatin1String(flag.name);
    return flags;
}

QJsonObject RegulationJson(const DeviceValues& v) {
    // Only mode 0 is "temperature"; any other value is printed as "program".
    return {{"mode", v.mode == 0 ? "temperature" : "program"},
            {"running", v.modeState},
            {"setpoint", JsonReal(v.setPoint)},
            {"temperatures", QJsonObject{{"main", JsonReal(v.tMain)},
                                         {"heatsink", JsonReal(v.tHeatsink)},
                                         {"ambient", JsonReal(v.tAmbient)}}},
            {"status", StatusWordJson(v.statusWord)}};
}

QStringList RegulationText(const DeviceValues& v) {
    return {
        Labelled(CtlText::tr("Режим"),
                 ModeName(v.mode) + QStringLiteral(", ") + RunStateName(v.modeState)),
        Labelled(CtlText::tr("Уставка"), Degrees(v.setPoint) + QStringLiteral(" °C")),
        Labelled(CtlText::tr("Температура"),
                 CtlText::tr("%1 °C (радиатор %2 °C, окружающая среда %3 °C)")
                     .arg(Degrees(v.tMain), Degrees(v.tHeatsink), Degrees(v.tAmbient))),
        Labelled(CtlText::tr("Статус"),
                 DeviceStatusText(v.statusWord) + u' ' + StatusWordText(v.statusWord)),
    };
}

QJsonObject ProgramStateJson(const DeviceValues& v) {
    return {{"number", JsonInteger(v.progNum)},     {"line", JsonInteger(v.lineNum)},
            {"setpoint", JsonReal(v.lineSetPoint)}, {"time", v.lineTime},
            {"next", JsonInteger(v.lineNext)},      {"count", JsonInteger(v.lineCount)}};
}

QString ProgramStateText(const DeviceValues& v) {
    // The arg calls fill the lowest markers left, so their order must follow the numbering: the
    // first call takes %1 to %3, the line time takes %4, and the last call takes %5 and %6.
    return CtlText::tr("%1, строка %2 (уставка %3 °C, время %4 с, следующая строка %5, проход %6)")
        .arg(IntegerText(v.progNum), IntegerText(v.lineNum), Degrees(v.lineSetPoint))
        .arg(v.lineTime)
        .arg(IntegerText(v.lineNext), IntegerText(v.lineCount));
}

QJsonObject LimitsJson(double low, double high) {
    return {{"low", low}, {"high", high}};
}

QString LimitsText(double low, double high) {
    // The default number format drops trailing zeros, so a limit of 25.0 prints as "25", unlike
    // the one decimal that Degrees gives.
    return CtlText::tr("от %1 до %2 °C").arg(QString::number(low), QString::number(high));
}

QJsonObject TelemetryJson(bool on, int periodTenths) {
    // The period is held in tenths of a second and printed in seconds: 15 becomes 1.5. Dividing by
    // 10.0 rather than 10 keeps the fraction.
    return {{"on", on},
            {"period", KnownPeriod(periodTenths) ? QJsonValue(periodTenths / 10.0) : QJsonValue()}};
}

QString TelemetryText(bool on, int periodTenths) {
    const QString state = RunStateName(on);
    // With no usable period the line is just the on or off state, where the JSON form has a null.
    if (!KnownPeriod(periodTenths))
        return state;
    return CtlText::tr("%1, период %2 с").arg(state, QString::number(periodTenths / 10.0, 'f', 1));
}

QJsonObject StatusJson(const DeviceState& state) {
    QJsonObject json{{"identity", state.identity}, {"port", state.port}};
    const QJsonObject regulation = RegulationJson(state.values);
    // Goes over the keys of RegulationJson itself, so a key added there appears here too. Without
    // a status report each one is present but null, and a script finds the same top-level keys
    // either way.
    for (auto it = regulation.begin(); it != regulation.end(); ++it)
        json.insert(it.key(), state.statusKnown ? it.value() : QJsonValue());
    // Limits and program state each have their own known flag, so one may be null while the other
    // is filled.
    json.insert("limits", state.limitsKnown
                              ? QJsonValue(LimitsJson(state.values.minLimit, state.values.maxLimit))
                              : QJsonValue());
    json.insert("program", state.programStateKnown ? QJsonValue(ProgramStateJson(state.values))
                                                   : QJsonValue());
    json.insert("telemetry", TelemetryJson(state.telemetryOn, state.telemetryPeriodTenths));
    return json;
}

QStringList StatusText(const DeviceState& state) {
    QStringList lines{Labelled(CtlText::tr("Прибор"), state.identity),
                      Labelled(CtlText::tr("Порт"), state.port)};
    // Without a status report the four regulation lines shrink to a single status line saying
    // there is no data.
    lines << (state.statusKnown ? RegulationText(state.values)
                                : QStringList{Labelled(CtlText::tr("Статус"), Unknown())});
    lines << Labelled(CtlText::tr("Пределы"),
                      state.limitsKnown ? LimitsText(state.values.minLimit, state.values.maxLimit)
                                        : Unknown());
    lines << Labelled(CtlText::tr("Программа"),
                      state.programStateKnown ? ProgramStateText(state.values) : Unknown());
    // Has no known flag of its own; TelemetryText leaves out a period that is outside the range.
    lines << Labelled(CtlText::tr("Телеметрия"),
                      TelemetryText(state.telemetryOn, state.telemetryPeriodTenths));
    return lines;
}

QJsonObject TelemetrySampleJson(const QDateTime& arrived, const TelemetryRecord& r, bool extended) {
    QJsonObject json{{"time", arrived.toString(Qt::ISODateWithMs)},
                     {"device_time", r.deviceTime},
                     {"t_main", r.tMain},
                     {"t_heatsink", r.tHeatsink},
                     {"t_ambient", r.tAmbient}};
    // In the basic layout the raw keys are absent, not null, so a reader has to test whether they
    // exist.
    if (extended) {
        json.insert("r_main", r.rMain);
        json.insert("r_heatsink", r.rHeatsink);
        json.insert("r_ambient", r.rAmbient);
    }
    return json;
}

} // namespace qm
