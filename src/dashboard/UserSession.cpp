// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserSession.h"

#include "BridgeTopics.h"
#include "DashboardText.h"
#include "DeviceJson.h"
#include "LabPayloads.h"

#include <algorithm>

namespace qm {
namespace {

// Runs one user's broker connection and turns what arrives on it into signals and page messages.
// The first message of a device starts probes of its command topics, and their acknowledgements
// fill in its permissions. Send queues each published command with its message id and its
// correlation text: a broker refusal finds it by the first, a bridge result by the second, and a
// lost connection or the deadline ends the rest. Whichever comes first removes the entry, so a
// command is answered once.
constexpr int kNotAuthorised = 0x87;
// MQTT 5 reason codes from 0x80 up are failures; lower ones, such as 0x10 for no matching
// subscribers, count as accepted.
constexpr int kFirstRefusal = 0x80;

MqttSettings WithSubscriptions(MqttSettings mqtt, const QString& prefix) {
    for (const char* leaf : kLabLeaves)
        mqtt.subscriptions << LabFilter(prefix, leaf);
    return mqtt;
}

QString RefusalText(int reasonCode) {
    if (reasonCode == kNotAuthorised)
        return DashboardText::tr("брокер не разрешает этому пользователю эту команду");
    // The code is shown in decimal: 0x97 reads as 151.
    return DashboardText::tr("брокер не принял команду (код %1)").arg(reasonCode);
}

} // namespace

// The initialisers rely on the members' declaration order: the user name and client id are read
// from mqtt before it is moved into client_, and prefix_ is ready for the subscription filters.
// Reordering the members would break this.
UserSession::UserSession(MqttSettings mqtt, QString prefix, const LabStore& store,
                         const PageLanguages& languages, QObject* parent)
    : QObject(parent), user_(mqtt.credentials ? mqtt.credentials->user : QString()),
      prefix_(std::move(prefix)), correlationPrefix_(mqtt.clientId + u'/'), store_(store),
      languages_(languages), client_(WithSubscriptions(std::move(mqtt), prefix_)),
      pages_([this](const QString& id) { return Tile(id); }) {
    connect(&client_, &MqttClient::connected, this, &UserSession::OnConnected);
    connect(&client_, &MqttClient::connectionLost, this, &UserSession::OnLost);
    connect(&client_, &MqttClient::attemptFailed, this, &UserSession::OnFailed);
    connect(&client_, &MqttClient::acknowledged, this, &UserSession::OnAcknowledged);
    connect(&client_, &MqttClient::messageReceived, this,
            [this](const QString& topic, const QByteArray& payload, bool) {
                OnMessage(topic, payload);
            });
    expire_.setInterval(1000);
    connect(&expire_, &QTimer::timeout, this, &UserSession::ExpireWaiting);
}

UserSession::~UserSession() {
    // pages_, the queue and the probes are declared after client_ and so destroyed before it; the
    // connection is stopped while they still exist.
    client_.Stop();
}

void UserSession::Start() {
    if (!client_.SetupError().isEmpty()) {
        emit loginFailed({MqttFailure::Kind::Tls, client_.SetupError(), 0});
        return;
    }
    client_.Start();
}

QStringList UserSession::Devices() const {
    QStringList ids = leaves_.keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}

Permissions UserSession::PermissionsOf(const QString& id) const {
    return permissions_.value(id, Permissions{});
}

QJsonObject UserSession::Tile(const QString& id) const {
    const LabDevice* device = store_.Device(id);
    if (!device)
        return {{"id", id}};
    return TileJson(*device, Leaves(id), PermissionsOf(id));
}

// --- The connection --------------------------------------------------------------------------

void UserSession::OnConnected() {
    brokerSince_ = QDateTime::currentDateTimeUtc();
    if (!everConnected_) {
        everConnected_ = true;
        emit loggedIn();
    }
    emit brokerChanged(true);
}

void UserSession::OnLost() {
    brokerSince_ = QDateTime::currentDateTimeUtc();
    // What waited for an answer is gone with the connection's QoS 1 state.
    for (const Waiting& w : std::exchange(waiting_, {}))
        Refuse(w, [] { return DashboardText::tr("связь с брокером потеряна"); });
    // Message ids of the old connection must not match acknowledgements on the next one.
    probes_.clear();
    emit brokerChanged(false);
}

void UserSession::OnFailed(const MqttFailure& failure) {
    // Until the first connection, any failure ends the login and the client is stopped. Later only
    // a refusal ends the session; other failures leave the client running.
    if (!everConnected_) {
        client_.Stop();
        emit loginFailed(failure);
        return;
    }
    if (failure.kind == MqttFailure::Kind::Refused)
        emit ended(failure.text);
}

void UserSession::OnMessage(const QString& topic, const QByteArray& payload) {
    const LabTopic lab = ParseLabTopic(prefix_, topic);
    const unsigned leaf = LabLeafOf(lab.leaf);
    if (lab.id.isEmpty() || leaf == 0)
        return;
    if (leaf == kLeafResult) {
        OnResult(payload);
        return;
    }
    // operator[] adds an unseen device with 0, so the probes go out on its first message only; the
    // bit is set right after. Results have returned above, so they do not make a device known.
    unsigned& leaves = leaves_[lab.id];
    if (leaves == 0)
        ProbeCommands(lab.id);
    leaves |= leaf;
    emit message(lab.id, leaf, payload);
}

// --- Commands --------------------------------------------------------------------------------

void UserSession::ProbeCommands(const QString& id) {
    for (int i = 0; i < kPageCommandCount; ++i) {
        const auto command = static_cast<PageCommand>(i);
        int mid = 0;
        if (client_.Publish(DeviceTopic(prefix_, id, PageCommandLeaf(command)), {}, 1, true, &mid))
            probes_.insert(mid, {id, command});
    }
}

QString UserSession::Send(PageCommand command, const QString& id, const QByteArray& payload,
                          int requestId, const QString& language) {
    const QByteArray topic = DeviceTopic(prefix_, id, PageCommandLeaf(command));
    // With the client id "c" the commands get "c/1", "c/2" and so on, which tells them from those
    // of clients with other ids.
    const QString correlation = correlationPrefix_ + QString::number(++commandsSent_);
    int mid = 0;
    if (!client_.Publish(topic, payload, 1, false, &mid, correlation.toUtf8()))
        return DashboardText::tr("нет связи с брокером");
    // Each entry gets the same wait, so send order serves as deadline order and ExpireWaiting
    // looks only at the front.
    waiting_.push_back({requestId, correlation, QDateTime::currentMSecsSinceEpoch() + kResultWaitMs,
                        mid, language});
    expire_.start();
    return {};
}

void UserSession::OnAcknowledged(int mid, int reasonCode) {
    const bool refused = reasonCode >= kFirstRefusal;
    if (const auto probe = probes_.constFind(mid); probe != probes_.cend()) {
        Permissions& p = permissions_[probe->id];
        p[static_cast<int>(probe->command)] = refused ? Permission::Denied : Permission::Allowed;
        // Copied because erasing the probe invalidates the iterator.
        const QString id = probe->id;
        probes_.erase(probe);
        pages_.DeviceChanged(id);
        return;
    }
    // Acceptance by the broker is not the outcome: the command stays queued for the bridge's
    // result or the deadline.
    if (!refused)
        return;
    const auto it = std::find_if(waiting_.begin(), waiting_.end(),
                                 [mid](const Waiting& w) { return w.mid == mid; });
    if (it == waiting_.end())
        return;
    const Waiting waiting = *it;
    waiting_.erase(it);
    Refuse(waiting, [reasonCode] { return RefusalText(reasonCode); });
}

// The bridge echoes the command's correlation data as the result's id.
void UserSession::OnResult(const QByteArray& payload) {
    const std::optional<LabResult> result = ReadResultPayload(payload);
    if (!result || result->id.isEmpty())
        return;
    const auto it = std::find_if(waiting_.begin(), waiting_.end(),
                                 [&](const Waiting& w) { return w.correlation == result->id; });
    if (it == waiting_.end())
        return;
    const int requestId = it->requestId;
    waiting_.erase(it);
    Answer(requestId, result->ok, result->error);
}

void UserSession::ExpireWaiting() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    while (!waiting_.empty() && waiting_.front().deadlineMs <= now) {
        const Waiting waiting = waiting_.front();
        waiting_.pop_front();
        Refuse(waiting, [] {
            return DashboardText::tr("мост не ответил: нет qm7350ctl serve для этого термостата?");
        });
    }
    // Results and refusals can empty the queue without stopping the timer; the next tick does it.
    if (waiting_.empty())
        expire_.stop();
}

// The text comes as a function because its tr() must run while the scope is alive; a ready string
// would have been built before the page's language was chosen.
void UserSession::Refuse(const Waiting& waiting, const std::function<QString()>& text) {
    const PageLanguages::Scope scope(languages_, waiting.language);
    Answer(waiting.requestId, false, text());
}

// An empty error goes out as JSON null.
void UserSession::Answer(int requestId, bool ok, const QString& error) {
    pages_.SendToAll({{"type", "result"},
                      {"request", requestId},
                      {"ok", ok},
                      {"error", error.isEmpty() ? QJsonValue() : QJsonValue(error)}});
}

} // namespace qm
