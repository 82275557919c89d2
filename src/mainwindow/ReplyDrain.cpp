#include "ReplyDrain.h"

#include "NXLInterface.h"
#include "TelemetryRules.h"

namespace qm {

void ReplyDrain::Drain(NXLInterface& link) {
    for (const std::string& line : link.TakeReplies()) {
        const QString text = QString::fromUtf8(line);
        emit terminalLine(text);
        if (link.telemetryStream && IsTelemetryFrame(line) && link.ParseTelemetry(line))
            emit telemetryAccepted(link.GetTelemetry());
        if (IsProgramLineReply(line))
            emit programLineReply(text);
    }
}

} // namespace qm
