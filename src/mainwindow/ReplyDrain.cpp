/*
 * Turns each line taken from the link into signals, the terminal's first; a telemetry line that
 * the link fails to parse goes to the terminal only.
 */
#include "ReplyDrain.h"

#include "NXLInterface.h"

namespace qm {

void ReplyDrain::Drain(NXLInterface& link) {
    for (const ReceivedLine& line : link.TakeReplies()) {
        const QString text = QString::fromUtf8(line.text);
        emit terminalLine(text);
        if (line.kind == LineKind::Telemetry && link.ParseTelemetry(line.text))
            emit telemetryAccepted(link.GetTelemetry());
        if (line.kind == LineKind::ProgramLineReply)
            emit programLineReply(text);
    }
}

} // namespace qm
