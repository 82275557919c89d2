// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The USB serial bridge as the link sees it: one operation per call of the bridge's driver.
// Every call returns a DriverStatus; DRV_OK (0) is success. Backends: SerialDriver (real
// ports and pseudo-terminals), the virtual thermostat's SimDriver, and scripted fakes in tests.

#include <cstdint>
#include <string>

namespace qm {

// The USB description by which the thermostat is found among the bridge's devices.
inline constexpr char kThermostatDescription[] = "THERMOSTAT QM7350";

using DriverHandle = std::uintptr_t; // 0 means "no device"
using DriverStatus = int;

enum : DriverStatus {
    DRV_OK = 0,
    DRV_INVALID_HANDLE = 1,
    DRV_DEVICE_NOT_FOUND = 2,
    DRV_DEVICE_NOT_OPENED = 3,
    DRV_IO_ERROR = 4,
    DRV_INSUFFICIENT_RESOURCES = 5,
    DRV_INVALID_PARAMETER = 6,
    DRV_INVALID_BAUD_RATE = 7,
    DRV_NOT_SUPPORTED = 8,
    DRV_OTHER_ERROR = 9,
    DRV_PERMISSION_DENIED = 10, // the device is there, but this user may not open it
    DRV_DEVICE_BUSY = 11,       // another program (or another open here) holds the port
    DRV_CANCELLED = 12,         // the link's caller gave up an open that was under way
};

// The process that holds a port: pid 0 and an empty name when unknown.
struct PortHolder {
    long pid = 0;
    std::string name; // the process's command name, e.g. "qm7350"
};

// Purge masks.
inline constexpr std::uint32_t DRV_PURGE_RX = 1;
inline constexpr std::uint32_t DRV_PURGE_TX = 2;

// Data characteristics.
inline constexpr std::uint8_t DRV_BITS_7 = 7;
inline constexpr std::uint8_t DRV_BITS_8 = 8;
inline constexpr std::uint8_t DRV_STOP_BITS_1 = 0;
inline constexpr std::uint8_t DRV_STOP_BITS_2 = 2;
inline constexpr std::uint8_t DRV_PARITY_NONE = 0;
inline constexpr std::uint8_t DRV_PARITY_ODD = 1;
inline constexpr std::uint8_t DRV_PARITY_EVEN = 2;
inline constexpr std::uint8_t DRV_PARITY_MARK = 3;
inline constexpr std::uint8_t DRV_PARITY_SPACE = 4;

// Event notification mask: received bytes.
inline constexpr std::uint32_t DRV_EVENT_RXCHAR = 1;

// What a driver sets to tell its user that received bytes are waiting (SetEventNotification).
// It may be set more often than bytes arrive, but once its user has reset it, bytes that arrive
// later always set it again.
class DriverEvent {
public:
    virtual void Set() = 0;

protected:
    ~DriverEvent() = default;
};

// Flow control.
inline constexpr std::uint16_t DRV_FLOW_NONE = 0x0000;
inline constexpr std::uint16_t DRV_FLOW_RTS_CTS = 0x0100;
inline constexpr std::uint16_t DRV_FLOW_DTR_DSR = 0x0200;
inline constexpr std::uint16_t DRV_FLOW_XON_XOFF = 0x0400;

// Device-list flag: a program holds the device open, this one or another (as far as the backend
// can tell without opening it).
inline constexpr std::uint32_t DRV_FLAG_OPENED = 1;

// One entry of the device-information list (fixed-size fields, zero-terminated).
struct DriverDeviceInfo {
    std::uint32_t flags = 0;
    std::uint32_t type = 0;
    std::uint32_t id = 0;
    std::uint32_t locationId = 0;
    char serialNumber[16] = {};
    char description[64] = {};
    char portName[64] = {};  // the system name of the port, e.g. /dev/ttyUSB0, without opening it
    DriverHandle handle = 0; // non-zero while this process holds the device open
    // With DRV_FLAG_OPENED, the holding process when known: its id (0: unknown) and command name.
    long holderPid = 0;
    char holderName[16] = {};
};

class Driver {
public:
    virtual ~Driver() = default;

    virtual DriverStatus OpenByDescription(const std::string& description,
                                           DriverHandle* handle) = 0;
    virtual DriverStatus OpenByIndex(int index, DriverHandle* handle) = 0;
    virtual DriverStatus Close(DriverHandle handle) = 0;

    virtual DriverStatus ResetDevice(DriverHandle handle) = 0;
    virtual DriverStatus SetBaudRate(DriverHandle handle, std::uint32_t baud) = 0;
    virtual DriverStatus SetDataCharacteristics(DriverHandle handle, std::uint8_t wordLength,
                                                std::uint8_t stopBits, std::uint8_t parity) = 0;
    virtual DriverStatus SetFlowControl(DriverHandle handle, std::uint16_t flowControl,
                                        std::uint8_t xon, std::uint8_t xoff) = 0;
    virtual DriverStatus SetChars(DriverHandle handle, std::uint8_t eventChar,
                                  std::uint8_t eventCharEnabled, std::uint8_t errorChar,
                                  std::uint8_t errorCharEnabled) = 0;
    // With DRV_EVENT_RXCHAR the driver sets `event` whenever received bytes wait, until the
    // handle is closed or the call is repeated with mask 0 (and no event). The event must
    // outlive the registration; the driver may set it from any of its threads.
    virtual DriverStatus SetEventNotification(DriverHandle handle, std::uint32_t mask,
                                              DriverEvent* event) = 0;
    virtual DriverStatus SetDtr(DriverHandle handle) = 0;
    virtual DriverStatus ClrDtr(DriverHandle handle) = 0;
    virtual DriverStatus SetRts(DriverHandle handle) = 0;
    virtual DriverStatus ClrRts(DriverHandle handle) = 0;
    virtual DriverStatus SetTimeouts(DriverHandle handle, std::uint32_t readMs,
                                     std::uint32_t writeMs) = 0;
    virtual DriverStatus Purge(DriverHandle handle, std::uint32_t mask) = 0;
    virtual DriverStatus GetModemStatus(DriverHandle handle, std::uint32_t* modemStatus) = 0;
    // Queue status: bytes waiting to be read and to be sent, and pending events.
    virtual DriverStatus GetStatus(DriverHandle handle, std::uint32_t* rxBytes,
                                   std::uint32_t* txBytes, std::uint32_t* eventStatus) = 0;
    virtual DriverStatus Read(DriverHandle handle, void* buffer, std::uint32_t toRead,
                              std::uint32_t* bytesRead) = 0;
    virtual DriverStatus Write(DriverHandle handle, const void* buffer, std::uint32_t toWrite,
                               std::uint32_t* bytesWritten) = 0;

    virtual DriverStatus CreateDeviceInfoList(std::uint32_t* count) = 0;
    // Copies at most *count entries (the count of the last CreateDeviceInfoList) into list.
    virtual DriverStatus GetDeviceInfoList(DriverDeviceInfo* list, std::uint32_t* count) = 0;
    // The system name of the device's port, e.g. /dev/ttyUSB0.
    virtual DriverStatus GetPortName(DriverHandle handle, std::string* portName) = 0;
    // The system name of the port that the last failed open tried, so that a refusal can name
    // it; empty when no open failed or the backend has no such name.
    virtual std::string FailedOpenPort() const { return {}; }
    // Who holds that port when the open failed with DRV_DEVICE_BUSY.
    virtual PortHolder FailedOpenHolder() const { return {}; }
};

} // namespace qm
