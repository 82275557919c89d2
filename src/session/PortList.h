// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial ports the driver lists, as every face shows them: which is a thermostat by its USB
// description, and who holds it as its lock file tells. Listing opens no port.

#include <QString>

#include <optional>
#include <vector>

namespace qm {

class Driver;

struct PortEntry {
    QString port;
    QString description;
    QString serial;
    bool thermostat = false; // its USB description is the thermostat's
    bool busy = false;       // a program holds it
    bool heldHere = false;   // this program holds it (its own session)
    long holderPid = 0;      // who holds it, when known
    QString holderName;
};

// The driver's device list; nullopt when the driver could not list its devices.
std::optional<std::vector<PortEntry>> ListPorts(Driver& driver);
// The USB description of the thermostat's serial bridge.
bool IsThermostatDescription(const QString& description);

} // namespace qm
