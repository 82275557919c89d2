// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialPortList.h"

#include <libserialport.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace qm {
namespace {

// Builds the device list in three stages: libserialport's ports are filtered down to USB ones, a
// fixed port is put in front if it is not among them, and each entry becomes a driver record. Text
// and CopyCut are the two ends of that path: the first turns a C string that may be null into an
// owned string, the second fits a string into a fixed array. Nothing is kept between calls.
std::string Text(const char* text) {
    return text ? std::string(text) : std::string();
}

// N is deduced from the array, and one byte is kept for the terminator: 20 characters into a
// 16-byte array become the first 15 and a zero.
template <std::size_t N> void CopyCut(char (&target)[N], const std::string& text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

} // namespace

std::vector<SerialPortInfo> EnumerateUsbPorts() {
    std::vector<SerialPortInfo> ports;
    sp_port** list = nullptr;
    // A machine where nothing can be listed has no USB serial device to offer.
    if (sp_list_ports(&list) != SP_OK)
        return ports;
    // The array ends with a null pointer; there is no separate count.
    for (sp_port** p = list; *p; ++p) {
        if (sp_get_port_transport(*p) != SP_TRANSPORT_USB)
            continue;
        SerialPortInfo info;
        info.name = Text(sp_get_port_name(*p));
        info.description = Text(sp_get_port_usb_product(*p));
        info.serialNumber = Text(sp_get_port_usb_serial(*p));
        int vid = 0;
        int pid = 0;
        // When the ids can't be read, `id` stays 0. Otherwise vendor 0x1234 and product 0x5678
        // give 0x12345678.
        if (sp_get_port_usb_vid_pid(*p, &vid, &pid) == SP_OK)
            info.id = (static_cast<std::uint32_t>(vid) << 16) | static_cast<std::uint32_t>(pid);
        ports.push_back(std::move(info));
    }
    // This frees the ports along with their strings, so it must come after the loop has copied
    // them into `ports`.
    sp_free_port_list(list);
    return ports;
}

std::vector<SerialPortInfo> MergeFixedPort(const std::string& fixedPort,
                                           const std::string& fixedCanonical,
                                           std::vector<SerialPortInfo> listed) {
    if (fixedPort.empty())
        return listed;
    // Both spellings are tried because the fixed port may be given as a link while the enumeration
    // has the real device name.
    const bool found = std::any_of(listed.begin(), listed.end(), [&](const SerialPortInfo& p) {
        return p.name == fixedPort || p.name == fixedCanonical;
    });
    if (!found)
        listed.insert(listed.begin(), SerialPortInfo{fixedPort, kThermostatDescription, {}, 0});
    return listed;
}

DriverDeviceInfo ToDeviceInfo(const SerialPortInfo& port, DriverHandle openHandle,
                              const PortHolder& holder) {
    DriverDeviceInfo info;
    info.id = port.id;
    CopyCut(info.serialNumber, port.serialNumber);
    CopyCut(info.description, port.description);
    CopyCut(info.portName, port.name);
    info.handle = openHandle;
    // Either cause is enough: with `openHandle` 0 and a holder pid of 812 the port is flagged as
    // opened, though its handle is 0.
    if (openHandle != 0 || holder.pid != 0)
        info.flags |= DRV_FLAG_OPENED;
    info.holderPid = holder.pid;
    CopyCut(info.holderName, holder.name);
    return info;
}

} // namespace qm
