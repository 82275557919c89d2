// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortList.h"

#include "DeviceList.h"

#include <cstring>

namespace qm {
namespace {

// The driver's fields are fixed arrays; a full one has no terminating NUL.
template <std::size_t N> QString FieldText(const char (&field)[N]) {
    // strnlen stops at the first NUL or at N, so a field filled to its last byte is read whole and
    // not beyond.
    return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, N)));
}

} // namespace

// The whole text must match, letter case included.
bool IsThermostatDescription(const QString& description) {
    return description == QLatin1String(kThermostatDescription);
}

std::optional<std::vector<PortEntry>> ListPorts(Driver& driver) {
    const std::optional<std::vector<DriverDeviceInfo>> list = ReadDeviceList(driver);
    // A failed listing stays distinct from an empty vector, which means that no device was listed.
    if (!list)
        return std::nullopt;
    std::vector<PortEntry> ports;
    for (const DriverDeviceInfo& info : *list) {
        const QString description = FieldText(info.description);
        // The values follow PortEntry's member order; a nonzero handle is what marks a port as
        // held by this program.
        ports.push_back({FieldText(info.portName), description, FieldText(info.serialNumber),
                         IsThermostatDescription(description), (info.flags & DRV_FLAG_OPENED) != 0,
                         info.handle != 0, info.holderPid, FieldText(info.holderName)});
    }
    return ports;
}

} // namespace qm
