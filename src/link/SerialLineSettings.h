// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The termios form of the driver's line settings: pure translations, no I/O.

#include "Driver.h"

#include <cstdint>
#include <termios.h>

namespace qm {

// The termios speed of a baud rate; false for a rate that termios has no constant for.
bool BaudToSpeed(std::uint32_t baud, speed_t* speed);

// Word length, stop bits and parity into c_cflag. On DRV_INVALID_PARAMETER `t` is unchanged.
DriverStatus ApplyDataCharacteristics(termios* t, std::uint8_t wordLength, std::uint8_t stopBits,
                                      std::uint8_t parity);

// Flow control into c_cflag/c_iflag/c_cc. DTR/DSR has no termios form: DRV_NOT_SUPPORTED.
DriverStatus ApplyFlowControl(termios* t, std::uint16_t flowControl, std::uint8_t xon,
                              std::uint8_t xoff);

} // namespace qm
