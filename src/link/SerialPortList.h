// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial backend's device list: the USB serial ports as libserialport lists them, the
// fixed port of --port, and their records for the driver's device list.

#include "Driver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// One port as listed: its system name (for opening and GetPortName) and its USB identity.
struct SerialPortInfo {
    std::string name;
    std::string description;
    std::string serialNumber;
    std::uint32_t id = 0; // USB vendor id << 16 | product id
};

// The USB serial ports of this machine, as libserialport lists them (opens none).
std::vector<SerialPortInfo> EnumerateUsbPorts();

// The device list: the fixed port (if any) first, described as the thermostat, unless the
// enumeration already found it (compared by `fixedCanonical`); then the enumerated ports.
std::vector<SerialPortInfo> MergeFixedPort(const std::string& fixedPort,
                                           const std::string& fixedCanonical,
                                           std::vector<SerialPortInfo> listed);

// One record of the device list, text fields cut to fit their zero-terminated arrays. A port
// open here (openHandle) or held by another program (holder.pid) is flagged DRV_FLAG_OPENED.
DriverDeviceInfo ToDeviceInfo(const SerialPortInfo& port, DriverHandle openHandle,
                              const PortHolder& holder = {});

} // namespace qm
