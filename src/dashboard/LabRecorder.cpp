// SPDX-License-Identifier: GPL-3.0-or-later
#include "LabRecorder.h"

#include "BridgeTopics.h"
#include "DashboardText.h"
#include "ExitCodes.h"
#include "LabStore.h"

namespace qm {
namespace {

// Turns one broker connection into the signals message, log and refused. The client's signals run
// the On... handlers: OnMessage passes on what names a device and a known leaf, and OnFailed
// decides whether a failure is only logged or also stops the client. Two members carry memory
// between calls: everConnected_ separates the first attempt from later ones, and lastLine_ keeps a
// repeated line out of the log.
MqttSettings Recording(MqttSettings mqtt, const QString& prefix) {
    for (const char* leaf : kLabLeaves)
        if (LabLeafOf(QLatin1String(leaf)) != kLeafResult) // the users' commands' answers
            mqtt.subscriptions << LabFilter(prefix, leaf);
    return mqtt;
}

} // namespace

// Members are initialised in the order of their declaration: user_ and broker_ read `mqtt` before
// client_ moves it away, and Recording needs prefix_ already set. client_ must stay declared after
// these three.
LabRecorder::LabRecorder(MqttSettings mqtt, QString prefix, QObject* parent)
    : QObject(parent), user_(mqtt.credentials ? mqtt.credentials->user : QString()),
      prefix_(std::move(prefix)), broker_(BrokerAddressText(mqtt.broker)),
      client_(Recording(std::move(mqtt), prefix_)) {
    connect(&client_, &MqttClient::connected, this, &LabRecorder::OnConnected);
    connect(&client_, &MqttClient::connectionLost, this, &LabRecorder::OnLost);
    connect(&client_, &MqttClient::attemptFailed, this, &LabRecorder::OnFailed);
    connect(&client_, &MqttClient::messageReceived, this,
            [this](const QString& topic, const QByteArray& payload, bool) {
                OnMessage(topic, payload);
            });
}

LabRecorder::~LabRecorder() {
    // Stopped while the other members still live: lastLine_ is destroyed before client_, and a
    // handler run after that would touch it.
    client_.Stop();
}

// Both log and refused can be emitted from inside this call, so connect them before it.
void LabRecorder::Start() {
    if (!client_.SetupError().isEmpty()) {
        emit log(client_.SetupError());
        emit refused(exitcode::kUsage);
        return;
    }
    client_.Start();
}

void LabRecorder::OnConnected() {
    // Not cleared when the connection is lost: from here on OnFailed logs but no longer emits
    // refused.
    everConnected_ = true;
    Tell(DashboardText::tr("история лаборатории записывается: брокер %1, пользователь %2")
             .arg(broker_, user_));
}

void LabRecorder::OnLost(const QString& reason) {
    Tell(DashboardText::tr("связь сервера с брокером %1 потеряна: %2; история не записывается "
                           "до нового подключения")
             .arg(broker_, reason));
}

void LabRecorder::OnFailed(const MqttFailure& failure) {
    using Kind = MqttFailure::Kind;
    QString line;
    // Holds for Refused and Tls; the other two kinds replace it.
    int exitCode = exitcode::kBrokerRefused;
    switch (failure.kind) {
    case Kind::Unreachable:
        line = DashboardText::tr("брокер %1 недоступен: %2; история не записывается, новые "
                                 "попытки с растущей паузой")
                   .arg(broker_, failure.text);
        // kDone marks here a failure that does not end the server, even before the first
        // connection.
        exitCode = exitcode::kDone;
        break;
    case Kind::HostNotFound:
        line = DashboardText::tr("брокер %1: имя хоста не найдено").arg(broker_);
        exitCode = exitcode::kBrokerNotFound;
        break;
    case Kind::Refused:
        line = DashboardText::tr("брокер %1 отказал пользователю %2 из --credentials: %3 "
                                 "(проверьте имя и пароль в файле и права пользователя на брокере)")
                   .arg(broker_, user_, failure.text);
        break;
    case Kind::Tls:
        line = DashboardText::tr("брокер %1: соединение TLS не установлено: %2 (сертификат "
                                 "брокера проверяется по --ca и имени хоста)")
                   .arg(broker_, failure.text);
        break;
    }
    Tell(line);
    // A wrong password at the start stops the client and emits kBrokerRefused; the same answer
    // after a connection is just a log line. The client is stopped first, so its attempts end
    // before the receiver of refused acts.
    if (exitCode != exitcode::kDone && !everConnected_) {
        client_.Stop();
        emit refused(exitCode);
    }
}

void LabRecorder::OnMessage(const QString& topic, const QByteArray& payload) {
    const LabTopic lab = ParseLabTopic(prefix_, topic);
    const unsigned leaf = LabLeafOf(lab.leaf);
    if (!lab.id.isEmpty() && leaf != 0 && leaf != kLeafResult)
        emit message(lab.id, leaf, payload);
}

// Each line once while it holds: a broker away for hours is not told every 30 s.
void LabRecorder::Tell(const QString& line) {
    // Compared with the previous line only: lost, unreachable, unreachable, connected, lost gives
    // four lines.
    if (line == lastLine_)
        return;
    lastLine_ = line;
    emit log(line);
}

} // namespace qm
