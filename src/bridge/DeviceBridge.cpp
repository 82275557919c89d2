// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceBridge.h"

#include "BridgePayloads.h"
#include "BridgeTopics.h"
#include "CtlText.h"
#include "DeviceCommand.h"
#include "OpenFailure.h"
#include "ProgramCommands.h"
#include "RegulationCommands.h"
#include "StateJson.h"

#include <QJsonArray>
#include <QPointer>

namespace qm {
namespace {

constexpr int kDefaultPeriodTenths = 10;

// Collects what a program transfer prints, for its result message.
class ResultSink : public CommandSink {
public:
    void Print(const QStringList&) override {}
    void PrintJson(const QJsonValue& value) override { result = value.toObject(); }
    void PrintStreamed(const QString&) override {}
    void Error(const QString& text) override { errors << text; }
    void Progress(const QString&) override {}

    // The errors, and every line that was not confirmed with its status.
    QString Text() const {
        QStringList parts = errors;
        for (const QJsonValue& line : result.value("lines").toArray())
            if (!line[QStringLiteral("confirmed")].toBool())
                parts << CtlText::tr("строка %1: %2")
                             .arg(line[QStringLiteral("line")].toInt())
                             .arg(line[QStringLiteral("status")].toString());
        return parts.join(QStringLiteral("; "));
    }

    QStringList errors;
    QJsonObject result;
};

// A program put with its sink; gone once it has answered.
class ProgramPutRun : public QObject {
public:
    ProgramPutRun(const DeviceCommand::Context& context, int program, const QString& topic,
                  const QByteArray& csv, QObject* parent)
        : QObject(parent), command(WithSink(context), program, topic, csv) {}

