// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The driver's device list, read in one go for any face of the program.

#include "Driver.h"

#include <optional>
#include <vector>

namespace qm {

// Every record the driver lists (opens no port); nullopt when it could not list them.
std::optional<std::vector<DriverDeviceInfo>> ReadDeviceList(Driver& driver);

} // namespace qm
