#pragma once
// A line the read thread received, tagged with its kind when it was framed.

#include <string>

namespace qm {

enum class LineKind { Other, Telemetry, ProgramLineReply, ErrorReply };

struct ReceivedLine {
    std::string text;
    LineKind kind = LineKind::Other;
};

} // namespace qm
