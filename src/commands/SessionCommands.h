// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands that ask the device once: status, the regulation commands, the telemetry
// switch and a raw protocol command. Each prints what the device reported back.

#include "DeviceCommand.h"

#include <functional>
#include <utility>

namespace qm {

// The start's requests, answered: identity, regulation, limits, program and telemetry state.
class StatusCommand : public DeviceCommand {
    Q_OBJECT
public:
    using DeviceCommand::DeviceCommand;

    // The start's four requests all came back (the limits' reply is not awaited by the start).
    static bool Complete(const DeviceState& state);

protected:
    void Run(ThermostatSession& session) override;
    // Runs once the state is complete.
    virtual void OnComplete(ThermostatSession& session);
};

// One command whose reply says what the device took. Its reply is awaited for --timeout.
class ReplyCommand : public DeviceCommand {
    Q_OBJECT
public:
    // The reply's values (as the session decoded them) as text lines and JSON.
    using Render = std::function<std::pair<QStringList, QJsonValue>(const ReplyValues& reply)>;
    ReplyCommand(const Context& context, QString command, Render render);

    // The renderers of the regulation commands' replies.
    static std::pair<QStringList, QJsonValue> RegulationReply(const ReplyValues& reply);
    static std::pair<QStringList, QJsonValue> SetPointReply(const ReplyValues& reply);
    static std::pair<QStringList, QJsonValue> ProgramStateReply(const ReplyValues& reply);
    static std::pair<QStringList, QJsonValue> LimitsReply(const ReplyValues& reply);

protected:
    void Run(ThermostatSession& session) override;

private:
    QString command_;
    Render render_;
};

// setpoint T: the text is checked by the one set-point rule, before the port opens against the
// device's range (CtlArguments), here against the limits in force once the start's requests
// have told them. A set point outside them is refused and nothing is sent.
class ChangeSetPointCommand : public ReplyCommand {
    Q_OBJECT
public:
    ChangeSetPointCommand(const Context& context, QString text, double setPoint);

protected:
    void Run(ThermostatSession& session) override;

private:
    QString text_;
};

// Telemetry on: the device answers "02 1" with nothing the link can frame while it streams,
// so the switch counts as taken once it is written and no error reply came within the
// session's reply wait.
class TelemetryOnCommand : public DeviceCommand {
    Q_OBJECT
public:
    TelemetryOnCommand(const Context& context, int periodTenths);

protected:
    void Run(ThermostatSession& session) override;

private:
    int periodTenths_;
    QTimer errorWait_;
};

// Telemetry off at the device's own period; its "<02" reply tells the state.
class TelemetryOffCommand : public DeviceCommand {
    Q_OBJECT
public:
    using DeviceCommand::DeviceCommand;

protected:
    void Run(ThermostatSession& session) override;
};

// Any protocol command, as the terminal sends it: every frame received after it was written,
// up to its reply.
class SendTextCommand : public DeviceCommand {
    Q_OBJECT
public:
    SendTextCommand(const Context& context, QString text);

protected:
    void Run(ThermostatSession& session) override;

private:
    void OnHeard(const QString& line);
    void OnOutcome(const CommandOutcome& outcome);

    QString text_;
    QStringList frames_;
};

} // namespace qm
