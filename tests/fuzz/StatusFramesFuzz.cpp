// SPDX-License-Identifier: GPL-3.0-or-later
// The decoders of the status, program-state and limits frames.
// Any text: no field's kept text is wider than the field, and a frame without ',' reads the
// same with either decimal separator. Device values: what the virtual thermostat's frame
// builders write, as a notification or as a reply, the link's decoders read back.
#include "FuzzCheck.h"
#include "Numbers.h"
#include "Protocol.h"

#include "Frames.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Five characters hold the widest temperature that Shown can give: sign, two digits, separator and
// one tenth, as in -99.9.
constexpr std::size_t kTemperatureWidth = 5;

// The frame's decimal separator seen as the device's '.'.
std::string AsDevice(const std::string& text) {
    // Lets texts kept by a ',' read be compared with those of a '.' read, which may differ only in
    // that character.
    return qm::ReplaceChar(text, ',', '.');
}

// The width rule is checked on any frame, but the two separators are compared only when the frame
// holds no ','. With a ',' in it, a number may rightly read differently depending on which
// separator the decoder was told to expect.
void CheckStatusReport(std::string_view frame, int offset, bool commaFree) {
    const qm::StatusReport dot = qm::DecodeStatusReport(frame, offset, '.');
    for (const std::string* text :
         {&dot.setPointText, &dot.tAmbientText, &dot.tHeatsinkText, &dot.tMainText}) {
        QM_FUZZ_REQUIRE(text->size() <= kTemperatureWidth);
    }
    if (!commaFree) {
        return;
    }
    const qm::StatusReport comma = qm::DecodeStatusReport(frame, offset, ',');
    QM_FUZZ_REQUIRE(comma.mode == dot.mode && comma.modeState == dot.modeState);
    // Exact comparison is right here, since both reads start from the same characters. It also
    // demands that neither read gives NaN, because NaN is unequal to itself.
    QM_FUZZ_REQUIRE(comma.setPoint == dot.setPoint && comma.tAmbient == dot.tAmbient);
    QM_FUZZ_REQUIRE(comma.tHeatsink == dot.tHeatsink && comma.tMain == dot.tMain);
    QM_FUZZ_REQUIRE(AsDevice(comma.setPointText) == dot.setPointText);
    QM_FUZZ_REQUIRE(AsDevice(comma.tMainText) == dot.tMainText);
    QM_FUZZ_REQUIRE(comma.statusWord == dot.statusWord);
}

// For a frame with a ',' the check ends after the first decode, which then only has to come
// through arbitrary text. Otherwise both reads must agree in each of the six fields.
void CheckProgramState(std::string_view frame, int offset, bool commaFree) {
    const qm::ProgramState dot = qm::DecodeProgramState(frame, offset, '.');
    if (!commaFree) {
        return;
    }
    const qm::ProgramState comma = qm::DecodeProgramState(frame, offset, ',');
    QM_FUZZ_REQUIRE(comma.progNum == dot.progNum && comma.lineNum == dot.lineNum);
    QM_FUZZ_REQUIRE(comma.lineSetPoint == dot.lineSetPoint && comma.lineTime == dot.lineTime);
    QM_FUZZ_REQUIRE(comma.lineNext == dot.lineNext && comma.lineCount == dot.lineCount);
}

void CheckLimits(std::string_view frame, int offset, bool commaFree) {
    const qm::Limits dot = qm::DecodeLimits(frame, offset, '.');
    // Checked for every frame, also one holding a ',', which leaves before the comparison below
    // and so would not show a NaN there.
    QM_FUZZ_REQUIRE(!std::isnan(dot.minLimit) && !std::isnan(dot.maxLimit));
    if (!commaFree) {
        return;
    }
    const qm::Limits comma = qm::DecodeLimits(frame, offset, ',');
    QM_FUZZ_REQUIRE(comma.minLimit == dot.minLimit && comma.maxLimit == dot.maxLimit);
}

// What the device shows for a temperature: tenths, within +-99.9.
double Shown(double celsius) {
    // Rounds to whole tenths first, halves away from zero, then clamps, then divides: 12.34 gives
    // 123 and 12.3, while 150.0 gives 1500, is cut to 999 and becomes 99.9. Dividing a whole
    // number of tenths by 10.0 gives the double nearest to the printed decimal, so callers can
    // compare with ==. The bounds are long because std::clamp needs one type and lround returns
    // long.
    return static_cast<double>(std::clamp(std::lround(celsius * 10.0), -999L, 999L)) / 10.0;
}

// A built frame together with the two arguments its decoder needs. Frame fills it by position, so
// the order of the members matters.
struct Framing {
    std::string frame;
    int fieldOffset;
    char separator;
};

