// SPDX-License-Identifier: GPL-3.0-or-later
#include "Frames.h"

#include "Thermal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qm::sim {

namespace {

// Rounds to the nearest tenth, halves away from zero; -0.04 becomes the integer 0 and so prints
// without a minus.
int toTenths(double celsius) {
    return static_cast<int>(std::lround(celsius * 10.0));
}

// snprintf cuts text beyond 63 characters, so a string of unknown length, such as the identity, is
// joined on outside. The arguments go through C varargs and must match the format's types.
std::string formatted(const char* format, auto... values) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

} // namespace

std::string fixedTemperature(double celsius) {
    // Clamped after rounding: 99.96 rounds to 1000 tenths and would otherwise need a third digit.
    const int tenths = std::clamp(toTenths(celsius), -999, 999);
    // The sign is handled apart because integer division loses it: -5 tenths gives -5 / 10 = 0,
    // yet must read -00.5.
    const int magnitude = std::abs(tenths);
    return formatted("%c%02d.%d", tenths < 0 ? '-' : '+', magnitude / 10, magnitude % 10);
}

std::string plainTenths(int tenths) {
    const int magnitude = std::abs(tenths);
    return formatted("%s%d.%d", tenths < 0 ? "-" : "", magnitude / 10, magnitude % 10);
}

std::string plainTemperature(double celsius) {
    return plainTenths(toTenths(celsius));
}

std::string statusFields(const StatusReport& r) {
    return formatted("%d %d ", r.mode, r.running ? 1 : 0) + fixedTemperature(r.setPoint) + ' ' +
           fixedTemperature(r.ambient) + ' ' + fixedTemperature(r.heatsink) + ' ' +
           fixedTemperature(r.main) + formatted(" %04X", static_cast<unsigned>(r.statusWord));
}

std::string programStateFields(const ProgramState& s) {
    // The remainder keeps the counter within three digits, 1000 going out as 000. The other widths
    // are minimums: a line time above 99999 would push the later fields right.
    return formatted("%d %02d ", s.program, s.line) + fixedTemperature(s.lineSetPoint) +
           formatted(" %05d %02d %03d", s.lineTime, s.next, s.counter % 1000);
}

std::string limitsFields(const Limits& limits) {
    return formatted("%+03d %+03d", limits.low, limits.high);
}

std::string notification(char marker, const std::string& fields) {
    return std::string(1, marker) + ' ' + fields + ';';
}

std::string reply(const char* code, const std::string& fields) {
    return std::string("<") + code + ' ' + fields + ';';
}

std::string telemetrySwitchReply(bool on, int periodTenths) {
    return formatted("<02 0%d %03d;", on ? 1 : 0, periodTenths);
}

std::string programLineReply(int program, int line, const ProgramLine& v) {
    return formatted("<05 %d %d ", program, line) + plainTenths(v.setPointTenths) +
           formatted(" %d %d %d;", v.time, v.next, v.mode);
}

std::string setPointReply(int tenths) {
    // Passing through fixedTemperature() applies its clamp, so 1200 tenths goes out as +99.9,
    // while programLineReply() prints its set point unclamped.
    return "<08 " + fixedTemperature(tenths / 10.0) + ';';
}

std::string identityReply(const std::string& identity) {
    return "<03 " + identity + ';';
}

std::string errorReply(std::uint8_t mask) {
    return formatted("<ERROR-%02X;", static_cast<unsigned>(mask));
}

std::string telemetrySimple(long deviceSeconds, const Temperatures& t) {
    return formatted("{ %ld ", deviceSeconds) + plainTemperature(t.ambient) + ' ' +
           plainTemperature(t.heatsink) + ' ' + plainTemperature(t.main) + " }";
}

std::string telemetryExtended(long deviceSeconds, const Temperatures& t) {
    auto sensor = [](double celsius) {
        // The resistance comes from the unrounded temperature, so 24.96 prints as 25.0 beside the
        // ohms for 24.96.
        return formatted("%.2f ", pt100Ohms(celsius)) + plainTemperature(celsius);
    };
    return formatted("{ %ld ", deviceSeconds) + sensor(t.ambient) + ' ' + sensor(t.heatsink) + ' ' +
           sensor(t.main) + " }";
}

} // namespace qm::sim
