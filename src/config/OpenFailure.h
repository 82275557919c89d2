// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the operator reads when the thermostat does not open. A device that is there but that
// this user may not open gets its own plain words with the fix; one that another program holds
// names that program; anything else stays "not found" (message 8).

#include "Driver.h"

#include <QString>
#include <string>

namespace qm {

bool IsPermissionDenied(DriverStatus status);

// The text for a failed open: `port` names the device the driver tried (empty: unknown, then
// the thermostat's USB description stands in for it), `holder` the process that holds it when
// it is busy.
QString OpenFailureText(DriverStatus status, const std::string& port,
                        const PortHolder& holder = {});

} // namespace qm
