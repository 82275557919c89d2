// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The device's last known values, as the read thread decoded them from its reports. The link
// hands out copies taken under one lock, so the numbers and texts of one copy always come from
// whole reports (never half of one status report and half of the next).

#include <cstdint>
#include <string>

namespace qm {

struct DeviceValues {
    // Status report ('$' notification or the reply to the first "06")
    std::uint16_t statusWord = 0;
    std::int32_t mode = 0;  // 0 temperature (PID) regulation, other values program
    bool modeState = false; // regulation running
    double setPoint = 0.0;  // -999.0 when the device sent a non-number
    double tMain = 0.0;     // also renewed by every parsed telemetry line
    double tHeatsink = 0.0;
    double tAmbient = 0.0;
    // The texts received with the temperatures, decimal separator already localised.
    std::string setPointText, tMainText, tHeatsinkText, tAmbientText;
    bool masterMode = false; // set by the window from status bit 0x80

    // Program-state report
    std::int32_t progNum = 0;
    std::int32_t lineNum = 0;
    double lineSetPoint = 0.0;
    std::int32_t lineTime = 0;
    std::int32_t lineNext = 0;
    std::int32_t lineCount = 0;

    std::uint8_t telemetryPeriod = 0; // tenths of a second
    float minLimit = -90.0f;
    float maxLimit = 90.0f;

    // Bit 0x40 of the status word is set while the computer has control.
    bool IsLocalControl() const { return (statusWord & 0x40) == 0; }
};

} // namespace qm
