// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A lab's worth of thermostats on a broker, as the broker benchmarks run it: virtual thermostats
// in process, each with its DeviceBridge (session, telemetry journal, broker connection) as
// `qm7350ctl serve` runs them, as the broker's user "bridge", telemetry every second of device
// time. Device i's identity ends in "SN B<i>" with three digits, so its id is Id(i).
//
// Threads: the owner's (with a Qt event loop), as the bridges'.

#include "DeviceBridge.h"
#include "VirtualThermostat.h"

#include <functional>
#include <memory>
#include <vector>

namespace qm::bench {

class BridgedLab {
public:
    // Called as each session takes a telemetry frame, after its bridge published it.
    using Taken = std::function<void(int device, const TelemetrySample& sample)>;

    // `timeScale`: the devices' clocks run that many times as fast.
    BridgedLab(int devices, double timeScale, int brokerPort, const LinkEnvironment& environment,
               const QString& journalFolder, Taken taken);
    ~BridgedLab(); // the bridges end, their devices offline

    // Runs the event loop until every bridge is on the broker, at most `boundMs`: how many are.
    int AwaitOnline(int boundMs = 60000);
    int Size() const { return static_cast<int>(devices_.size()); }
    static QString Id(int device);

private:
    struct Device {
        std::unique_ptr<sim::VirtualThermostat> thermostat;
        std::unique_ptr<DeviceBridge> bridge;
    };
    std::vector<Device> devices_;
    int online_ = 0;
};

} // namespace qm::bench
