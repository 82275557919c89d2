// SPDX-License-Identifier: GPL-3.0-or-later
#include "StateJson.h"

#include "AlertRules.h"
#include "DeviceNumbers.h"
#include "StatusText.h"

#include <QJsonArray>

#include <cmath>

namespace qm {
namespace {

// The status word's bits by the names scripts test for.
struct FlagName {
    std::uint16_t mask;
    const char* name;
};
// The names are output that scripts read, and the row order is the order of the flags array.
constexpr FlagName kFlags[] = {
    {0x0001, "heatsink_hot"}, {0x0002, "outside_limits"}, {0x0004, "program_line_error"},
    {0x0010, "adc_fault"},    {0x0020, "dcdc_fault"},     {0x0040, "computer_control"},
    {0x0080, "master_mode"},  {0x0100, "at_setpoint"},
};

// A default-constructed QJsonValue is null, so the key stays in the object without a number.
QJsonValue JsonInteger(std::int32_t value) {
    return MissingInteger(value) ? QJsonValue() : QJsonValue(value);
}

} // namespace

// NaN compares unequal to everything, so the equality alone would let it through, and JSON has no
// form for NaN or infinity.
bool MissingValue(double value) {
    return !std::isfinite(value) || value == kMissingTemperature;
}

bool MissingInteger(std::int32_t value) {
    return value == kMissingSmallInteger;
}

// Both bounds are inclusive.
bool KnownTelemetryPeriod(int tenths) {
    return tenths >= kShortestTelemetryTenths && tenths <= kLongestTelemetryTenths;
}

// Trimming comes first because most separators end in a space, which would hide the ';' from
// endsWith. "A; B; " becomes "A; B;" and then "A; B"; separators between texts stay.
QString StatusWordText(std::uint16_t word) {
    QString text = DecodeStatusWord(word).text.trimmed();
    if (text.endsWith(u';'))
        text.chop(1);
    return text;
}

QJsonValue JsonReal(double value) {
    return MissingValue(value) ? QJsonValue() : QJsonValue(value);
}

// Flags and text come from two separate tables: the names in kFlags are fixed, while the text is
// built from message strings. A bit added to one table does not appear in the other.
QJsonObject StatusWordJson(std::uint16_t word) {
    QJsonArray flags;
    for (const QString& flag : StatusFlags(word))
        flags.append(flag);
    return {{"word", DeviceStatusText(word)},
            {"flags", flags},
            {"text", StatusWordText(word)},
            {"alarm", (word & kAlarmBits) != 0}};
}

// Bits without a row are passed over: 0x0149 gives heatsink_hot, computer_control and at_setpoint,
// and nothing for 0x0008.
QStringList StatusFlags(std::uint16_t word) {
    QStringList flags;
    for (const FlagName& flag : kFlags)
        if (word & flag.mask)
            flags << QLatin1String(flag.name);
    return flags;
}

// Any nonzero mode is reported as "program". This reads the values as they are; whether a status
// report has come at all is for the caller to check, as StatusJson does.
QJsonObject RegulationJson(const DeviceValues& v) {
    return {{"mode", v.mode == 0 ? "temperature" : "program"},
            {"running", v.modeState},
            {"setpoint", JsonReal(v.setPoint)},
            {"temperatures", QJsonObject{{"main", JsonReal(v.tMain)},
                                         {"heatsink", JsonReal(v.tHeatsink)},
                                         {"ambient", JsonReal(v.tAmbient)}}},
            {"status", StatusWordJson(v.statusWord)}};
}

QJsonObject ProgramStateJson(const DeviceValues& v) {
    return {{"number", JsonInteger(v.progNum)},     {"line", JsonInteger(v.lineNum)},
            {"setpoint", JsonReal(v.lineSetPoint)}, {"time", v.lineTime},
            {"next", JsonInteger(v.lineNext)},      {"count", JsonInteger(v.lineCount)}};
}

QJsonObject LimitsJson(double low, double high) {
    return {{"low", low}, {"high", high}};
}

// Tenths become seconds, so 25 is written as 2.5.
QJsonObject TelemetryJson(bool on, int periodTenths) {
    return {{"on", on},
            {"period",
             KnownTelemetryPeriod(periodTenths) ? QJsonValue(periodTenths / 10.0) : QJsonValue()}};
}

QJsonObject StatusJson(const DeviceState& state) {
    QJsonObject json{{"identity", state.identity}, {"port", state.port}};
    const QJsonObject regulation = RegulationJson(state.values);
    // The regulation object is built even before a status report, for its keys: each is then
    // inserted with null, so readers find the same top-level keys in either case.
    for (auto it = regulation.begin(); it != regulation.end(); ++it)
        json.insert(it.key(), state.statusKnown ? it.value() : QJsonValue());
    json.insert("limits", state.limitsKnown
                              ? QJsonValue(LimitsJson(state.values.minLimit, state.values.maxLimit))
                              : QJsonValue());
    // The explicit QJsonValue gives both arms of the conditional one type.
    json.insert("program", state.programStateKnown ? QJsonValue(ProgramStateJson(state.values))
                                                   : QJsonValue());
    json.insert("telemetry", TelemetryJson(state.telemetryOn, state.telemetryPeriodTenths));
    return json;
}

QJsonObject TelemetrySampleJson(const QDateTime& arrived, const TelemetryRecord& r, bool extended) {
    QJsonObject json{{"time", arrived.toString(Qt::ISODateWithMs)},
                     {"device_time", r.deviceTime},
                     {"t_main", r.tMain},
                     {"t_heatsink", r.tHeatsink},
                     {"t_ambient", r.tAmbient}};
    // Without the extended layout the raw keys are left out, not set to null.
    if (extended) {
        json.insert("r_main", r.rMain);
        json.insert("r_heatsink", r.rHeatsink);
        json.insert("r_ambient", r.rAmbient);
    }
    return json;
}

} // namespace qm
