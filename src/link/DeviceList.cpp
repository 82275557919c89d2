// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceList.h"

#include <algorithm>

namespace qm {

// Asks the driver for the count, then fetches that many records; an empty list is a success,
// unlike nullopt.
std::optional<std::vector<DriverDeviceInfo>> ReadDeviceList(Driver& driver) {
    std::uint32_t count = 0;
    if (driver.CreateDeviceInfoList(&count) != DRV_OK)
        return std::nullopt;
    std::vector<DriverDeviceInfo> list(count);
    if (count == 0)
        return list;
    if (driver.GetDeviceInfoList(list.data(), &count) != DRV_OK)
        return std::nullopt;
    // The second call may change count; the list shrinks to it but never grows.
    list.resize(std::min<std::size_t>(count, list.size()));
    return list;
}

} // namespace qm
