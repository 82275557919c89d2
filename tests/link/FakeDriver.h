// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted bridge for link tests: records every call and every written byte, and plays a
// minimal device. Written bytes are collected into a line until CR; an empty line is a
// wake-up, answered with '>' while promptOnWake is on; a command line is answered with its
// scripted reply. Tests can also push bytes and make chosen calls fail. Like a real driver it
// sets the event given to SetEventNotification whenever bytes arrive.

#include "Driver.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qm::test {

// Plays the driver and the device behind it in memory: Write appends to written_ and lets
// PlayDevice turn complete lines into input_, which GetStatus measures and Read drains. The
// overrides go through Record or RecordLocked, which count the call and decide whether it fails.
// Test and link threads share the buffers and records under mutex_, and changed_ wakes the WaitFor
// methods. Script a reply before the command that needs it is written. ClearRecords forgets calls,
// counts and written bytes but keeps unread input, replies, failures and hooks.
class FakeDriver : public Driver {
public:
    // Nonzero, so a successful open can be told from a failed OpenByDescription, which hands out
    // 0.
    static constexpr DriverHandle kHandle = 7;
    using WriteHook = std::function<void(std::string_view bytes)>;

    // Atomic because tests switch it without taking mutex_ while PlayDevice reads it on the
    // writing thread.
    std::atomic<bool> promptOnWake{true};

    void SetReply(const std::string& command, const std::string& reply) {
        std::lock_guard lock(mutex_);
        replies_[command] = reply;
    }
    // Bytes the device sends now.
    void Feed(std::string_view bytes) {
        std::lock_guard lock(mutex_);
        // The bytes go in before the event is set, so a reader woken by it finds them.
        input_ += bytes;
        NotifyArrival();
    }
    // The next `times` calls of that name fail (-1: all of them).
    void FailCall(const std::string& name, int times = -1) {
        std::lock_guard lock(mutex_);
        // A positive count is used up by failing calls: with 1 the next call fails and the one
        // after it succeeds. 0 fails nothing, and a second FailCall for the same name replaces the
        // old count.
        failures_[name] = times;
    }
    void ClearFailures() {
        std::lock_guard lock(mutex_);
        failures_.clear();
    }
    // Called by the writing thread before the device sees the bytes.
    void OnWrite(WriteHook hook) {
        // nullptr removes the hook, but a Write that has already copied the old one may still run
        // it.
        std::lock_guard lock(mutex_);
        writeHook_ = std::move(hook);
    }
    // Called by the writing thread after the device has seen the bytes (and answered them).
    void AfterWrite(WriteHook hook) {
        std::lock_guard lock(mutex_);
        afterWriteHook_ = std::move(hook);
    }
    // Queue status reports this many extra bytes that no read ever returns.
    void SetPhantomBytes(std::uint32_t count) {
        std::lock_guard lock(mutex_);
        // With 10 phantom bytes and no input, GetStatus reports 10 while Read returns 0.
        phantom_ = count;
        NotifyArrival();
    }

