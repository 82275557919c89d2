// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A device state with every report received, some values the device sent as non-numbers.
#include "DeviceState.h"
#include "Protocol.h"

namespace qm {

inline DeviceState KnownState() {
    DeviceState s;
    s.identity = QStringLiteral("QM7350 FW 2.14 SN 004711");
    s.port = QStringLiteral("/dev/ttyUSB0");
    s.statusKnown = s.limitsKnown = s.programStateKnown = true;
    s.values.mode = 1;
    s.values.modeState = true;
    s.values.setPoint = 25.5;
    s.values.tMain = 24.9;
    s.values.tHeatsink = kMissingTemperature; // the device sent text there
    s.values.tAmbient = 22.3;
    s.values.statusWord = 0x0141;
    s.values.minLimit = -20.0f;
    s.values.maxLimit = 80.0f;
    s.values.progNum = 3;
    s.values.lineNum = 4;
    s.values.lineSetPoint = 25.0;
    s.values.lineTime = 600;
    s.values.lineNext = kMissingSmallInteger;
    s.values.lineCount = 1;
    s.telemetryOn = true;
    s.telemetryPeriodTenths = 25;
    return s;
}

} // namespace qm
