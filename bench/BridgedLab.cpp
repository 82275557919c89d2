// SPDX-License-Identifier: GPL-3.0-or-later
#include "BridgedLab.h"

#include "BenchLoop.h"
#include "BrokerProcess.h"

#include <QElapsedTimer>

namespace qm::bench {
namespace {

// In tenths of a second of device time: 10 gives one line per device second, so ten a wall-clock
// second at a `timeScale` of 10.
constexpr int kPeriodTenths = 10;

BridgeDeviceSettings Settings(int brokerPort, const QString& journalFolder) {
    BridgeDeviceSettings settings;
    settings.prefix = QStringLiteral("qm7350");
    settings.periodTenths = kPeriodTenths;
    settings.journalFolder = journalFolder;
    settings.mqtt.broker = {false, QStringLiteral("127.0.0.1"), brokerPort};
    settings.mqtt.keepAliveSeconds = 10;
    settings.mqtt.credentials = Credentials{test::kBridgeUser, test::kBridgePassword};
    return settings;
}

} // namespace

QString BridgedLab::Id(int device) {
    // Zero-padded to three digits: 7 gives "B007".
    return QStringLiteral("B%1").arg(device, 3, 10, QLatin1Char('0'));
}

BridgedLab::BridgedLab(int devices, double timeScale, int brokerPort,
                       const LinkEnvironment& environment, const QString& journalFolder,
                       Taken taken)
    : devices_(static_cast<std::size_t>(devices)) {
    const BridgeDeviceSettings settings = Settings(brokerPort, journalFolder);
    for (int i = 0; i < devices; ++i) {
        Device& d = devices_[static_cast<std::size_t>(i)];
        sim::ThermostatOptions options;
        options.identity = ("QM7350 FW 2.14 SN " + Id(i)).toStdString();
        d.thermostat = std::make_unique<sim::VirtualThermostat>(options, timeScale);
        // The bridge works on the thermostat's driver; Device declares the thermostat first, so
        // the bridge is destroyed before it.
        d.bridge = std::make_unique<DeviceBridge>(
            d.thermostat->driver(), environment, QStringLiteral("bench %1").arg(i), settings,
            [](const QString& wanted, const DeviceBridge*) { return wanted; });
        // Connected before Start(), so that no connection goes uncounted.
        QObject::connect(d.bridge.get(), &DeviceBridge::brokerConnected, [this] { ++online_; });
        // Each connection holds its own copy of `taken`, which can still run while the destructor
        // processes events: what it refers to must outlive the lab.
        QObject::connect(&d.bridge->Session(), &ThermostatSession::telemetryReceived,
                         [taken, i](const TelemetrySample& s) { taken(i, s); });
        d.bridge->Start();
    }
}

BridgedLab::~BridgedLab() {
    for (Device& d : devices_)
        d.bridge->End(false);
    // One wait shared by all the bridges, since their ending needs the event loop before they are
    // destroyed.
    ProcessFor(1000);
}

int BridgedLab::AwaitOnline(int boundMs) {
    RunUntil([this] { return online_ >= Size(); }, boundMs);
    // On the bound this is a partial count, such as 47 of 50, which callers report.
    return online_;
}

} // namespace qm::bench
