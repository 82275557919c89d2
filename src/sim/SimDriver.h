// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The in-process driver over the virtual thermostat (or any SerialDevice, such as the replay of
// an exchange log): the device list shows the thermostat's bridge and an unrelated USB serial
// adapter; opening the thermostat connects to the model.
//
// Each call first runs the model up to the clock's time, so queue status and reads see what
// the device has sent by then. Bytes that arrive while no handle is open are lost, as on a
// real port.
//
// The event given to SetEventNotification is set whenever the open thermostat has output
// ready: after a write it answers at once, when a manual clock moves (on the moving thread, so
// a test that advances the clock finds the output ready), and from a notifier thread when the
// model queues output outside a driver call (a front-panel switch, a fault) or, on a running
// clock, when its next timed output is due. On a running clock the notifier also wakes at the
// model's physics step while an event is registered: status bits can change at any step.
//
// Threads: the link calls Read and GetStatus from its read thread, Write from its write thread
// and everything else from its owner's threads; tests pull the cable and move the clock from
// theirs. `mutex_` guards the handle table, the cable state and the event, and is held across
// each model call, so the model sees the calls in one order. Lock order: the clock's listeners,
// mutex_, the model's lock, kickMutex_ (the model calls kick with its lock held).

#include "Clock.h"
#include "Driver.h"
#include "SerialDevice.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace qm::sim {

class SimDriver : public Driver, private ClockListener {
public:
    static constexpr const char* kThermostatSerial = "QM004711";
    static constexpr const char* kThermostatPort = "sim://thermostat";
    static constexpr const char* kOtherDescription = "FT232R USB UART";
    static constexpr const char* kOtherSerial = "A9K2LX01";
    static constexpr const char* kOtherPort = "sim://ft232r";
    // While the clock runs, the device is looked at this often even without an event of its
    // own: its state moves between events (the thermostat's temperatures, and with them its
    // status bits, every physics step).
    static constexpr Millis kLookAgainMs = 100;

    // The model and the clock must outlive the driver; it listens to both.
    SimDriver(SerialDevice& model, const Clock& clock);
    ~SimDriver() override;
    SimDriver(const SimDriver&) = delete;
    SimDriver& operator=(const SimDriver&) = delete;

    // The USB cable: while pulled every call on an open handle fails, the thermostat leaves the
    // device list and cannot be opened; handles from before stay dead after the plug-back.
    void pullCable();
    void plugCable();

    DriverStatus OpenByDescription(const std::string& description, DriverHandle* handle) override;
    DriverStatus OpenByIndex(int index, DriverHandle* handle) override;
    DriverStatus Close(DriverHandle handle) override;

    DriverStatus ResetDevice(DriverHandle handle) override;
    DriverStatus SetBaudRate(DriverHandle handle, std::uint32_t baud) override;
    DriverStatus SetDataCharacteristics(DriverHandle handle, std::uint8_t wordLength,
                                        std::uint8_t stopBits, std::uint8_t parity) override;
    DriverStatus SetFlowControl(DriverHandle handle, std::uint16_t flowControl, std::uint8_t xon,
                                std::uint8_t xoff) override;
    DriverStatus SetChars(DriverHandle handle, std::uint8_t eventChar,
                          std::uint8_t eventCharEnabled, std::uint8_t errorChar,
                          std::uint8_t errorCharEnabled) override;
    DriverStatus SetEventNotification(DriverHandle handle, std::uint32_t mask,
                                      DriverEvent* event) override;
    DriverStatus SetDtr(DriverHandle handle) override;
    DriverStatus ClrDtr(DriverHandle handle) override;
    DriverStatus SetRts(DriverHandle handle) override;
    DriverStatus ClrRts(DriverHandle handle) override;
    DriverStatus SetTimeouts(DriverHandle handle, std::uint32_t readMs,
                             std::uint32_t writeMs) override;
    DriverStatus Purge(DriverHandle handle, std::uint32_t mask) override;
    DriverStatus GetModemStatus(DriverHandle handle, std::uint32_t* modemStatus) override;
    DriverStatus GetStatus(DriverHandle handle, std::uint32_t* rxBytes, std::uint32_t* txBytes,
                           std::uint32_t* eventStatus) override;
    DriverStatus Read(DriverHandle handle, void* buffer, std::uint32_t toRead,
                      std::uint32_t* bytesRead) override;
    DriverStatus Write(DriverHandle handle, const void* buffer, std::uint32_t toWrite,
                       std::uint32_t* bytesWritten) override;

    DriverStatus CreateDeviceInfoList(std::uint32_t* count) override;
    DriverStatus GetDeviceInfoList(DriverDeviceInfo* list, std::uint32_t* count) override;
    DriverStatus GetPortName(DriverHandle handle, std::string* portName) override;

private:
    enum class Device { Thermostat, Other };

    std::vector<Device> listedDevices() const;
    DriverHandle openHandleOf(Device device) const;
    DriverStatus open(Device device, DriverHandle* handle);
    // DRV_OK with the device behind an open handle, or why the call must fail.
    DriverStatus check(DriverHandle handle, Device* device = nullptr) const;
    // Brings the model up to the clock; drops its output while nobody has it open.
    void syncModel();
    // A call that only needs a live handle.
    DriverStatus simpleCall(DriverHandle handle);
    void forgetEvent(DriverHandle handle); // mutex_ held

    // Event notification (SimDriverEvents.cpp).
    void clockMoved() override;
    void kick(); // the model queued output
    void runNotifier();
    // Sets the event when output is ready; returns the wall time until the notifier should
    // look again by itself, or nullopt for never. mutex_ held.
    std::optional<std::chrono::milliseconds> notifyIfReady();

    SerialDevice& model_;
    const Clock& clock_;

    mutable std::mutex mutex_;
    std::map<DriverHandle, Device> handles_;
    std::set<DriverHandle> unplugged_; // thermostat handles that the cable pull killed
    DriverHandle nextHandle_ = 0x7350; // never reused
    bool cablePulled_ = false;
    DriverEvent* event_ = nullptr; // for eventHandle_, an open thermostat handle
    DriverHandle eventHandle_ = 0;

    std::mutex kickMutex_;
    std::condition_variable kicked_;
    bool kick_ = false;     // kickMutex_
    bool stopping_ = false; // kickMutex_
    std::thread notifier_;  // last: starts once everything else is there
};

} // namespace qm::sim
