// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimDriver.h"

#include <algorithm>
#include <cstring>

namespace qm::sim {

namespace {

// Answers a USB serial driver's calls in process, with a device model behind one of two listed
// devices. Opening enters a handle in handles_; pulling the cable moves the thermostat's handle to
// unplugged_, where it stays until it is closed. Calls on a handle go through check, and those
// that exchange data with the thermostat then run syncModel, which brings the model up to the
// clock before its output is looked at or bytes are given to it. Helpers such as check, open,
// syncModel and forgetEvent expect mutex_ to be held by their caller.
constexpr std::uint32_t kTypeFt232r = 5;
constexpr std::uint32_t kFtdiId = 0x04036001; // vendor << 16 | product
constexpr std::uint32_t kModemCtsDsr = 0x30;

// N comes from the array itself, so a plain pointer does not compile. strncpy leaves no terminator
// when the text fills its limit, hence the explicit one: a field of 8 keeps at most 7 characters.
// Shorter text is padded with zeros.
template <std::size_t N> void copyText(char (&field)[N], const char* text) {
    std::strncpy(field, text, N - 1);
    field[N - 1] = '\0';
}

} // namespace

void SimDriver::pullCable() {
    std::lock_guard lock(mutex_);
    cablePulled_ = true;
    // No increment in the loop header: erase invalidates the current iterator and returns the next
    // one.
    for (auto it = handles_.begin(); it != handles_.end();) {
        if (it->second == Device::Thermostat) {
            // The reader wakes to find the handle gone, as a serial port's hang-up wakes it.
            if (it->first == eventHandle_ && event_ != nullptr) {
                // Has to come before forgetEvent, which clears event_. mutex_ is still held, so a
                // woken thread that calls the driver waits until the handle has been moved to
                // unplugged_.
                event_->Set();
            }
            forgetEvent(it->first);
            unplugged_.insert(it->first);
            it = handles_.erase(it);
        } else {
            ++it;
        }
    }
}

// Lists the device again but does not revive old handles: they stay in unplugged_ and keep
// failing, so the user must close and open anew.
void SimDriver::plugCable() {
    std::lock_guard lock(mutex_);
    cablePulled_ = false;
}

std::vector<SimDriver::Device> SimDriver::listedDevices() const {
    if (cablePulled_) {
        return {Device::Other};
    }
    return {Device::Thermostat, Device::Other};
}

// Returns 0 when the device is not open; eventHandle_ uses 0 for none in the same way.
DriverHandle SimDriver::openHandleOf(Device device) const {
    for (const auto& [handle, open] : handles_) {
        if (open == device) {
            return handle;
        }
    }
    return 0;
}

DriverStatus SimDriver::open(Device device, DriverHandle* handle) {
    if (handle == nullptr) {
        return DRV_INVALID_PARAMETER;
    }
    if (openHandleOf(device) != 0) {
        return DRV_DEVICE_NOT_OPENED; // busy: one user at a time, as with the real bridge
    }
    // Must run before the handle is entered in handles_, since syncModel drops the ready output
    // only while no thermostat handle is open.
    if (device == Device::Thermostat) {
        syncModel(); // what the device sent before the open is gone
    }
    *handle = nextHandle_++;
    handles_[*handle] = device;
    return DRV_OK;
}

DriverStatus SimDriver::check(DriverHandle handle, Device* device) const {
    // Looked up first because these handles are no longer in handles_ and would otherwise be
    // reported as invalid, not as an I/O error. *device is written only on DRV_OK.
    if (unplugged_.count(handle) != 0) {
        return DRV_IO_ERROR;
    }
    const auto it = handles_.find(handle);
    if (it == handles_.end()) {
        return DRV_INVALID_HANDLE;
    }
    if (device != nullptr) {
        *device = it->second;
    }
    return DRV_OK;
}

// Output that becomes ready while nobody has the thermostat open is thrown away, so it cannot pile
// up for the next user.
void SimDriver::syncModel() {
    model_.advanceTo(clock_.now());
    if (openHandleOf(Device::Thermostat) == 0) {
        model_.discardReadyOutput();
    }
}

// Serves the settings that have no effect on the model: the handle is checked and the values are
// ignored.
DriverStatus SimDriver::simpleCall(DriverHandle handle) {
    std::lock_guard lock(mutex_);
    return check(handle);
}

void SimDriver::forgetEvent(DriverHandle handle) {
    // The event belongs to one handle, so closing another leaves it registered. The pointer is
    // only dropped; the event object is not deleted.
    if (handle == eventHandle_) {
        event_ = nullptr;
        eventHandle_ = 0;
    }
}

DriverStatus SimDriver::OpenByDescription(const std::string& description, DriverHandle* handle) {
    std::lock_guard lock(mutex_);
    for (Device device : listedDevices()) {
        const char* listed =
            device == Device::Thermostat ? kThermostatDescription : kOtherDescription;
        if (description == listed) {
            return open(device, handle);
        }
    }
    return DRV_DEVICE_NOT_FOUND;
}

DriverStatus SimDriver::OpenByIndex(int index, DriverHandle* handle) {
    std::lock_guard lock(mutex_);
    // Positions shift with the cable: index 0 is the thermostat while it is plugged in and the
    // other device while it is not, when index 1 is not found.
    const std::vector<Device> devices = listedDevices();
    if (index < 0 || static_cast<std::size_t>(index) >= devices.size()) {
        return DRV_DEVICE_NOT_FOUND;
    }
    return open(devices[static_cast<std::size_t>(index)], handle);
}

DriverStatus SimDriver::Close(DriverHandle handle) {
    std::lock_guard lock(mutex_);
    forgetEvent(handle);
    // The handle is forgotten here even though an error is returned, so a second Close gives
    // DRV_INVALID_HANDLE. The first one gives DRV_IO_ERROR only if the cable is still out.
    if (unplugged_.erase(handle) != 0) {
        return cablePulled_ ? DRV_IO_ERROR : DRV_INVALID_HANDLE;
    }
    return handles_.erase(handle) != 0 ? DRV_OK : DRV_INVALID_HANDLE;
}

DriverStatus SimDriver::ResetDevice(DriverHandle handle) {
    return simpleCall(handle);
}

DriverStatus SimDriver::SetBaudRate(DriverHandle handle, std::uint32_t baud) {
    // A rate of zero is refused before the handle is looked at, so it gives DRV_INVALID_BAUD_RATE
    // even with an invalid handle.
    return baud == 0 ? DRV_INVALID_BAUD_RATE : simpleCall(handle);
}

DriverStatus SimDriver::SetDataCharacteristics(DriverHandle handle, std::uint8_t, std::uint8_t,
                                               std::uint8_t) {
    return simpleCall(handle);
}

DriverStatus SimDriver::SetFlowControl(DriverHandle handle, std::uint16_t, std::uint8_t,
                                       std::uint8_t) {
    return simpleCall(handle);
}

DriverStatus SimDriver::SetChars(DriverHandle handle, std::uint8_t, std::uint8_t, std::uint8_t,
                                 std::uint8_t) {
    return simpleCall(handle);
}

DriverStatus SimDriver::SetDtr(DriverHandle handle) {
    return simpleCall(handle);
}

DriverStatus SimDriver::ClrDtr(DriverHandle handle) {
    return simpleCall(handle);
}

DriverStatus SimDriver::SetRts(DriverHandle handle) {
    return simpleCall(handle);
}

DriverStatus SimDriver::ClrRts(DriverHandle handle) {
    return simpleCall(handle);
}

DriverStatus SimDriver::SetTimeouts(DriverHandle handle, std::uint32_t, std::uint32_t) {
    return simpleCall(handle);
}

// Writes reach the device at once, so only the receive side has anything to purge.
DriverStatus SimDriver::Purge(DriverHandle handle, std::uint32_t mask) {
    std::lock_guard lock(mutex_);
    Device device = Device::Other;
    const DriverStatus status = check(handle, &device);
    if (status == DRV_OK && device == Device::Thermostat && (mask & DRV_PURGE_RX) != 0) {
        // Catches up with the clock first, so that output which became ready since the last call
        // is purged as well.
        syncModel();
        model_.discardReadyOutput();
    }
    return status;
}

DriverStatus SimDriver::GetModemStatus(DriverHandle handle, std::uint32_t* modemStatus) {
    std::lock_guard lock(mutex_);
    const DriverStatus status = check(handle);
    if (status == DRV_OK && modemStatus != nullptr) {
        *modemStatus = kModemCtsDsr;
    }
    return status;
}

DriverStatus SimDriver::GetStatus(DriverHandle handle, std::uint32_t* rxBytes,
                                  std::uint32_t* txBytes, std::uint32_t* eventStatus) {
    std::lock_guard lock(mutex_);
    Device device = Device::Other;
    const DriverStatus status = check(handle, &device);
    if (status != DRV_OK) {
        return status;
    }
    // Stays 0 for the other device, which has no model behind it and so nothing to receive.
    std::uint32_t received = 0;
    if (device == Device::Thermostat) {
        syncModel();
        received = static_cast<std::uint32_t>(model_.available());
    }
    if (rxBytes != nullptr) {
        *rxBytes = received;
    }
    if (txBytes != nullptr) {
        *txBytes = 0;
    }
    if (eventStatus != nullptr) {
        *eventStatus = 0;
    }
    return DRV_OK;
}

// Returns what is there at once: the model's time only moves with the clock, so waiting for
// more inside a read could never be rewarded on a manual clock.
DriverStatus SimDriver::Read(DriverHandle handle, void* buffer, std::uint32_t toRead,
                             std::uint32_t* bytesRead) {
    std::lock_guard lock(mutex_);
    Device device = Device::Other;
    const DriverStatus status = check(handle, &device);
    // Cleared before the status is tested, so a failed call reports 0 bytes and not whatever the
    // caller's variable held.
    if (bytesRead != nullptr) {
        *bytesRead = 0;
    }
    if (status != DRV_OK) {
        return status;
    }
    // A read of zero bytes succeeds even with a null buffer. The other device also succeeds, with
    // 0 bytes.
    if (device == Device::Thermostat && toRead > 0) {
        if (buffer == nullptr) {
            return DRV_INVALID_PARAMETER;
        }
        syncModel();
        const std::size_t n = model_.read(static_cast<char*>(buffer), toRead);
        if (bytesRead != nullptr) {
            *bytesRead = static_cast<std::uint32_t>(n);
        }
    }
    return DRV_OK;
}

DriverStatus SimDriver::Write(DriverHandle handle, const void* buffer, std::uint32_t toWrite,
                              std::uint32_t* bytesWritten) {
    std::lock_guard lock(mutex_);
    Device device = Device::Other;
    const DriverStatus status = check(handle, &device);
    if (bytesWritten != nullptr) {
        *bytesWritten = 0;
    }
    if (status != DRV_OK) {
        return status;
    }
    if (toWrite > 0 && buffer == nullptr) {
        return DRV_INVALID_PARAMETER;
    }
    if (device == Device::Thermostat) {
        // Without this the model would take the bytes at the time of the last call, and whatever
        // it times from their arrival would start too early.
        syncModel();
        model_.receive(std::string_view(static_cast<const char*>(buffer), toWrite));
        notifyIfReady(); // an answer without latency is there at once
    }
    // The other device swallows the bytes, yet all of them are reported as written.
    if (bytesWritten != nullptr) {
        *bytesWritten = toWrite;
    }
    return DRV_OK;
}

DriverStatus SimDriver::CreateDeviceInfoList(std::uint32_t* count) {
    std::lock_guard lock(mutex_);
    if (count == nullptr) {
        return DRV_INVALID_PARAMETER;
    }
    *count = static_cast<std::uint32_t>(listedDevices().size());
    return DRV_OK;
}

DriverStatus SimDriver::GetDeviceInfoList(DriverDeviceInfo* list, std::uint32_t* count) {
    std::lock_guard lock(mutex_);
    if (list == nullptr || count == nullptr) {
        return DRV_INVALID_PARAMETER;
    }
    const std::vector<Device> devices = listedDevices();
    // *count is the list's capacity on entry and the number filled on return. With room for 1 and
    // two devices listed, one entry is written; with room for 4 and the cable out, also one. This
    // also covers a cable moved since CreateDeviceInfoList.
    const std::size_t n = std::min<std::size_t>(*count, devices.size());
    for (std::size_t i = 0; i < n; ++i) {
        const bool thermostat = devices[i] == Device::Thermostat;
        DriverDeviceInfo info;
        // 0 for a device that is not open, from which the flag below follows.
        info.handle = openHandleOf(devices[i]);
        info.flags = info.handle != 0 ? DRV_FLAG_OPENED : 0;
        info.type = kTypeFt232r;
        info.id = kFtdiId;
        info.locationId = thermostat ? 0x11 : 0x12;
        copyText(info.serialNumber, thermostat ? kThermostatSerial : kOtherSerial);
        copyText(info.description, thermostat ? kThermostatDescription : kOtherDescription);
        copyText(info.portName, thermostat ? kThermostatPort : kOtherPort);
        list[i] = info;
    }
    *count = static_cast<std::uint32_t>(n);
    return DRV_OK;
}

// A handle whose cable was pulled gets DRV_IO_ERROR, and *portName keeps its old text on any
// failure.
DriverStatus SimDriver::GetPortName(DriverHandle handle, std::string* portName) {
    std::lock_guard lock(mutex_);
    Device device = Device::Other;
    const DriverStatus status = check(handle, &device);
    if (status == DRV_OK && portName != nullptr) {
        *portName = device == Device::Thermostat ? kThermostatPort : kOtherPort;
    }
    return status;
}

} // namespace qm::sim