    // Calls as "Name args", without the polling calls GetStatus and Read.
    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    int CallCount(const std::string& name) const {
        // Includes GetStatus and Read, which Calls leaves out, and counts from the last
        // ClearRecords.
        std::lock_guard lock(mutex_);
        return counts_.count(name) ? counts_.at(name) : 0;
    }
    std::string Written() const {
        std::lock_guard lock(mutex_);
        return written_;
    }
    void ClearRecords() {
        std::lock_guard lock(mutex_);
        calls_.clear();
        counts_.clear();
        written_.clear();
    }
    bool WaitForWritten(std::string_view needle, int timeoutMs = 5000) const {
        // Searches everything recorded since the last ClearRecords, so text written earlier
        // satisfies the wait at once. Returns false on timeout.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return written_.find(needle) != std::string::npos; });
    }
    // Waits until the link has read every byte the device sent.
    bool WaitForInputRead(int timeoutMs = 5000) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return input_.empty(); });
    }
    bool WaitForCallCount(const std::string& name, int count, int timeoutMs = 5000) const {
        // The count is a running total: to wait for five more calls, pass the current CallCount
        // plus 5.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return counts_.count(name) && counts_.at(name) >= count; });
    }

    DriverStatus OpenByDescription(const std::string& description, DriverHandle* handle) override {
        const DriverStatus status =
            Record(std::string("OpenByDescription ").append(description), DRV_DEVICE_NOT_FOUND);
        *handle = status == DRV_OK ? kHandle : 0;
        return status;
    }
    DriverStatus OpenByIndex(int index, DriverHandle* handle) override {
        *handle = kHandle;
        return Record(Call("OpenByIndex", {static_cast<std::uint32_t>(index)}));
    }
    DriverStatus Close(DriverHandle) override {
        // Record takes mutex_ itself and the mutex is not recursive, so the lock may only be taken
        // after it. The other overrides that touch shared state after recording keep the same
        // order.
        const DriverStatus status = Record("Close");
        std::lock_guard lock(mutex_);
        // Cleared under the lock that NotifyArrival runs under, so no arrival sets the link's
        // event once Close has returned, even when the scripted status is a failure.
        event_ = nullptr;
        return status;
    }
    DriverStatus ResetDevice(DriverHandle) override { return Record("ResetDevice"); }
    DriverStatus SetBaudRate(DriverHandle, std::uint32_t baud) override {
        return Record(Call("SetBaudRate", {baud}));
    }
    DriverStatus SetDataCharacteristics(DriverHandle, std::uint8_t bits, std::uint8_t stop,
                                        std::uint8_t parity) override {
        return Record(Call("SetDataCharacteristics", {bits, stop, parity}));
    }
    DriverStatus SetFlowControl(DriverHandle, std::uint16_t flow, std::uint8_t xon,
                                std::uint8_t xoff) override {
        return Record(Call("SetFlowControl", {flow, xon, xoff}));
    }
    DriverStatus SetChars(DriverHandle, std::uint8_t eventChar, std::uint8_t eventOn,
                          std::uint8_t errorChar, std::uint8_t errorOn) override {
        return Record(Call("SetChars", {eventChar, eventOn, errorChar, errorOn}));
    }
    DriverStatus SetEventNotification(DriverHandle, std::uint32_t mask,
                                      DriverEvent* event) override {
        const DriverStatus status = Record(Call("SetEventNotification", {mask}));
        std::lock_guard lock(mutex_);
        // Kept for a successful call whose mask asks for received bytes. Otherwise a later Feed
        // still stores its bytes but signals nobody, and the link has to poll for them.
        event_ = status == DRV_OK && (mask & DRV_EVENT_RXCHAR) ? event : nullptr;
        return status;
    }
    DriverStatus SetDtr(DriverHandle) override { return Record("SetDtr"); }
    DriverStatus ClrDtr(DriverHandle) override { return Record("ClrDtr"); }
    DriverStatus SetRts(DriverHandle) override { return Record("SetRts"); }
    DriverStatus ClrRts(DriverHandle) override { return Record("ClrRts"); }
    DriverStatus SetTimeouts(DriverHandle, std::uint32_t readMs, std::uint32_t writeMs) override {
        return Record(Call("SetTimeouts", {readMs, writeMs}));
    }
    DriverStatus Purge(DriverHandle, std::uint32_t mask) override {
        const DriverStatus status = Record(Call("Purge", {mask}));
        std::lock_guard lock(mutex_);
        // This also throws away a prompt or reply that the link has not read yet.
        if (mask & DRV_PURGE_RX) {
            input_.clear();
        }
        return status;
    }
    DriverStatus GetModemStatus(DriverHandle, std::uint32_t* modemStatus) override {
        *modemStatus = 0;
        return Record("GetModemStatus");
    }
    DriverStatus GetStatus(DriverHandle, std::uint32_t* rx, std::uint32_t* tx,
                           std::uint32_t* events) override {
        // Left out of calls_, since the number of such queries depends on timing and tests compare
        // the list exactly.
        const DriverStatus status = Record("GetStatus", DRV_IO_ERROR, false);
        std::lock_guard lock(mutex_);
        *rx = static_cast<std::uint32_t>(input_.size()) + phantom_;
        *tx = 0;
        *events = 0;
        return status;
    }
    DriverStatus Read(DriverHandle, void* buffer, std::uint32_t toRead,
                      std::uint32_t* bytesRead) override {
        const DriverStatus status = Record("Read", DRV_IO_ERROR, false);
        std::lock_guard lock(mutex_);
        // Hands over what is there, at most toRead bytes and possibly none, without waiting.
        const std::size_t n = std::min<std::size_t>(toRead, input_.size());
        std::memcpy(buffer, input_.data(), n);
        input_.erase(0, n);
        changed_.notify_all();
        *bytesRead = static_cast<std::uint32_t>(n);
        return status;
    }
    DriverStatus Write(DriverHandle, const void* buffer, std::uint32_t toWrite,
                       std::uint32_t* bytesWritten) override {
        const std::string_view bytes(static_cast<const char*>(buffer), toWrite);
        WriteHook before, after;
        {
            // The hooks are copied here and run without mutex_, because they call back into Feed
            // or Written, which would deadlock on a lock this thread already held.
            std::lock_guard lock(mutex_);
            before = writeHook_;
            after = afterWriteHook_;
        }
        if (before) {
            before(bytes);
        }
        DriverStatus status = DRV_OK;
        {
            // Recording, storing and answering share one lock, so a test that sees the bytes in
            // Written finds the answer already queued. A scripted failure stores nothing, reports
            // 0 bytes and leaves the device untouched.
            std::lock_guard lock(mutex_);
            status = RecordLocked("Write", DRV_IO_ERROR, true);
            *bytesWritten = 0;
            if (status == DRV_OK) {
                *bytesWritten = toWrite;
                written_ += bytes;
                PlayDevice(bytes);
            }
            changed_.notify_all();
        }
        if (after) {
            after(bytes);
        }
        return status;
    }
    DriverStatus CreateDeviceInfoList(std::uint32_t* count) override {
        *count = 0;
        return Record("CreateDeviceInfoList");
    }
    DriverStatus GetDeviceInfoList(DriverDeviceInfo*, std::uint32_t* count) override {
        *count = 0;
        return Record("GetDeviceInfoList");
    }
    DriverStatus GetPortName(DriverHandle, std::string* portName) override {
        *portName = "/dev/fake0";
        return Record("GetPortName");
    }

