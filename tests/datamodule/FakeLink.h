// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A driver with no device attached (every open fails) and fixed link texts.

#include "Driver.h"
#include "LinkEnvironment.h"

namespace qm::test {

// Lets code that needs a driver and an environment run with no hardware and with the same texts on
// every machine. Searching for devices succeeds and finds none, opening one fails, and since no
// handle is ever given out, each call that takes a handle answers DRV_INVALID_HANDLE. Neither
// class keeps any state, so calls may come in any order and one object can serve several users.
class NoDeviceDriver : public Driver {
public:
    // The handle is left unwritten, so a caller must look at the status before using it.
    DriverStatus OpenByDescription(const std::string&, DriverHandle*) override {
        return DRV_DEVICE_NOT_FOUND;
    }
    DriverStatus OpenByIndex(int, DriverHandle*) override { return DRV_DEVICE_NOT_FOUND; }
    DriverStatus Close(DriverHandle) override { return DRV_INVALID_HANDLE; }
    DriverStatus ResetDevice(DriverHandle) override { return DRV_INVALID_HANDLE; }
    DriverStatus SetBaudRate(DriverHandle, std::uint32_t) override { return DRV_INVALID_HANDLE; }
    DriverStatus SetDataCharacteristics(DriverHandle, std::uint8_t, std::uint8_t,
                                        std::uint8_t) override {
        return DRV_INVALID_HANDLE;
    }
    DriverStatus SetFlowControl(DriverHandle, std::uint16_t, std::uint8_t, std::uint8_t) override {
        return DRV_INVALID_HANDLE;
    }
    DriverStatus SetChars(DriverHandle, std::uint8_t, std::uint8_t, std::uint8_t,
                          std::uint8_t) override {
        return DRV_INVALID_HANDLE;
    }
    DriverStatus SetEventNotification(DriverHandle, std::uint32_t, DriverEvent*) override {
        return DRV_INVALID_HANDLE;
    }
    DriverStatus SetDtr(DriverHandle) override { return DRV_INVALID_HANDLE; }
    DriverStatus ClrDtr(DriverHandle) override { return DRV_INVALID_HANDLE; }
    DriverStatus SetRts(DriverHandle) override { return DRV_INVALID_HANDLE; }
    DriverStatus ClrRts(DriverHandle) override { return DRV_INVALID_HANDLE; }
    DriverStatus SetTimeouts(DriverHandle, std::uint32_t, std::uint32_t) override {
        return DRV_INVALID_HANDLE;
    }
    DriverStatus Purge(DriverHandle, std::uint32_t) override { return DRV_INVALID_HANDLE; }
    DriverStatus GetModemStatus(DriverHandle, std::uint32_t*) override {
        return DRV_INVALID_HANDLE;
    }
    // None of the three outputs is written on this failure; Read and Write leave their byte counts
    // alone in the same way.
    DriverStatus GetStatus(DriverHandle, std::uint32_t*, std::uint32_t*, std::uint32_t*) override {
        return DRV_INVALID_HANDLE;
    }
    DriverStatus Read(DriverHandle, void*, std::uint32_t, std::uint32_t*) override {
        return DRV_INVALID_HANDLE;
    }
    DriverStatus Write(DriverHandle, const void*, std::uint32_t, std::uint32_t*) override {
        return DRV_INVALID_HANDLE;
    }
    // An empty list is a success, not an error. The count is written without a check, so it must
    // not be null.
    DriverStatus CreateDeviceInfoList(std::uint32_t* count) override {
        *count = 0;
        return DRV_OK;
    }
    DriverStatus GetDeviceInfoList(DriverDeviceInfo*, std::uint32_t* count) override {
        *count = 0;
        return DRV_OK;
    }
    DriverStatus GetPortName(DriverHandle, std::string*) override { return DRV_INVALID_HANDLE; }
};

// The separators do not follow the system's locale, so formatted numbers and times can be compared
// with fixed strings.
class FixedEnvironment : public LinkEnvironment {
public:
    // The id stays visible in the text: 12 gives "message 12", so a test can tell which message
    // was asked for.
    std::string LoadStr(int id) const override { return "message " + std::to_string(id); }
    char DecimalSeparator() const override { return '.'; }
    char TimeSeparator() const override { return ':'; }
};

} // namespace qm::test
