// SPDX-License-Identifier: GPL-3.0-or-later
#include "NXLInterface.h"

#include "Log.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <system_error>

namespace qm {

namespace {

// Brings the serial link to the thermostat up and down and hands out the state that its threads
// and callers share. Open configures the device, asks it for its identity while no other thread is
// reading, and only then starts the read and write threads. Close runs the other way: it refuses
// further commands, joins both threads and then gives up the handle. Getters and setters copy
// values under their lock, so callers hold no reference into data that the threads change.
constexpr std::uint32_t kBaudRates[] = {300,   600,   1200,  2400,   4800,   9600,   14400,
                                        19200, 38400, 57600, 115200, 230400, 460800, 921600};
constexpr std::uint32_t kDefaultBaudRate = 115200;
constexpr std::uint32_t kReadChunk = 1024;
// A limit on collecting, not a buffer size: QueryIdentity stops reading once its text is this
// long, and the last chunk may carry it past.
constexpr std::size_t kIdentityBuffer = 1024;
constexpr std::uint32_t kPurgeBoth = DRV_PURGE_RX | DRV_PURGE_TX;

// Index 0 gives 300, 10 gives 115200 and 13 gives 921600; a negative index or 14 and above falls
// back to the default instead of reading outside the table.
std::uint32_t BaudRate(std::int32_t index) {
    return index >= 0 && index < static_cast<std::int32_t>(std::size(kBaudRates))
               ? kBaudRates[index]
               : kDefaultBaudRate;
}

// Any code outside 1 to 3 means no flow control. Code 3 is also what ApplyPortSettings tests
// before it passes the XON and XOFF characters, so the two must change together.
std::uint16_t FlowControlCode(std::int32_t flowControl) {
    switch (flowControl) {
    case 1:
        return DRV_FLOW_RTS_CTS;
    case 2:
        return DRV_FLOW_DTR_DSR;
    case 3:
        return DRV_FLOW_XON_XOFF;
    default:
        return DRV_FLOW_NONE;
    }
}

// The steady clock keeps a change of the system time from stretching or cutting a wait. Parts of a
// millisecond are dropped.
long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

} // namespace

NXLInterface::NXLInterface(Driver& driver, const LinkEnvironment& environment)
    : driver_(driver), env_(environment) {}

NXLInterface::~NXLInterface() {
    // Threads must never outlive the object they work on.
    Close();
}

// The reset sits outside OpenUncancelled so that it follows each of its returns, including the
// early one for a link that is already open.
bool NXLInterface::Open() {
    const bool opened = OpenUncancelled();
    hOpenCancel.Reset();
    return opened;
}

bool NXLInterface::OpenUncancelled() {
    if (opened_) {
        return true;
    }
    description_ = kThermostatDescription;
    DriverHandle handle = 0;
    lastStatus_ = driver_.OpenByDescription(description_, &handle);
    if (lastStatus_ != DRV_OK) {
        return false;
    }
    handle_ = handle;
    portSettings_ = PortSettings{};
    // A probe: the modem status itself is not used, only whether the device answers the call. A
    // failure here ends Open with that call's status.
    const auto modemStatusReadable = [this] {
        std::uint32_t modemStatus = 0;
        lastStatus_ = driver_.GetModemStatus(handle_, &modemStatus);
        return lastStatus_ == DRV_OK;
    };
    if (!ApplyPortSettings(handle_, portSettings_) || !modemStatusReadable()) {
        driver_.Close(handle_);
        handle_ = 0;
        return false;
    }
    // QueryIdentity looks at the first byte it receives for the prompt, so bytes left over from
    // before would hide it.
    driver_.Purge(handle_, kPurgeBoth);
    // Reads the driver's queue directly, so it must finish before the read thread starts taking
    // bytes from it. An empty identity does not make Open fail.
    std::string identity = QueryIdentity();
    // The one place where a cancel ends Open, whether it came during the query or in the steps
    // before it.
    if (OpenCancelled()) {
        driver_.Close(handle_);
        handle_ = 0;
        lastStatus_ = DRV_CANCELLED;
        return false;
    }
    {
        std::lock_guard lock(valuesLock_);
        identity_ = std::move(identity);
    }
    // Armed before the read thread starts, so its first "<06" cannot slip past.
    statusRequest_ = true;
    StartReadThread();
    StartWriteThread();
    opened_ = true;
    {
        std::lock_guard lock(linkLock_);
        accepting_ = true;
    }
    return true;
}

std::string NXLInterface::GetPortName() const {
    std::string name;
    if (!opened_ || driver_.GetPortName(handle_, &name) != DRV_OK) {
        return {};
    }
    return name;
}

// The checked calls stop at the first failure, and lastStatus_ then tells which status it was. The
// calls after them (event notification, DTR, RTS, timeouts, purge) neither fail the method nor
// touch lastStatus_.
bool NXLInterface::ApplyPortSettings(DriverHandle handle, const PortSettings& s) {
    const bool xonXoff = s.flowControl == 3;
    const auto check = [this](DriverStatus status) {
        lastStatus_ = status;
        return status == DRV_OK;
    };
    if (!check(driver_.ResetDevice(handle)) ||
        !check(driver_.SetBaudRate(handle, BaudRate(s.baudIndex))) ||
        !check(driver_.SetDataCharacteristics(
            handle, static_cast<std::uint8_t>(static_cast<std::uint8_t>(s.dataBits) + 7),
            s.stopBits == 1 ? DRV_STOP_BITS_2 : DRV_STOP_BITS_1,
            static_cast<std::uint8_t>(s.parity))) ||
        !check(driver_.SetFlowControl(handle, FlowControlCode(s.flowControl),
                                      xonXoff ? s.xonChar : 0, xonXoff ? s.xoffChar : 0)) ||
        !check(driver_.SetChars(handle, s.eventChar, static_cast<std::uint8_t>(s.eventCharEnabled),
                                s.errorChar, static_cast<std::uint8_t>(s.errorCharEnabled)))) {
        return false;
    }
    // A driver that cannot tell of received bytes is polled instead.
    const auto eventMask = static_cast<std::uint32_t>(s.eventMask);
    // With an event mask of 0 no event is registered, and the flag stays false even if the driver
    // accepts the call.
    bytesNotified_ = driver_.SetEventNotification(handle, eventMask,
                                                  eventMask ? &hDataArrived : nullptr) == DRV_OK &&
                     eventMask != 0;
    s.dtr ? driver_.SetDtr(handle) : driver_.ClrDtr(handle);
    s.rts ? driver_.SetRts(handle) : driver_.ClrRts(handle);
    driver_.SetTimeouts(handle, static_cast<std::uint32_t>(s.readTimeout),
                        static_cast<std::uint32_t>(s.writeTimeout));
    driver_.Purge(handle, kPurgeBoth);
    return true;
}

// Sends a carriage return, waits for the prompt, then sends "03" and collects the answer up to its
// line end. Each of the two phases has its own window, so with the default 10000 ms a silent
// device costs 10 seconds, and one that prompts but never finishes its answer up to about 20.
std::string NXLInterface::QueryIdentity() {
    auto windowStart = std::chrono::steady_clock::now();
    const auto windowLeftMs = [&] {
        return timing_.identityWindowMs - MillisecondsSince(windowStart);
    };
    const auto windowOpen = [&] { return !OpenCancelled() && windowLeftMs() > 0; };
    // Until bytes come, a cancel or the end of the window. hDataArrived is reset before each
    // look at the queue, so bytes that come after the look end the wait.
    const auto awaitBytes = [&] {
        // The window can run out between the caller's check and this line, so a negative rest
        // becomes 0. Without notification the wait lasts 1 ms and the caller's loop does the
        // polling.
        const int waitMs = bytesNotified_
                               ? static_cast<int>(std::clamp<long long>(windowLeftMs(), 0, INT_MAX))
                               : 1;
        WaitAny({&hDataArrived, &hOpenCancel}, waitMs);
    };
    if (OpenCancelled() || !WriteBytes("\r")) {
        return {};
    }
    std::uint32_t received = 0;
    for (;;) {
        hDataArrived.Reset();
        received = ReceivedCount();
        // When the window closes or a cancel comes, received is 0, the chunk below is empty and
        // the "03" step is skipped.
        if (received > 0 || !windowOpen()) {
            break;
        }
        awaitBytes();
    }
    std::string text = ReadChunk(received);
    // The device answers the wake-up with its prompt; only then does it take "03".
    if (!text.empty() && text.front() == '>') {
        windowStart = std::chrono::steady_clock::now();
        if (WriteBytes("03\r")) {
            while (text.find("\r\n") == std::string::npos && text.size() < kIdentityBuffer &&
                   windowOpen()) {
                hDataArrived.Reset();
                const std::string more = ReadChunk(ReceivedCount());
                text += more;
                if (more.empty()) {
                    awaitBytes();
                }
            }
        }
    }
    return ExtractIdentity(text, kMaxIdentityLength);
}

// A failing status call gives 0, just like an empty queue; only lastStatus_ tells them apart.
std::uint32_t NXLInterface::ReceivedCount() {
    std::uint32_t received = 0, transmit = 0, events = 0;
    lastStatus_ = driver_.GetStatus(handle_, &received, &transmit, &events);
    return lastStatus_ == DRV_OK ? received : 0;
}

// Takes at most kReadChunk bytes: with 3000 waiting it asks for 1024 and leaves the rest for later
// calls.
std::string NXLInterface::ReadChunk(std::uint32_t count) {
    count = std::min(count, kReadChunk);
    if (count == 0) {
        return {};
    }
    char buffer[kReadChunk];
    // Starts at 0 so that a read that reports nothing gives an empty string.
    std::uint32_t got = 0;
    driver_.Read(handle_, buffer, count, &got);
    return std::string(buffer, std::min(got, count));
}

bool NXLInterface::Close() {
    hOpenCancel.Reset();
    if (!opened_) {
        return true;
    }
    // Read once, because another thread may change the setting: the command stored and the wait
    // below must follow the same value.
    const bool telemetryOff = telemetryOffAtClose_;
    {
        // The last command: from here on SendCommand refuses, so none can replace it.
        std::lock_guard lock(linkLock_);
        if (telemetryOff) {
            StoreCommand("02 0");
        } else {
            pendingSerial_ = kNoSerial;
            hCommandPending.Reset();
        }
        accepting_ = false;
    }
    // A device that is gone (cable pulled) cannot prompt; the window's polling tick closes
    // on the UI thread, which would stand still for the whole wait at every pull.
    if (telemetryOff && CheckConnection()) {
        hPromptSeen.Wait(timing_.closePromptWaitMs);
    }
    StopThread(readThread_, hReadStop_);
    StopThread(writeThread_, hWriteStop_);
    {
        std::lock_guard lock(valuesLock_);
        identity_.clear();
    }
    description_.clear();
    // Only after both threads are joined, or they could raise a signal again behind the reset.
    ResetSignals();
    // The link counts as closed even if the driver reports a failure: this call then returns
    // false, and a second Close finds nothing open and returns true.
    lastStatus_ = driver_.Close(handle_);
    handle_ = 0;
    opened_ = false;
    sessionActive_ = false;
    return lastStatus_ == DRV_OK;
}

bool NXLInterface::StartReadThread() {
    return StartThread(readThread_, hReadStop_, &NXLInterface::ReadThread);
}

bool NXLInterface::StartWriteThread() {
    return StartThread(writeThread_, hWriteStop_, &NXLInterface::WriteThread);
}

// Refuses while an earlier thread has not been joined. The stop event is made new for each start
// and before the thread, which may wait on it at once; if the system cannot create a thread, the
// event is dropped again.
bool NXLInterface::StartThread(std::thread& thread, std::unique_ptr<Event>& stop,
                               void (NXLInterface::*routine)()) {
    if (thread.joinable()) {
        return false;
    }
    stop = std::make_unique<Event>(signalGroup);
    try {
        thread = std::thread(routine, this);
    } catch (const std::system_error&) {
        stop.reset();
        return false;
    }
    return true;
}

// Also fine for a thread that never started: there is nothing to join and the stop event may be
// null.
void NXLInterface::StopThread(std::thread& thread, std::unique_ptr<Event>& stop) {
    if (thread.joinable()) {
        stop->Set();
        thread.join();
    }
    stop.reset();
}

void NXLInterface::CancelOpen() {
    hOpenCancel.Set();
}

void NXLInterface::StartSession() {
    driver_.Purge(handle_, kPurgeBoth);
    sessionActive_ = true;
}

// Leaves lastStatus_ alone, unlike ReceivedCount, which makes the same driver call.
bool NXLInterface::CheckConnection() {
    std::uint32_t received = 0, transmit = 0, events = 0;
    return driver_.GetStatus(handle_, &received, &transmit, &events) == DRV_OK;
}

// Covers the hand-shake, reply and error signals. The other report signals, such as hLimits, keep
// their state across a Close.
void NXLInterface::ResetSignals() {
    hWakeSent.Reset();
    hCommandPending.Reset();
    hPromptSeen.Reset();
    hReplyQueued.Reset();
    ClearError();
}

void NXLInterface::ClearError() {
    errorCode_ = 0;
    {
        std::lock_guard lock(valuesLock_);
        errorText_.clear();
    }
    hErrorReply.Reset();
}

// Does nothing while logging is off, so the file name and SetLogDevice(true) must come first. A
// name set later does not move a log that exists.
void NXLInterface::CreateExchangeLog() {
    // The threads may be writing through the existing log: it is never replaced.
    if (!logDevice_ || exchangeLog_) {
        return;
    }
    exchangeLogOwner_ = std::make_unique<Log>(logFileName_);
    // Published only once the log is fully built, so a thread sees either no log or a usable one.
    exchangeLog_ = exchangeLogOwner_.get();
}

void NXLInterface::SetLogFileName(const std::string& path) {
    logFileName_ = path;
}

std::string NXLInterface::GetLogFileName() const {
    return logFileName_;
}

void NXLInterface::WriteExchangeEntry(const std::string& message) {
    Log* log = exchangeLog_;
    if (logDevice_ && log) {
        log->WriteEntry(TimeStampNow(env_.TimeSeparator()), message);
    }
}

std::string NXLInterface::GetIdentity() const {
    std::lock_guard lock(valuesLock_);
    return identity_;
}

// Use this when several values must belong together: two single getters lock separately, and a
// report may arrive between them.
DeviceValues NXLInterface::GetValues() const {
    std::lock_guard lock(valuesLock_);
    return values_;
}

// Changes the stored copy only and sends nothing. Both fields change under one lock, so no reader
// gets the new mode with the old state.
void NXLInterface::SetModeAndState(std::int32_t mode, bool state) {
    std::lock_guard lock(valuesLock_);
    values_.mode = mode;
    values_.modeState = state;
}

void NXLInterface::SetStatusWord(std::uint16_t word) {
    std::lock_guard lock(valuesLock_);
    values_.statusWord = word;
}

void NXLInterface::SetMasterMode(bool on) {
    std::lock_guard lock(valuesLock_);
    values_.masterMode = on;
}

TelemetryRecord NXLInterface::GetTelemetry() const {
    std::lock_guard lock(valuesLock_);
    return telemetry_;
}

std::string NXLInterface::GetErrorText() const {
    std::lock_guard lock(valuesLock_);
    return errorText_;
}

std::vector<ReceivedLine> NXLInterface::TakeReplies() {
    std::vector<ReceivedLine> lines;
    std::lock_guard lock(linkLock_);
    lines.swap(replies_);
    hReplyQueued.Reset();
    hProgramLineQueued.Reset();
    return lines;
}

void NXLInterface::SetReportCallback(std::function<void()> callback) {
    std::lock_guard lock(callbackLock_);
    reportCallback_ = std::move(callback);
}

// The callback runs with the lock held, so it must not call SetReportCallback, which would wait on
// itself. It must not call Close either, which would join the read thread it runs on.
void NXLInterface::NotifyReport() {
    std::lock_guard lock(callbackLock_);
    if (reportCallback_) {
        reportCallback_();
    }
}

void NXLInterface::SetWriteCallback(std::function<void(std::uint64_t)> callback) {
    std::lock_guard lock(writeCallbackLock_);
    writeCallback_ = std::move(callback);
}

// The same limits hold here for SetWriteCallback and Close. The separate lock keeps a running
// report callback from holding up the write thread.
void NXLInterface::NotifyWritten(std::uint64_t serial) {
    std::lock_guard lock(writeCallbackLock_);
    if (writeCallback_) {
        writeCallback_(serial);
    }
}

} // namespace qm
