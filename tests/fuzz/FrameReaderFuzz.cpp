// SPDX-License-Identifier: GPL-3.0-or-later
// The frame reader on any byte stream, cut into reads in three ways: as the input's own plan
// says, one read per burst, and one byte per read (the bursts begin at the same bytes in all
// three). No frame may exceed the limit, every frame opens and closes with a delimiter, and
// the frames, their report flags and field offsets must not depend on the cuts.
#include "FrameReader.h"
#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using qm::Frame;
using qm::FrameReader;

struct Captured {
    std::string text;
    bool status = false;
    bool limits = false;
    bool programState = false;
    bool error = false;
    int fieldOffset = 0;
    bool operator==(const Captured&) const = default;
};

// One planned read: its length, and whether a new burst (queue-status poll) begins after it.
struct Read {
    std::size_t length = 0;
    bool burstEnds = false;
};

enum class Cutting { Planned, WholeBursts, SingleBytes };

// The plan is drawn from the input's own bytes, over again when they run out.
std::vector<Read> PlanReads(const std::uint8_t* data, std::size_t size) {
    std::vector<Read> reads;
    std::size_t planned = 0;
    while (planned < size) {
        FuzzedDataProvider plan(data, size);
        while (planned < size && plan.remaining_bytes() > 0) {
            const auto length =
                std::min(size - planned, plan.ConsumeIntegralInRange<std::size_t>(1, 64));
            reads.push_back({length, plan.ConsumeBool()});
            planned += length;
        }
    }
    return reads;
}

std::vector<Captured> ReadFrames(std::string_view stream, const std::vector<Read>& reads,
                                 Cutting cutting, bool telemetryAtStart, bool statusRequested) {
    std::atomic<bool> telemetryStream{telemetryAtStart};
    std::atomic<bool> statusRequest{statusRequested};
    std::vector<Captured> frames;
    FrameReader reader(telemetryStream, statusRequest, [&frames](const Frame& f) {
        QM_FUZZ_REQUIRE(f.text.size() <= FrameReader::kMaxFrameLength);
        QM_FUZZ_REQUIRE(f.fieldOffset == 0 || f.fieldOffset == 2);
        frames.push_back({std::string(f.text), f.statusReport, f.limitsReport, f.programStateReport,
                          f.errorReply, f.fieldOffset});
    });
    reader.BeginBurst();
    std::size_t burstStart = 0;
    std::size_t at = 0;
    for (const Read& read : reads) {
        const std::string_view piece = stream.substr(at, read.length);
        at += read.length;
        if (cutting == Cutting::Planned) {
            reader.Feed(piece);
        } else if (cutting == Cutting::SingleBytes) {
            for (std::size_t i = 0; i < piece.size(); ++i) {
                reader.Feed(piece.substr(i, 1));
            }
        }
        if (read.burstEnds || at == stream.size()) {
            if (cutting == Cutting::WholeBursts) {
                reader.Feed(stream.substr(burstStart, at - burstStart));
            }
            burstStart = at;
            reader.BeginBurst();
        }
    }
    return frames;
}

void RequireWellFormed(const std::vector<Captured>& frames) {
    for (const Captured& f : frames) {
        QM_FUZZ_REQUIRE(f.text.size() >= 2);
        QM_FUZZ_REQUIRE(std::string_view("<{$@#").find(f.text.front()) != std::string::npos);
        QM_FUZZ_REQUIRE(f.text.back() == ';' || f.text.back() == '}');
        QM_FUZZ_REQUIRE(f.text.front() != '$' || f.status);
        QM_FUZZ_REQUIRE(f.text.front() != '@' || f.programState);
        QM_FUZZ_REQUIRE(f.text.front() != '#' || f.limits);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    const std::vector<Read> reads = PlanReads(data, size);
    const bool telemetryAtStart = (data[0] & 1) != 0;
    const bool statusRequested = (data[0] & 2) != 0;
    const auto planned =
        ReadFrames(stream, reads, Cutting::Planned, telemetryAtStart, statusRequested);
    const auto whole =
        ReadFrames(stream, reads, Cutting::WholeBursts, telemetryAtStart, statusRequested);
    const auto bytes =
        ReadFrames(stream, reads, Cutting::SingleBytes, telemetryAtStart, statusRequested);
    RequireWellFormed(planned);
    QM_FUZZ_REQUIRE(whole == planned);
    QM_FUZZ_REQUIRE(bytes == planned);
    return 0;
}