private:
    // "Name arg arg ..."
    static std::string Call(const char* name, std::initializer_list<std::uint32_t> values) {
        // Values arrive widened to 32 bits, so a byte prints as a number and not as a character:
        // 8, 0 and 0 give "SetDataCharacteristics 8 0 0".
        std::string text = name;
        for (const auto v : values) {
            text += ' ';
            text += std::to_string(v);
        }
        return text;
    }

    DriverStatus Record(const std::string& call, DriverStatus failure = DRV_IO_ERROR,
                        bool listed = true) {
        std::lock_guard lock(mutex_);
        return RecordLocked(call, failure, listed);
    }

    // mutex_ held.
    DriverStatus RecordLocked(const std::string& call, DriverStatus failure, bool listed) {
        // Failures and counts are keyed by the bare name: "Purge 3" becomes "Purge". Without a
        // space find returns npos and the whole text is the name.
        const std::string name = call.substr(0, call.find(' '));
        if (listed) {
            calls_.push_back(call);
        }
        ++counts_[name];
        changed_.notify_all();
        const auto it = failures_.find(name);
        if (it == failures_.end() || it->second == 0) {
            return DRV_OK;
        }
        // A negative count is not used up, so the call keeps failing until ClearFailures or a new
        // FailCall.
        if (it->second > 0) {
            --it->second;
        }
        return failure;
    }

    // mutex_ held.
    void NotifyArrival() {
        if (event_) {
            event_->Set();
        }
    }

    // mutex_ held.
    void PlayDevice(std::string_view bytes) {
        for (const char c : bytes) {
            if (c != '\r') {
                // line_ lives on between writes, so a command split over two of them is still put
                // together.
                line_ += c;
                continue;
            }
            if (line_.empty()) {
                if (promptOnWake) {
                    input_ += '>';
                }
            } else if (const auto it = replies_.find(line_); it != replies_.end()) {
                // Reached for scripted commands; another command gets no answer at all.
                input_ += it->second;
            }
            line_.clear();
        }
        if (!input_.empty()) {
            NotifyArrival();
        }
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> calls_;
    std::map<std::string, int> counts_;
    std::map<std::string, int> failures_;
    std::map<std::string, std::string> replies_;
    std::string written_;
    std::string input_;
    std::string line_;
    WriteHook writeHook_;
    WriteHook afterWriteHook_;
    std::uint32_t phantom_ = 0;
    // Borrowed from the link and null while notifications are off. It must stay alive until Close
    // or the next SetEventNotification.
    DriverEvent* event_ = nullptr;
};

} // namespace qm::test
