// SPDX-License-Identifier: GPL-3.0-or-later
// The short replies: telemetry switch, program-line test, error replies, the identity and the
// exchange-log messages.
// Any text: an error reply's text names exactly the bits of its code, and the code is the hex
// pair after "<ERROR-"; the identity is never longer than asked, holds no ';' and no line end.
// Device values: the virtual thermostat's replies read back to what it was told.
#include "FakeEnvironment.h"
#include "FuzzCheck.h"
#include "Numbers.h"
#include "Protocol.h"

#include "Frames.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdint>
#include <string>

namespace {

const qm::test::FakeEnvironment kEnvironment;

std::size_t CountOf(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

void CheckErrorReply(std::string_view frame) {
    const qm::ErrorReply reply = qm::DecodeErrorReply(frame, kEnvironment);
    QM_FUZZ_REQUIRE(CountOf(reply.text, " ;") ==
                    static_cast<std::size_t>(std::popcount(reply.code)));
    const std::size_t tag = frame.find("<ERROR-");
    if (tag != std::string_view::npos && tag + 9 <= frame.size() && IsHexDigit(frame[tag + 7]) &&
        IsHexDigit(frame[tag + 8])) {
        const auto expected = qm::ParseInteger("0x" + std::string(frame.substr(tag + 7, 2)));
        QM_FUZZ_REQUIRE(expected && reply.code == *expected);
    }
}

void CheckIdentity(std::string_view received) {
    for (const std::size_t maxLength :
         {std::size_t{0}, std::size_t{1}, std::size_t{31}, received.size()}) {
        const std::string identity = qm::ExtractIdentity(received, maxLength);
        QM_FUZZ_REQUIRE(identity.size() <= maxLength);
        QM_FUZZ_REQUIRE(!qm::fuzz::Contains(identity, ";"));
        QM_FUZZ_REQUIRE(!qm::fuzz::Contains(identity, "\r\n"));
        QM_FUZZ_REQUIRE(qm::fuzz::Contains(qm::RemoveChar(received, ';'), identity));
    }
}

void CheckLogMessages(std::string_view line) {
    const std::string wrapped = "(" + std::string(line) + ")";
    QM_FUZZ_REQUIRE(qm::ReadSideLogMessage(line).ends_with(wrapped));
    QM_FUZZ_REQUIRE(qm::WriteSideLogMessage(line).ends_with(wrapped));
}

void RoundTripTelemetrySwitch(FuzzedDataProvider& values) {
    const bool on = values.ConsumeBool();
    const int period = values.ConsumeIntegralInRange(0, 255);
    const std::string frame = qm::sim::telemetrySwitchReply(on, period);
    QM_FUZZ_REQUIRE(qm::DecodeTelemetryPeriod(frame) == period);
    QM_FUZZ_REQUIRE(qm::IsTelemetryOffReply(frame) == !on);
    QM_FUZZ_REQUIRE(!qm::IsProgramLineReply(frame));
}

void RoundTripErrorReply(FuzzedDataProvider& values) {
    const auto mask = values.ConsumeIntegral<std::uint8_t>();
    const qm::ErrorReply reply = qm::DecodeErrorReply(qm::sim::errorReply(mask), kEnvironment);
    QM_FUZZ_REQUIRE(reply.code == mask);
}

// The identity as the link receives it: prompt, echo of "03", then the reply and its line end.
void RoundTripIdentity(FuzzedDataProvider& values) {
    std::string identity = values.ConsumeRandomLengthString(64);
    for (char& c : identity) {
        if (c < ' ' || c > '~' || c == ';') {
            c = '_';
        }
    }
    const std::string received = ">03 " + qm::sim::identityReply(identity) + "\r\n>";
    QM_FUZZ_REQUIRE(qm::ExtractIdentity(received, 31) == identity.substr(0, 31));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view frame(reinterpret_cast<const char*>(data), size);
    qm::DecodeTelemetryPeriod(frame);
    qm::IsTelemetryOffReply(frame);
    qm::IsProgramLineReply(frame);
    CheckErrorReply(frame);
    CheckIdentity(frame);
    CheckLogMessages(frame);
    FuzzedDataProvider values(data, size);
    RoundTripTelemetrySwitch(values);
    RoundTripErrorReply(values);
    RoundTripIdentity(values);
    return 0;
}
