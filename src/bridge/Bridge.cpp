// SPDX-License-Identifier: GPL-3.0-or-later
#include "Bridge.h"

#include "BridgeTopics.h"
#include "CtlText.h"
#include "DriverChoice.h"
#include "ExitCodes.h"

namespace qm {

// One thermostat with the driver it runs on. The bridge works on a driver owned here, so the
// driver has to outlive it.
struct Bridge::Device {
    std::unique_ptr<DriverChoice> driver;
    std::unique_ptr<DeviceBridge> bridge; // before the driver: the session goes first
    // Set by Retire: the device is ending but keeps its place in the map until its bridge has
    // ended.
    bool retiring = false;

    ~Device() { bridge.reset(); }
};

// Only prepares the timers; work begins with Start. The way out is the same for each cause: End
// asks the devices to finish, CheckEnded waits for them, and Complete destroys them and emits
// finished with the exit code.
Bridge::Bridge(BridgeSettings settings, const LinkEnvironment& environment, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), environment_(environment) {
    scan_.setInterval(settings_.scanMs);
    connect(&scan_, &QTimer::timeout, this, &Bridge::Scan);
    endDeadline_.setSingleShot(true);
    connect(&endDeadline_, &QTimer::timeout, this, &Bridge::Complete);
}

Bridge::~Bridge() = default;

void Bridge::Start() {
    MqttSettings probe = settings_.device.mqtt;
    const BridgeOwner& owner = settings_.device.owner;
    // Host and process id are part of the client id, so two bridges running at once do not share
    // one; a broker drops the older of two clients with the same id.
    probe.clientId = settings_.device.prefix + QStringLiteral("/bridge/") + owner.host + u'-' +
                     QString::number(owner.pid);
    probe_ = std::make_unique<MqttClient>(probe);
    // Settings the client cannot use end the program here, before any device is opened.
    if (!probe_->SetupError().isEmpty()) {
        Fatal(exitcode::kUsage, probe_->SetupError());
        return;
    }
    // Connected before the client starts, so its first result is not missed.
    Watch(probe_.get());
    probe_->Start();
    if (settings_.simulate)
        Add(QStringLiteral("simulate"), true);
    for (const QString& port : settings_.ports)
        Add(port, false);
    if (settings_.all) {
        emit log(CtlText::tr("ищу термостаты по описанию USB \"%1\" каждые %2 с")
                     .arg(QLatin1String(kThermostatDescription))
                     .arg(settings_.scanMs / 1000.0));
        // Scanned once at once, because the timer first fires only after a whole interval.
        Scan();
        scan_.start();
    }
}

// --- The thermostats -------------------------------------------------------------------------

void Bridge::Scan() {
    QStringList found;
    for (const SerialPortInfo& port : settings_.listPorts())
        if (port.description == kThermostatDescription)
            found << QString::fromStdString(port.name);
    // A retiring device still counts as present. If its port comes back meanwhile, a scan after
    // its removal adds it anew.
    for (const QString& port : found)
        if (!devices_.count(port))
            Add(port, false);
    // Collected first, so that Retire does not run while the map is being walked.
    QStringList gone;
    for (const auto& [port, device] : devices_)
        if (!device->retiring && !found.contains(port))
            gone << port;
    for (const QString& port : gone)
        Retire(port);
}

void Bridge::Add(const QString& port, bool simulate) {
    auto device = std::make_unique<Device>();
    device->driver = std::make_unique<DriverChoice>(simulate, simulate ? "" : port.toStdString());
    device->bridge = std::make_unique<DeviceBridge>(
        device->driver->driver(), environment_, port, settings_.device,
        [this](const QString& wanted, const DeviceBridge* d) { return ClaimId(wanted, d); });
    // Kept as a plain pointer because the owning pointer is moved into the map before the bridge
    // is started.
    DeviceBridge* bridge = device->bridge.get();
    connect(bridge, &DeviceBridge::log, this, &Bridge::log);
    connect(bridge, &DeviceBridge::brokerConnected, this, &Bridge::OnConnected);
    connect(bridge, &DeviceBridge::brokerLost, this, &Bridge::OnLost);
    connect(bridge, &DeviceBridge::brokerFailed, this, &Bridge::OnFailed);
    connect(bridge, &DeviceBridge::brokerSetupFailed, this,
            [this](const QString& error) { Fatal(exitcode::kUsage, error); });
    connect(bridge, &DeviceBridge::ended, this, &Bridge::CheckEnded);
    // In the map before Start, so that handlers and ClaimId, which walk the map, already find this
    // device.
    devices_[port] = std::move(device);
    if (settings_.all)
        emit log(CtlText::tr("%1: найден термостат").arg(port));
    bridge->Start();
}

// Unplugged: offline now; gone once what it published is acknowledged.
void Bridge::Retire(const QString& port) {
    Device& device = *devices_.at(port);
    device.retiring = true;
    emit log(CtlText::tr("%1: термостат отключён").arg(port));
    // Connected before End is called, so an end reported from within that call is noticed too.
    connect(device.bridge.get(), &DeviceBridge::ended, this, [this, port] {
        // Put off to the event loop because erasing the device destroys the bridge that is
        // emitting this signal.
        QTimer::singleShot(0, this, [this, port] {
            const auto it = devices_.find(port);
            // The entry is looked up again by port: it may be gone, or a new device that is not
            // retiring may have taken the port. During the program's end, Complete removes the
            // devices instead.
            if (!ending_ && it != devices_.end() && it->second->retiring)
                devices_.erase(it);
        });
    });
    device.bridge->End(true);
}

// Two thermostats that give the same id (the same serial number) get the port's name added.
QString Bridge::ClaimId(const QString& wanted, const DeviceBridge* device) {
    const auto taken = [this, device](const QString& id) {
        // The asking device is left out, so it can claim its own id again. Retiring devices still
        // count and hold their ids until they are erased.
        for (const auto& [port, other] : devices_)
            if (other->bridge.get() != device && other->bridge->Id() == id)
                return true;
        return false;
    };
    if (!taken(wanted))
        return wanted;
    const QString id = wanted + u'_' + DeviceId(QString(), device->Label());
    emit log(CtlText::tr("%1: id %2 уже занят другим термостатом; темы этого - под %3")
                 .arg(device->Label(), wanted, id));
    return id;
}

// --- The broker ------------------------------------------------------------------------------

void Bridge::Watch(MqttClient* client) {
    connect(client, &MqttClient::connected, this, &Bridge::OnConnected);
    connect(client, &MqttClient::connectionLost, this, &Bridge::OnLost);
    connect(client, &MqttClient::attemptFailed, this, &Bridge::OnFailed);
}

void Bridge::OnConnected() {
    everConnected_ = true;
    // Forgotten on success, so the same failure is logged again if it returns after a connection.
    lastFailure_.clear();
    // Deferred because the probe may be the sender of the signal being handled.
    if (probe_) // its work is done: the broker takes this bridge
        QTimer::singleShot(0, this, [this] { probe_.reset(); });
    // Several clients connect to the one broker; only the first is logged.
    if (brokerUp_)
        return;
    brokerUp_ = true;
    emit log(CtlText::tr("подключено к брокеру %1")
                 .arg(BrokerAddressText(settings_.device.mqtt.broker)));
}

void Bridge::OnLost(const QString& reason) {
    // The first client to lose the broker reports it; the others find brokerUp_ already false and
    // add nothing.
    if (!brokerUp_ || ending_)
        return;
    brokerUp_ = false;
    emit log(CtlText::tr("связь с брокером %1 потеряна: %2; переподключение с растущей паузой до "
                         "%3 с; журналы телеметрии на диске пишутся дальше")
                 .arg(BrokerAddressText(settings_.device.mqtt.broker), reason)
                 .arg(kLongestReconnectPauseMs / 1000));
}

// The first answer of a broker that refuses this bridge ends it; a broker that cannot be
// reached is tried again.
void Bridge::OnFailed(const MqttFailure& failure) {
    if (ending_)
        return;
    const QString broker = BrokerAddressText(settings_.device.mqtt.broker);
    QString text;
    // Here kDone means that the failure is no reason to end; the kinds that may end the bridge
    // replace it below.
    int exitCode = exitcode::kDone;
    switch (failure.kind) {
    case MqttFailure::Kind::Unreachable:
        text = CtlText::tr("брокер %1 недоступен: %2; новые попытки с растущей паузой до %3 с")
                   .arg(broker, failure.text)
                   .arg(kLongestReconnectPauseMs / 1000);
        break;
    case MqttFailure::Kind::HostNotFound:
        text = CtlText::tr("брокер %1: имя хоста не найдено").arg(broker);
        exitCode = exitcode::kBrokerNotFound;
        break;
    case MqttFailure::Kind::Refused:
        text = CtlText::tr("брокер %1 отказал в подключении: %2 (проверьте имя и пароль в файле "
                           "учётных данных и права пользователя на брокере)")
                   .arg(broker, failure.text);
        exitCode = exitcode::kBrokerRefused;
        break;
    case MqttFailure::Kind::Tls:
        text = CtlText::tr("брокер %1: соединение TLS не установлено: %2 (сертификат брокера "
                           "проверяется по --ca и имени хоста)")
                   .arg(broker, failure.text);
        exitCode = exitcode::kBrokerRefused;
        break;
    }
    // Once any client has connected, even a refusal is only logged and the bridge goes on.
    if (exitCode != exitcode::kDone && !everConnected_) {
        Fatal(exitCode, text);
        return;
    }
    // Each client reports each failed attempt, so a text equal to the last one is not repeated.
    // Ten identical failures in a row give one log line.
    if (text != lastFailure_)
        emit log(text);
    lastFailure_ = text;
}

void Bridge::Fatal(int exitCode, const QString& text) {
    // The first fatal error decides the exit code and the last message; later ones are dropped.
    if (ending_)
        return;
    emit log(text);
    End(exitCode);
}

// --- The end ---------------------------------------------------------------------------------

void Bridge::End(int exitCode) {
    if (ending_)
        return;
    // Set before anything is shut down, because the handlers check it: broker losses and failures
    // caused by the shutdown are then ignored.
    ending_ = true;
    exitCode_ = exitCode;
    scan_.stop();
    probe_.reset();
    for (const auto& [port, device] : devices_)
        device->bridge->End(false);
    // Limits the wait: a device that does not end in time cannot hold up the exit, as the timer
    // calls Complete regardless.
    endDeadline_.start(settings_.endWaitMs);
    // Needed when there are no devices or all have ended already, since no further signal would
    // then come.
    CheckEnded();
}

void Bridge::CheckEnded() {
    // A retired device's end also arrives here while the bridge is running and must not finish it.
    if (!ending_)
        return;
    for (const auto& [port, device] : devices_)
        if (!device->bridge->Ended())
            return;
    // After the signal that told the last one: its emitter must not go while it runs.
    QTimer::singleShot(0, this, &Bridge::Complete);
}

// The sessions' destructors wait for their ports' close; the clients disconnect cleanly.
void Bridge::Complete() {
    // Both the deadline and several queued calls from CheckEnded can lead here; only the first
    // does the work, so finished is emitted once.
    if (completed_)
        return;
    completed_ = true;
    endDeadline_.stop();
    // The devices are destroyed before finished is emitted, so whoever receives it finds the ports
    // already closed.
    devices_.clear();
    emit finished(exitCode_);
}

} // namespace qm