    ResultSink sink;
    ProgramPutCommand command;

private:
    DeviceCommand::Context WithSink(DeviceCommand::Context context) {
        context.sink = &sink;
        return context;
    }
};

} // namespace

DeviceBridge::DeviceBridge(Driver& driver, const LinkEnvironment& environment, QString label,
                           BridgeDeviceSettings settings, ClaimId claimId, QObject* parent)
    : QObject(parent), environment_(environment), label_(std::move(label)),
      settings_(std::move(settings)), claimId_(std::move(claimId)), session_(driver, environment) {
    session_.Link().SetTelemetryOffAtClose(true);
    session_.SetTelemetryJournal(settings_.journal, settings_.journalFolder);
    retryOpen_.setSingleShot(true);
    retryOpen_.setInterval(settings_.retryOpenMs);
    connect(&retryOpen_, &QTimer::timeout, this, [this] {
        if (!ending_)
            session_.Start();
    });
    connect(&session_, &ThermostatSession::stateChanged, this, &DeviceBridge::OnState);
    connect(&session_, &ThermostatSession::openFailed, this, &DeviceBridge::OnOpenFailed);
    connect(&session_, &ThermostatSession::sessionStarted, this, &DeviceBridge::KeepTelemetry);
    connect(&session_, &ThermostatSession::telemetryReceived, this,
            [this](const TelemetrySample& s) {
                Publish("telemetry",
                        TelemetryPayload(s.arrived, s.record, session_.State().values.masterMode),
                        0, false);
            });
    connect(&session_, &ThermostatSession::statusReported, this,
            [this](const DeviceState& state, const JournalRow& row) {
                Publish("journal", JournalPayload(row.Date, state.values), 1, false);
            });
    connect(&session_, &ThermostatSession::alertRaised, this, [this](const Alert& alert) {
        const AlertMessage message = AlertMessageOf(alert, session_.State());
        Publish("alert", AlertPayload(alert, message, QDateTime::currentDateTimeUtc()), 1, false);
    });
    connect(&session_, &ThermostatSession::journalFailed, this,
            [this](const QString& error) { emit log(label_ + QStringLiteral(": ") + error); });
}

DeviceBridge::~DeviceBridge() {
    ending_ = true; // the session's last outcomes answer nobody
}

void DeviceBridge::Start() {
    session_.Start();
}

void DeviceBridge::End(bool lost) {
    if (ending_)
        return;
    ending_ = true;
    lost_ = lost;
    retryOpen_.stop();
    session_.End(); // its state says "lost" when the device was unplugged
    if (client_)
        connect(client_.get(), &MqttClient::drained, this, &DeviceBridge::CheckEnded);
    CheckEnded();
}

bool DeviceBridge::Ended() const {
    return ending_ && (!client_ || !client_->Connected() || client_->Drained());
}

void DeviceBridge::CheckEnded() {
    if (Ended())
        emit ended();
}

// --- The session -----------------------------------------------------------------------------

void DeviceBridge::OnOpenFailed(const OpenError& error) {
    const QString text = OpenFailureText(error.status, error.port, error.holder);
    if (text != lastOpenError_) {
        lastOpenError_ = text;
        emit log(CtlText::tr("%1: %2; новая попытка каждые %3 с")
                     .arg(label_, text)
                     .arg(settings_.retryOpenMs / 1000.0));
    }
    retryOpen_.start();
}

void DeviceBridge::OnState(const DeviceState& state) {
    if (state.link == LinkState::Connected && !ending_ &&
        (id_.isEmpty() || state.identity != identity_ || state.port != port_)) {
        identity_ = state.identity;
        port_ = state.port;
        lastOpenError_.clear();
        AdoptId(claimId_(DeviceId(state.identity, state.port), this));
    }
    if (!ending_ || lost_)
        PublishState(false);
    PublishOnline(false);
    if (resync_.Feed(state).resynced)
        KeepTelemetry();
}

// A new id (the first, or another device on the same port) gets a connection of its own, with
// its own last will; the old id goes offline.
void DeviceBridge::AdoptId(const QString& id) {
    if (id == id_)
        return;
    if (client_) {
        Publish("online", "false", 1, true);
        client_->Stop();
    }
    id_ = id;
    emit log(CtlText::tr("%1: термостат \"%2\", темы %3/%4/")
                 .arg(label_, session_.State().identity, settings_.prefix, id_));
    MqttSettings mqtt = settings_.mqtt;
    mqtt.clientId = settings_.prefix + u'/' + id_;
    mqtt.willTopic = DeviceTopic(settings_.prefix, id_, "online");
    mqtt.willPayload = "false";
    mqtt.subscriptions = {CommandFilter(settings_.prefix, id_),
                          ProgramPutFilter(settings_.prefix, id_)};
    client_ = std::make_unique<MqttClient>(mqtt);
    if (!client_->SetupError().isEmpty()) {
        emit brokerSetupFailed(client_->SetupError());
        return;
    }
    connect(client_.get(), &MqttClient::connected, this, &DeviceBridge::OnBrokerConnected);
    connect(client_.get(), &MqttClient::connectionLost, this, &DeviceBridge::brokerLost);
    connect(client_.get(), &MqttClient::attemptFailed, this, &DeviceBridge::brokerFailed);
    connect(client_.get(), &MqttClient::messageReceived, this, &DeviceBridge::OnCommand);
    publishedState_ = {};
    publishedOnline_ = -1;
    client_->Start();
}

// Whatever could not be sent while the connection was down is gone; the latest state goes out
// again, so the broker holds the present one.
void DeviceBridge::OnBrokerConnected() {
    PublishOnline(true);
    PublishState(true);
    emit brokerConnected();
}

void DeviceBridge::PublishState(bool force) {
    if (id_.isEmpty())
        return;
    const QJsonObject state = StateJson(session_.State());
    if (!force && state == publishedState_)
        return;
    if (Publish("state", StatePayload(state, QDateTime::currentDateTimeUtc()), 1, true))
        publishedState_ = state;
}

void DeviceBridge::PublishOnline(bool force) {
    const int online = !ending_ && session_.State().link == LinkState::Connected ? 1 : 0;
    if (!force && online == publishedOnline_)
        return;
    if (Publish("online", online ? "true" : "false", 1, true))
        publishedOnline_ = online;
}

bool DeviceBridge::Publish(const char* leaf, const QByteArray& payload, int qos, bool retain) {
    return client_ && !id_.isEmpty() &&
           client_->Publish(DeviceTopic(settings_.prefix, id_, leaf), payload, qos, retain);
}

// --- Telemetry -------------------------------------------------------------------------------

int DeviceBridge::TelemetryPeriodTenths() const {
    if (commandPeriodTenths_ > 0)
        return commandPeriodTenths_;
    if (settings_.periodTenths > 0)
        return settings_.periodTenths;
    const int own = session_.State().telemetryPeriodTenths;
    return KnownTelemetryPeriod(own) ? own : kDefaultPeriodTenths;
}

void DeviceBridge::KeepTelemetry() {
    const DeviceState& state = session_.State();
    if (ending_ || !wantTelemetry_ || !state.Connected())
        return;
    const int period = TelemetryPeriodTenths();
    if (state.telemetryOn && state.telemetryPeriodTenths == period)
        return;
    const SendResult sent = session_.SetTelemetry(true, period / 10.0);
    if (!sent.accepted)
        emit log(label_ + QStringLiteral(": ") + sent.reason);
}

// --- Commands --------------------------------------------------------------------------------

// A retained command is never acted on: it would be applied again at every restart.
void DeviceBridge::OnCommand(const QString& topic, const QByteArray& payload, bool retained) {
    if (ending_)
        return;
    if (retained) {
        if (payload.isEmpty()) // the broker's way to forget a retained message: no command
            return;
        Answer(topic, false,
               CtlText::tr("сохранённая (retained) команда не выполняется; отправляйте команды "
                           "без флага retain"));
        return;
    }
    if (!settings_.allowCommands) {
        Answer(topic, false,
               CtlText::tr("команды не разрешены: мост запущен без --allow-commands"));
        return;
    }
    const BridgeRequest request =
        ReadBridgeRequest(ParseCommandTopic(settings_.prefix, id_, topic), payload);
    if (request.action == BridgeRequest::Action::Refused) {
        Answer(topic, false, request.error);
        return;
    }
    if (!session_.State().Connected()) {
        Answer(topic, false, CtlText::tr("нет связи с термостатом"));
        return;
    }
    Execute(topic, request);
}

void DeviceBridge::Execute(const QString& topic, const BridgeRequest& request) {
    QPointer<DeviceBridge> self(this);
    const auto answer = [self, topic, this](const QString& command, const CommandOutcome& o) {
        if (!self)
            return;
        // While telemetry streams the device's '<' reply is not framed: taken, and no error
        // reply within the wait, is all the link can know; the next status report shows it.
        if (o.kind == OutcomeKind::Unanswered && o.reason == OutcomeReason::NoReply &&
            session_.State().telemetryOn) {
            Answer(topic, true, {});
            return;
        }
        const OutcomeFailure failure = OutcomeFailureOf(command, o, environment_);
        Answer(topic, failure.exitCode == 0, failure.text);
    };
    SendResult sent;
    switch (request.action) {
    case BridgeRequest::Action::Send:
        sent = session_.Send(request.command, [answer, command = request.command](
                                                  const CommandOutcome& o) { answer(command, o); });
        break;
    case BridgeRequest::Action::Telemetry: {
        wantTelemetry_ = request.telemetryOn;
        if (request.telemetryOn)
            commandPeriodTenths_ = request.periodTenths;
        const double seconds = TelemetryPeriodTenths() / 10.0;
        const QString command = TelemetrySwitchCommand(request.telemetryOn, seconds);
        sent = session_.SetTelemetry(
            request.telemetryOn, seconds,
            [answer, command](const CommandOutcome& o) { answer(command, o); });
        break;
    }
    case BridgeRequest::Action::ProgramPut:
        PutProgram(topic, request);
        return;
    case BridgeRequest::Action::Refused:
        return;
    }
    if (!sent.accepted)
        Answer(topic, false, sent.reason);
}

// As `qm7350ctl program put`: checked against the device's limits, written, read back.
void DeviceBridge::PutProgram(const QString& topic, const BridgeRequest& request) {
    const DeviceCommand::Context context{nullptr, &environment_, true, settings_.commandTimeoutMs};
    auto* run = new ProgramPutRun(context, request.program, topic, request.csv, this);
    if (const QString problem = run->command.Prepare(); !problem.isEmpty()) {
        Answer(topic, false, problem);
        delete run;
        return;
    }
    connect(&run->command, &DeviceCommand::finished, this, [this, run, topic](int exitCode) {
        Answer(topic, exitCode == 0, exitCode == 0 ? QString() : run->sink.Text());
        run->deleteLater();
    });
    run->command.Begin(session_);
}

void DeviceBridge::Answer(const QString& topic, bool ok, const QString& error) {
    if (!ending_)
        Publish("result", ResultPayload(topic, ok, error), 1, false);
}

} // namespace qm
