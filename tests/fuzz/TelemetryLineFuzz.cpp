// SPDX-License-Identifier: GPL-3.0-or-later
// Telemetry lines in both layouts.
// Any text: every value is finite, and a line without ',' reads the same with either decimal
// separator. Device values: the virtual thermostat's lines, simple and extended, read back to
// the time and the temperatures in tenths (and the resistances in hundredths of an ohm).
#include "FuzzCheck.h"
#include "Protocol.h"

#include "Frames.h"
#include "Thermal.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Rejects NaN as well as both infinities, in temperatures and resistances alike.
bool AllFinite(const qm::TelemetryRecord& r) {
    for (const double v : {r.tAmbient, r.tHeatsink, r.tMain, r.rAmbient, r.rHeatsink, r.rMain}) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// Exact equality is enough for two reads of the same characters. A NaN would make a record differ
// from itself, which is why CheckAnyLine tests AllFinite first.
bool Same(const qm::TelemetryRecord& a, const qm::TelemetryRecord& b) {
    return a.deviceTime == b.deviceTime && a.tAmbient == b.tAmbient && a.tHeatsink == b.tHeatsink &&
           a.tMain == b.tMain && a.rAmbient == b.rAmbient && a.rHeatsink == b.rHeatsink &&
           a.rMain == b.rMain;
}

void CheckAnyLine(std::string_view line) {
    const bool commaFree = !qm::fuzz::Contains(line, ",");
    // The line is parsed as both layouts, whichever it resembles, so each parser also meets lines
    // of the other kind.
    for (const bool extended : {false, true}) {
        const qm::TelemetryRecord dot = qm::ParseTelemetryLine(line, extended, '.');
        QM_FUZZ_REQUIRE(AllFinite(dot));
        if (commaFree) {
            QM_FUZZ_REQUIRE(Same(dot, qm::ParseTelemetryLine(line, extended, ',')));
        }
    }
}

// Rounds to the tenth the line carries, with no clamp: 123.46 gives 1235 tenths and 123.5.
double Tenths(double celsius) {
    return static_cast<double>(std::lround(celsius * 10.0)) / 10.0;
}

// Accepts an error of half a printed step, plus a little for floating-point arithmetic. With a
// step of 0.01, 109.73 passes for 109.734 but 109.74 does not.
bool Near(double got, double expected, double step) {
    return std::fabs(got - expected) <= step / 2 + 1e-9;
}

void RoundTrip(FuzzedDataProvider& values) {
    // The upper bound is the largest signed 32-bit value, which fits a long even where that type
    // has 32 bits.
    const long seconds = values.ConsumeIntegralInRange<long>(0, 0x7FFFFFFF);
    qm::sim::Temperatures t;
    t.ambient = values.ConsumeFloatingPointInRange(-150.0, 150.0);
    t.heatsink = values.ConsumeFloatingPointInRange(-150.0, 150.0);
    t.main = values.ConsumeFloatingPointInRange(-150.0, 150.0);
    const bool extended = values.ConsumeBool();
    const char separator = values.ConsumeBool() ? ',' : '.';
    const std::string line =
        extended ? qm::sim::telemetryExtended(seconds, t) : qm::sim::telemetrySimple(seconds, t);
    // The parser is told the layout and does not get it from the line, so the flag must be the one
    // the line was built with.
    const qm::TelemetryRecord got = qm::ParseTelemetryLine(line, extended, separator);
    QM_FUZZ_REQUIRE(got.deviceTime == seconds);
    QM_FUZZ_REQUIRE(got.tAmbient == Tenths(t.ambient));
    QM_FUZZ_REQUIRE(got.tHeatsink == Tenths(t.heatsink));
    QM_FUZZ_REQUIRE(got.tMain == Tenths(t.main));
    if (extended) {
        // The expected resistance is unrounded while the line holds hundredths, so these need Near
        // where the temperatures above match exactly.
        QM_FUZZ_REQUIRE(Near(got.rAmbient, qm::sim::pt100Ohms(t.ambient), 0.01));
        QM_FUZZ_REQUIRE(Near(got.rHeatsink, qm::sim::pt100Ohms(t.heatsink), 0.01));
        QM_FUZZ_REQUIRE(Near(got.rMain, qm::sim::pt100Ohms(t.main), 0.01));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckAnyLine(std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider values(data, size);
    RoundTrip(values);
    return 0;
}
