// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the bridge's process tests share: matchers for the probe's messages, topic names, and a
// running `qm7350ctl serve` whose log (standard error) the test reads as it comes.

#include "BrokerProcess.h"
#include "CtlProcess.h"

#include <QJsonObject>
#include <QProcess>

#include <csignal>
#include <memory>

namespace qm::test {

// Bounds that matter only when something is wrong; none is a measurement.
inline constexpr int kWaitMs = 20000;

QJsonObject Json(const MqttMessage& message);
MqttProbe::Match Any();
MqttProbe::Match Payload(const char* text);
MqttProbe::Match Retained();
// A state that shows the device connected and its status read.
MqttProbe::Match ConnectedState();
// The "result" answering `topic`.
MqttProbe::Match ResultOf(const QString& topic);
QString Topic(const char* id, const char* leaf);

// Waits until `count` messages on `topic` that match came; returns those that came.
QList<MqttMessage> AwaitMessages(MqttProbe& probe, const QString& topic, int count,
                                 const MqttProbe::Match& match, int ms = kWaitMs);

// Signals the process and collects what it left.
CtlRun End(QProcess& process, int signal = SIGTERM);

// A bridge started by the test, with its log read as it is written.
class ServedBridge {
public:
    explicit ServedBridge(std::unique_ptr<QProcess> process) : process_(std::move(process)) {}

    QProcess& Process() { return *process_; }
    qint64 Pid() const { return process_->processId(); }
    // The log so far.
    QString Log();
    // Waits until the log holds `text`.
    bool AwaitLog(const QString& text, int ms = kWaitMs);
    CtlRun End(int signal = SIGTERM);

private:
    std::unique_ptr<QProcess> process_;
    QByteArray err_;
};

} // namespace qm::test
