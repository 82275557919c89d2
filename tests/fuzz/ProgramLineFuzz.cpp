// SPDX-License-Identifier: GPL-3.0-or-later
// The program editor's reading of program-line replies, and the walk through what it stored.
// Any text, one reply a line: the reply reads the same with either decimal separator when it
// holds no ',', "all read" means no field took its sentinel, and the program's walk stays
// within its eleven lines. Device values: the virtual thermostat's reply and the link's own
// write command read back to the line that was written.
#include "FuzzCheck.h"
#include "ProgramRules.h"
#include "Protocol.h"

#include "DeviceTypes.h"
#include "Frames.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using qm::ProgramLineReply;

bool Same(const ProgramLineReply& a, const ProgramLineReply& b) {
    return a.ProgNum == b.ProgNum && a.LineNum == b.LineNum && a.SetPoint == b.SetPoint &&
           a.Time == b.Time && a.NextLine == b.NextLine && a.Mode == b.Mode &&
           a.allRead == b.allRead;
}

ProgramLineReply CheckReply(std::string_view text) {
    const ProgramLineReply dot = qm::ParseProgramLineText(text, '.');
    const bool noSentinel = dot.ProgNum != qm::kPrgNoInteger && dot.LineNum != qm::kPrgNoInteger &&
                            dot.SetPoint != qm::kPrgNoSetPoint && dot.Time != qm::kPrgNoInteger &&
                            dot.NextLine != qm::kPrgNoInteger && dot.Mode != qm::kPrgNoInteger;
    QM_FUZZ_REQUIRE(dot.allRead == noSentinel);
    QM_FUZZ_REQUIRE(std::isfinite(dot.SetPoint));
    if (!qm::fuzz::Contains(text, ",")) {
        QM_FUZZ_REQUIRE(Same(dot, qm::ParseProgramLineText(text, ',')));
    }
    return dot;
}

void CheckWalk(const qm::ProgramRows& rows, float low, float high) {
    const qm::ProgramPreview preview = qm::WalkProgram(rows, low, high);
    QM_FUZZ_REQUIRE(preview.steps.size() <= static_cast<std::size_t>(qm::kPrgLineCount));
    QM_FUZZ_REQUIRE(preview.endLine >= 0 && preview.endLine < qm::kPrgLineCount);
    std::int64_t start = 0;
    for (const qm::PreviewStep& step : preview.steps) {
        QM_FUZZ_REQUIRE(step.start == start);
        QM_FUZZ_REQUIRE(qm::RowOk(rows[step.line], low, high));
        start += step.duration;
    }
    QM_FUZZ_REQUIRE(preview.passTime == start);
    // Past a line not read nothing is known to be unreachable.
    const std::size_t valid = qm::RowsToWrite(rows, low, high).size();
    if (preview.end == qm::ProgramPreview::End::UnknownLine) {
        QM_FUZZ_REQUIRE(qm::RowUnknown(rows[preview.endLine]) && preview.unreachable.empty());
        QM_FUZZ_REQUIRE(preview.steps.size() <= valid);
    } else {
        QM_FUZZ_REQUIRE(preview.steps.size() + preview.unreachable.size() == valid);
    }
}

void CheckAnyText(std::string_view text) {
    qm::ProgramRows rows = qm::EmptyProgramRows();
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const ProgramLineReply reply = CheckReply(text.substr(start, end - start));
        if (const auto index = qm::StoreReply(rows, reply)) {
            QM_FUZZ_REQUIRE(rows[*index].LineNum == reply.LineNum);
        }
        start = end + 1;
    }
    CheckWalk(rows, -90.0f, 90.0f);
}

// Never a sentinel: the device numbers its programs and lines from 0 and its set points stay
// far above -1000.
int DeviceInteger(FuzzedDataProvider& values) {
    return values.ConsumeIntegralInRange(0, std::numeric_limits<int>::max());
}

void RoundTripDeviceReply(FuzzedDataProvider& values) {
    const int program = DeviceInteger(values);
    const int line = DeviceInteger(values);
    qm::sim::ProgramLine sent;
    sent.setPointTenths = values.ConsumeIntegralInRange(-9999, 9999);
    sent.time = DeviceInteger(values);
    sent.next = DeviceInteger(values);
    sent.mode = DeviceInteger(values);
    const char separator = values.ConsumeBool() ? ',' : '.';
    const ProgramLineReply got =
        qm::ParseProgramLineText(qm::sim::programLineReply(program, line, sent), separator);
    QM_FUZZ_REQUIRE(got.allRead);
    QM_FUZZ_REQUIRE(got.ProgNum == program && got.LineNum == line);
    QM_FUZZ_REQUIRE(got.SetPoint == sent.setPointTenths / 10.0);
    QM_FUZZ_REQUIRE(got.Time == sent.time && got.NextLine == sent.next && got.Mode == sent.mode);
}

// The command the link writes has the reply's layout after its "<".
void RoundTripWriteCommand(FuzzedDataProvider& values) {
    const int program = DeviceInteger(values);
    const int line = DeviceInteger(values);
    const double setPoint = values.ConsumeFloatingPoint<double>();
    const int time = DeviceInteger(values);
    const int next = DeviceInteger(values);
    const int mode = DeviceInteger(values);
    const std::string command =
        qm::WriteProgramLineCommand(program, line, setPoint, time, next, mode);
    const ProgramLineReply got = qm::ParseProgramLineText("<" + command + ";", '.');
    QM_FUZZ_REQUIRE(got.ProgNum == program && got.LineNum == line);
    QM_FUZZ_REQUIRE(std::fabs(got.SetPoint - setPoint) <= 0.005 + std::fabs(setPoint) * 1e-15);
    QM_FUZZ_REQUIRE(got.Time == time && got.NextLine == next && got.Mode == mode);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckAnyText(std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider values(data, size);
    RoundTripDeviceReply(values);
    RoundTripWriteCommand(values);
    return 0;
}
