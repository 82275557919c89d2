#pragma once
// ReplyDrain: hands the link's received lines to the window, one signal per line and purpose.
//
// Runs on the user-interface thread, woken when lines arrive. Drain moves every queued line out
// of the link in one locked step (TakeReplies) and emits the signals afterwards, so the chart,
// table and editor work never holds up the link's read thread.

#include "Protocol.h"

#include <QMetaType>
#include <QObject>
#include <QString>

namespace qm {

class NXLInterface;

class ReplyDrain : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Per line, in arrival order: terminalLine always; telemetryAccepted when the link framed
    // the line in braces (parsed by the link first); programLineReply when the link tagged it
    // as a program-line reply ("<05", no "@").
    void Drain(NXLInterface& link);

signals:
    void terminalLine(const QString& line);
    void telemetryAccepted(const qm::TelemetryRecord& record);
    void programLineReply(const QString& line);
};

} // namespace qm

Q_DECLARE_METATYPE(qm::TelemetryRecord)
