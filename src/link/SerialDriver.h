// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The driver over real serial ports and pseudo-terminals. libserialport lists the USB serial
// ports; an open port is driven through POSIX termios, which (unlike libserialport) also opens a
// pseudo-terminal, so the virtual thermostat's pty and a real /dev/ttyUSB* run the same code.
//
// A port is held by one program at a time: a lock file (PortLock) is taken before the port is
// opened, and the open descriptor is put in exclusive mode (TIOCEXCL) before any line setting,
// so a port that another program holds is left exactly as it was. Close clears both.
//
// Threads: the link calls Read and GetStatus from its read thread, Write from its write thread
// and Purge, the set-up calls and Close from its owner's threads, all on the same handle.
// `lock_` guards the handle table, the last device list and the last failed path and holder; it
// is never held across a blocking call. Each open handle is a shared Port: an I/O call copies it
// out of the table, so a Close that races with a Read only removes the handle; the fd is closed
// (and the port given up) when the last user drops it. A port with a registered event has a
// ByteWatcher thread that sets the event when bytes arrive; Read, Purge and an empty queue check
// re-arm it (Port::watcherLock).

#include "Driver.h"
#include "PortLock.h"
#include "SerialLineSettings.h"
#include "SerialPortList.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qm {

// The status of an open(2) that failed with `error`: a missing device, a device this user may
// not open, one that another program holds in exclusive mode, too few resources, or any other
// refusal.
DriverStatus OpenErrorStatus(int error);

// --- The driver ------------------------------------------------------------------------------

class SerialDriver : public Driver {
public:
    // Read and write time-outs until SetTimeouts changes them.
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;

    // The USB serial ports of this machine, as libserialport lists them.
    using PortLister = std::function<std::vector<SerialPortInfo>()>;

    // fixedPort empty: OpenByDescription searches the USB ports by product string and takes
    // the first one with that description that no other program holds.
    // fixedPort set (--port PATH): OpenByDescription opens that path whatever the description,
    // and the device list shows it first.
    // lockFolder: where the ports' lock files go. listPorts: the enumeration (tests give ptys).
    explicit SerialDriver(std::string fixedPort = {}, std::string lockFolder = kPortLockFolder,
                          PortLister listPorts = {});
    ~SerialDriver() override;

    SerialDriver(const SerialDriver&) = delete;
    SerialDriver& operator=(const SerialDriver&) = delete;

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
    std::string FailedOpenPort() const override;
    PortHolder FailedOpenHolder() const override;

private:
    struct Port; // an open port: fd, lock, paths, time-outs

    std::shared_ptr<Port> Find(DriverHandle handle);
    // Opens and takes the port; on failure records nothing (holder: who has it when busy).
    DriverStatus TryOpen(const std::string& path, DriverHandle* handle, PortHolder* holder);
    DriverStatus OpenPath(const std::string& path, DriverHandle* handle);
    void RecordFailure(const std::string& path, const PortHolder& holder);
    DriverStatus SetModemLine(DriverHandle handle, int line, bool on);
    std::vector<SerialPortInfo> ListPorts() const;
    DriverHandle OpenHandleOf(const std::string& name) const; // caller holds lock_

    const std::string fixedPort_;
    const std::string lockFolder_;
    const PortLister listPorts_;
    mutable std::mutex lock_;
    std::map<DriverHandle, std::shared_ptr<Port>> ports_;
    DriverHandle nextHandle_ = 1; // never reused, so a stale handle stays invalid
    std::vector<SerialPortInfo> deviceList_;
    bool deviceListBuilt_ = false;
    std::string failedOpenPort_; // the path of the last open that failed
    PortHolder failedHolder_;    // and who held it
};

} // namespace qm