// A notification ("$ ...") or the reply to its command ("<06 ..."), read with either separator.
Framing Frame(FuzzedDataProvider& values, char marker, const char* code,
              const std::string& fields) {
    // Both choices are drawn before the branch, so a reply and a notification use up the same
    // input and the draws that follow do not shift.
    const bool asReply = values.ConsumeBool();
    const char separator = values.ConsumeBool() ? ',' : '.';
    if (asReply) {
        // The offset is how much further right the fields start than in a notification: "$ " takes
        // two characters and "<06 " takes four, hence 2 here and 0 below.
        return {qm::sim::reply(code, fields), 2, separator};
    }
    return {qm::sim::notification(marker, fields), 0, separator};
}

double Temperature(FuzzedDataProvider& values) {
    // Wider than the +-99.9 that can be shown, so the clamp in Shown is exercised at both ends.
    return values.ConsumeFloatingPointInRange(-150.0, 150.0);
}

// Draws one report, lets the device side write it and the link side read it. Temperatures are
// compared with their Shown form, since the frame carries tenths only; mode, running state and
// status word must come back unchanged.
void RoundTripStatus(FuzzedDataProvider& values) {
    qm::sim::StatusReport sent;
    sent.mode = values.ConsumeIntegralInRange(0, 1);
    sent.running = values.ConsumeBool();
    sent.setPoint = Temperature(values);
    sent.ambient = Temperature(values);
    sent.heatsink = Temperature(values);
    sent.main = Temperature(values);
    sent.statusWord = values.ConsumeIntegral<std::uint16_t>();
    const Framing f = Frame(values, '$', "06", qm::sim::statusFields(sent));
    const qm::StatusReport got = qm::DecodeStatusReport(f.frame, f.fieldOffset, f.separator);
    QM_FUZZ_REQUIRE(got.mode == sent.mode && got.modeState == sent.running);
    QM_FUZZ_REQUIRE(got.setPoint == Shown(sent.setPoint));
    QM_FUZZ_REQUIRE(got.tAmbient == Shown(sent.ambient));
    QM_FUZZ_REQUIRE(got.tHeatsink == Shown(sent.heatsink));
    QM_FUZZ_REQUIRE(got.tMain == Shown(sent.main));
    QM_FUZZ_REQUIRE(got.statusWord == sent.statusWord);
}

void RoundTripProgramState(FuzzedDataProvider& values) {
    qm::sim::ProgramState sent;
    // Programs and lines count from 0, so the last valid number is the count less one.
    sent.program = values.ConsumeIntegralInRange(0, qm::sim::kProgramCount - 1);
    sent.line = values.ConsumeIntegralInRange(0, qm::sim::kLineCount - 1);
    sent.lineSetPoint = Temperature(values);
    sent.lineTime = values.ConsumeIntegralInRange(0, 65535);
    sent.next = values.ConsumeIntegralInRange(0, qm::sim::kLineCount - 1);
    sent.counter = values.ConsumeIntegralInRange(0, 1 << 30);
    const Framing f = Frame(values, '@', "07", qm::sim::programStateFields(sent));
    const qm::ProgramState got = qm::DecodeProgramState(f.frame, f.fieldOffset, f.separator);
    QM_FUZZ_REQUIRE(got.progNum == sent.program && got.lineNum == sent.line);
    QM_FUZZ_REQUIRE(got.lineSetPoint == Shown(sent.lineSetPoint));
    QM_FUZZ_REQUIRE(got.lineTime == sent.lineTime && got.lineNext == sent.next);
    // The frame carries only the last three digits of the counter: 1234 comes back as 234.
    QM_FUZZ_REQUIRE(got.lineCount == sent.counter % 1000);
}

void RoundTripLimits(FuzzedDataProvider& values) {
    qm::sim::Limits sent;
    sent.low = values.ConsumeIntegralInRange(qm::sim::kDeviceLowest, qm::sim::kDeviceHighest);
    // Starting at the low limit just drawn keeps the pair ordered; both may be equal.
    sent.high = values.ConsumeIntegralInRange(sent.low, qm::sim::kDeviceHighest);
    const Framing f = Frame(values, '#', "14", qm::sim::limitsFields(sent));
    const qm::Limits got = qm::DecodeLimits(f.frame, f.fieldOffset, f.separator);
    QM_FUZZ_REQUIRE(got.minLimit == static_cast<float>(sent.low));
    QM_FUZZ_REQUIRE(got.maxLimit == static_cast<float>(sent.high));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view frame(reinterpret_cast<const char*>(data), size);
    const bool commaFree = !qm::fuzz::Contains(frame, ",");
    // Each frame is read at both offsets whatever it starts with, so the decoders also meet text
    // that does not fit the offset.
    for (const int offset : {0, 2}) {
        CheckStatusReport(frame, offset, commaFree);
        CheckProgramState(frame, offset, commaFree);
        CheckLimits(frame, offset, commaFree);
    }
    // The same bytes serve again as the source of device values. The three round trips share this
    // provider, so their order decides which bytes each gets. Once the bytes run out, ranged draws
    // return their lower bound, so even an empty input makes a full pass.
    FuzzedDataProvider values(data, size);
    RoundTripStatus(values);
    RoundTripProgramState(values);
    RoundTripLimits(values);
    return 0;
}
