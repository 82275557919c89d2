// SPDX-License-Identifier: GPL-3.0-or-later
// The device on the broker: its connection, the id's owner, and what it publishes.
#include "DeviceBridge.h"

#include "BridgePayloads.h"
#include "BridgeTopics.h"
#include "CtlText.h"

#include <cstring>

namespace qm {
namespace {

QString OwnerText(const std::optional<BridgeOwner>& owner) {
    if (!owner)
        return CtlText::tr("мост, который себя не называет");
    return CtlText::tr("мост на хосте %1, процесс %2").arg(owner->host).arg(owner->pid);
}

} // namespace

// A new id (the first, or another device on the same port) gets a connection of its own, with
// its own last will; the old id goes offline where this bridge served it.
void DeviceBridge::AdoptId(const QString& id) {
    if (id == id_)
        return;
    Release();
    id_ = id;
    onBroker_ = {};
    refusedSaid_ = false;
    takenOverSaid_ = false;
    lastStatusWord_.reset();
    Say(CtlText::tr("термостат \"%1\", темы %2/%3/")
            .arg(session_.State().identity, settings_.prefix, id_));
    Connect(true);
}

// `serving`: with the last will and the command topics; otherwise only watching the id's
// online and state, with nothing that could speak for it. The old connection ends cleanly (no
// last will) and goes once its own signal, if one is running, has returned.
void DeviceBridge::Connect(bool serving) {
    if (client_) {
        alerts_.ClientGone();
        client_->disconnect(this);
        client_->Stop();
        MqttClient* old = client_.release();
        old->setParent(this);
        old->deleteLater();
    }
    serving_ = serving;
    claimed_ = false;
    confirmed_ = false;
    fenced_ = false;
    MqttSettings mqtt = settings_.mqtt;
    mqtt.clientId = settings_.prefix + u'/' + id_ + u'/' + settings_.owner.host + u'-' +
                    QString::number(settings_.owner.pid);
    mqtt.watched = {DeviceTopic(settings_.prefix, id_, "online"),
                    DeviceTopic(settings_.prefix, id_, "state")};
    if (serving) {
        mqtt.willTopic = DeviceTopic(settings_.prefix, id_, "online");
        mqtt.willPayload = "false";
        mqtt.subscriptions = {CommandFilter(settings_.prefix, id_),
                              ProgramPutFilter(settings_.prefix, id_)};
    }
    client_ = std::make_unique<MqttClient>(mqtt);
    if (!client_->SetupError().isEmpty()) {
        emit brokerSetupFailed(client_->SetupError());
        return;
    }
    MqttClient* c = client_.get();
    connect(c, &MqttClient::connected, this, &DeviceBridge::OnBrokerConnected);
    connect(c, &MqttClient::connectionLost, this, &DeviceBridge::brokerLost);
    connect(c, &MqttClient::attemptFailed, this, &DeviceBridge::brokerFailed);
    connect(c, &MqttClient::subscribed, this, &DeviceBridge::OnSubscribed);
    connect(c, &MqttClient::delivered, this, &DeviceBridge::OnDelivered);
    connect(c, &MqttClient::acknowledged, this,
            [this](int mid, int) { alerts_.Acknowledged(mid); });
    connect(c, &MqttClient::takenOver, this, [this] {
        if (!std::exchange(takenOverSaid_, true))
            Say(CtlText::tr("сессию на брокере перехватил другой клиент с тем же id клиента; "
                            "новые попытки с растущей паузой"));
    });
    publishedState_ = {};
    publishedOnline_ = -1;
    client_->Start();
}

// Nothing is published until the subscriptions say who holds the id.
void DeviceBridge::OnBrokerConnected() {
    claimed_ = false;
    confirmed_ = false;
    fenced_ = false;
    onBroker_ = {};
    publishedState_ = {};
    publishedOnline_ = -1;
    emit brokerConnected();
}

void DeviceBridge::OnSubscribed() {
    fenced_ = true;
    const bool held = HeldByAnother(onBroker_, settings_.owner);
    if (serving_ && held) {
        GiveWay();
    } else if (!serving_ && !held && !ending_) {
        Say(CtlText::tr("id %1 свободен: мост берёт термостат").arg(id_));
        Connect(true);
    } else {
        Claim();
    }
}

void DeviceBridge::OnDelivered(const MqttDelivery& message) {
    const QByteArray topic = message.topic.toUtf8();
    if (topic == DeviceTopic(settings_.prefix, id_, "online") ||
        topic == DeviceTopic(settings_.prefix, id_, "state")) {
        TakeOwnerNews(message);
        return;
    }
    if (serving_)
        OnCommand(message);
}

// Live news of the id. A watching bridge takes it over when its online turns false (or is
// cleared). A serving one sees every claim in the broker's order: its own first, and it stands
// (its state goes out again, so the broker keeps it); another's first, and it gives way.
void DeviceBridge::TakeOwnerNews(const MqttDelivery& message) {
    const bool isOnline = message.topic.endsWith(QLatin1String("/online"));
    if (isOnline) {
        onBroker_.online = message.payload == "true"    ? std::optional<bool>(true)
                           : message.payload == "false" ? std::optional<bool>(false)
                                                        : std::nullopt;
    } else {
        onBroker_.owner = StateOwner(message.payload);
    }
    if (message.retained || !fenced_)
        return;
    if (!serving_) {
        if (isOnline && !onBroker_.online.value_or(false) && !ending_) {
            Say(CtlText::tr("id %1 освободился (online false): мост берёт термостат").arg(id_));
            Connect(true);
        }
        return;
    }
    if (isOnline || !claimed_ || !onBroker_.owner)
        return;
    if (*onBroker_.owner == settings_.owner) {
        confirmed_ = true;
    } else if (publishedOnline_ == 0) {
        claimed_ = false; // offline here, and another bridge serves it now
    } else if (confirmed_) {
        PublishState(true);
    } else {
        GiveWay();
    }
}

// Once the id is free and the device's status known: the state (with this bridge as its
// owner), then online.
void DeviceBridge::Claim() {
    const DeviceState& state = session_.State();
    if (!serving_ || !fenced_ || claimed_ || ending_ || !state.statusKnown || !state.Connected())
        return;
    if (HeldByAnother(onBroker_, settings_.owner)) {
        GiveWay();
        return;
    }
    claimed_ = true;
    confirmed_ = false;
    refusedSaid_ = false;
    PublishState(true);
    PublishOnline(true);
    FlushAlerts();
}

void DeviceBridge::GiveWay() {
    if (!std::exchange(refusedSaid_, true))
        Say(CtlText::tr("id %1 уже обслуживает %2: этот мост термостат на брокере не "
                        "представляет и возьмёт его, когда у того online станет false")
                .arg(id_, OwnerText(onBroker_.owner)));
    Connect(false);
}

// The id goes offline where this bridge served it.
void DeviceBridge::Release() {
    if (!claimed_)
        return;
    if (publishedOnline_ != 0)
        Publish("online", "false", 1, true);
    publishedOnline_ = 0;
    claimed_ = false;
}

void DeviceBridge::PublishState(bool force) {
    if (!claimed_)
        return;
    QJsonObject state = StateJson(session_.State());
    state.insert("owner", OwnerJson(settings_.owner));
    if (!force && state == publishedState_)
        return;
    if (Publish("state", StatePayload(state, QDateTime::currentDateTimeUtc()), 1, true))
        publishedState_ = state;
}

void DeviceBridge::PublishOnline(bool force) {
    if (!claimed_)
        return;
    const int online = !ending_ && session_.State().link == LinkState::Connected ? 1 : 0;
    if (!force && online == publishedOnline_)
        return;
    if (Publish("online", online ? "true" : "false", 1, true))
        publishedOnline_ = online;
}

// Only the id's owner speaks for it; a command's result answers whoever asked.
bool DeviceBridge::Publish(const char* leaf, const QByteArray& payload, int qos, bool retain,
                           int* mid, const QByteArray& correlation) {
    const bool answer = std::strcmp(leaf, "result") == 0;
    return client_ && serving_ && (claimed_ || answer) && !id_.isEmpty() &&
           client_->Publish(DeviceTopic(settings_.prefix, id_, leaf), payload, qos, retain, mid,
                            correlation);
}

} // namespace qm
