// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialLineSettings.h"

namespace qm {

// Turns a baud rate, a character format and a flow-control choice into termios values without
// touching a port. The baud lookup only hands back a constant, and on false leaves `*speed`
// unwritten, so the result must be tested before the speed is used. The two Apply functions edit a
// termios the caller has filled in, and they write to it only after the whole request is accepted.
bool BaudToSpeed(std::uint32_t baud, speed_t* speed) {
    struct Entry {
        std::uint32_t baud;
        speed_t speed;
    };
    static constexpr Entry kSpeeds[] = {
        {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},   {4800, B4800},
        {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600}, {115200, B115200},
        {230400, B230400}, {460800, B460800}, {921600, B921600},
    };
    for (const Entry& e : kSpeeds) {
        if (e.baud == baud) {
            *speed = e.speed;
            return true;
        }
    }
    return false;
}

DriverStatus ApplyDataCharacteristics(termios* t, std::uint8_t wordLength, std::uint8_t stopBits,
                                      std::uint8_t parity) {
    tcflag_t size = 0;
    switch (wordLength) {
    case DRV_BITS_7:
        size = CS7;
        break;
    case DRV_BITS_8:
        size = CS8;
        break;
    default:
        return DRV_INVALID_PARAMETER;
    }
    tcflag_t stop = 0;
    switch (stopBits) {
    case DRV_STOP_BITS_1:
        break;
    case DRV_STOP_BITS_2:
        stop = CSTOPB;
        break;
    default:
        return DRV_INVALID_PARAMETER;
    }
    tcflag_t bits = 0;
    switch (parity) {
    case DRV_PARITY_NONE:
        break;
    case DRV_PARITY_ODD:
        bits = PARENB | PARODD;
        break;
    case DRV_PARITY_EVEN:
        bits = PARENB;
        break;
    case DRV_PARITY_MARK: // "stick" parity: CMSPAR turns odd into mark and even into space
        bits = PARENB | CMSPAR | PARODD;
        break;
    case DRV_PARITY_SPACE:
        bits = PARENB | CMSPAR;
        break;
    default:
        return DRV_INVALID_PARAMETER;
    }
    // CSIZE is a mask of several bits, so the old size must be cleared first: CS7 OR-ed onto CS8
    // would still read as CS8. For 7 bits, 1 stop bit and even parity this adds CS7 and PARENB,
    // and CSTOPB, PARODD and CMSPAR end up off.
    t->c_cflag = (t->c_cflag & ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR)) | size | stop | bits;
    return DRV_OK;
}

DriverStatus ApplyFlowControl(termios* t, std::uint16_t flowControl, std::uint8_t xon,
                              std::uint8_t xoff) {
    // The old hand-shake bits are cleared before the mode is checked, so this is done on a copy; a
    // refused mode then leaves the caller's flow control as it was.
    termios next = *t;
    next.c_cflag &= ~CRTSCTS;
    next.c_iflag &= ~(IXON | IXOFF | IXANY);
    switch (flowControl) {
    case DRV_FLOW_NONE:
        break;
    case DRV_FLOW_RTS_CTS:
        next.c_cflag |= CRTSCTS;
        break;
    // Only this mode uses `xon` and `xoff`; the others leave the control characters already in
    // `c_cc`. IXANY stays off, so only the start character resumes stopped output.
    case DRV_FLOW_XON_XOFF:
        next.c_iflag |= IXON | IXOFF;
        next.c_cc[VSTART] = xon;
        next.c_cc[VSTOP] = xoff;
        break;
    case DRV_FLOW_DTR_DSR: // termios has no DTR/DSR hand-shake
        return DRV_NOT_SUPPORTED;
    default:
        return DRV_INVALID_PARAMETER;
    }
    *t = next;
    return DRV_OK;
}

} // namespace qm
