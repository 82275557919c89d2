// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// NXLInterface: the program's one connection to the thermostat.
//
// Threads:
//  - the owner's worker thread: Open, Close, StartSession and CheckConnection, one at a time,
//    never two at once. Open may block for the identity window; CancelOpen cuts it short.
//  - the owner's thread: every other operation and accessor; it takes the received lines
//    with TakeReplies, waits on and resets the report signals, and reads the device values.
//    SendCommand, WithdrawCommand, CancelOpen and the device-value getters (GetIdentity too)
//    are safe from any thread; the destructor closes the link, so it runs where Close may.
//  - read thread (NXLRead.cpp): sleeps until the driver sets hDataArrived (or, with a driver
//    that cannot, polls it), frames replies, decodes reports into the device values, tags and
//    queues lines, sets the report signals and hPromptSeen, then calls the report callback.
//  - write thread (NXLWrite.cpp): sleeps until a command, a prompt or its stop comes; wake-up
//    byte, waits for the prompt, writes `command_`, then calls the write callback.
//  Close joins both threads before it touches the handle.
//
// Locks:
//  - linkLock_ guards replies_, command_ and the command serials (SendCommand writes them, the
//    write thread copies the command before writing, so a command is never rewritten while it
//    is on the wire), and accepting_: Open sets it once the handle and the threads are there,
//    Close clears it before it stops them, so SendCommand reads handle_ only under the lock
//    while it is valid. No public operation is called with it held, so Close can never wait
//    on itself.
//  - valuesLock_ guards values_, the telemetry record, the error text and the identity: every
//    copy handed out comes from whole reports.
//  - opened_, sessionActive_, telemetryStream and statusRequest_ are atomic flags;
//    telemetryStream is written by the owner, SendCommand and the read thread.
//  - callbackLock_ guards the report callback and writeCallbackLock_ the write callback; each is
//    called with its lock held, so setting it to nullptr returns only when no call of it runs.
//  - The exchange log is created once and lives as long as the link; the threads reach it
//    through an atomic pointer. Log serialises its own lines.
//  - The environment's LoadStr is called on the read thread (error texts): it must be safe
//    to call from any thread.

#include "CommandRules.h"
#include "DeviceValues.h"
#include "Driver.h"
#include "Event.h"
#include "FrameReader.h"
#include "LinkEnvironment.h"
#include "Protocol.h"
#include "ReceivedLine.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qm {

class Log;
struct LinkInternals; // tests' view of the hand-shake signals

struct PortSettings {
    std::int32_t baudIndex = 10;  // index into 300 .. 921600; any other index means 115200
    std::int32_t dataBits = 1;    // word length minus 7
    std::int32_t stopBits = 0;    // 1 = two stop bits, else one
    std::int32_t parity = 0;      // driver parity code
    std::int32_t flowControl = 0; // 0 none, 1 RTS/CTS, 2 DTR/DSR, 3 XON/XOFF
    std::uint8_t xonChar = 0x11;
    std::uint8_t xoffChar = 0x13;
    std::uint8_t eventChar = 0;
    std::uint8_t errorChar = 0;
    std::int32_t eventCharEnabled = 0;
    std::int32_t errorCharEnabled = 0;
    std::int32_t rts = 1;
    std::int32_t dtr = 1;
    std::int32_t readTimeout = 300;
    std::int32_t writeTimeout = 300;
    std::int32_t eventMask = DRV_EVENT_RXCHAR; // the driver tells the read thread of bytes
};

// Time constants of the link; tests shorten them.
struct LinkTiming {
    int identityWindowMs = 10000; // QueryIdentity gives up when a wait reaches this long
    int closePromptWaitMs = 1000; // Close waits this long for the prompt of "02 0" of a
                                  // device still connected
    int pollMs = 10;              // retry pace after a failing driver call; the read pace of a
                                  // driver that does not tell of received bytes
};

class NXLInterface {
public:
    static constexpr std::size_t kMaxCommandLength = qm::kMaxCommandLength;
    static constexpr std::size_t kMaxIdentityLength = 31;
    static constexpr std::size_t kMaxLogFileNameLength = 259;
    static constexpr std::size_t kMaxFrameLength = FrameReader::kMaxFrameLength;
    static constexpr std::uint32_t kNoTimeOrigin = 99999999;

    // The driver and the environment must outlive the link.
    NXLInterface(Driver& driver, const LinkEnvironment& environment);
    ~NXLInterface(); // closes the link first when it is still open
    NXLInterface(const NXLInterface&) = delete;
    NXLInterface& operator=(const NXLInterface&) = delete;

    // Before Open: the threads read the timing without a lock.
    void SetTiming(const LinkTiming& timing) { timing_ = timing; }
    // Whether Close switches the device's telemetry off ("02 0") before it closes; on unless
    // turned off. A client that leaves the device as it found it (a one-shot command) turns it
    // off; Close then writes nothing and drops a command that has not gone out.
    void SetTelemetryOffAtClose(bool on) { telemetryOffAtClose_ = on; }

    // Session (the worker thread)
    bool Open();
    bool Close();
    void StartSession();
    bool CheckConnection();
    // Any thread: the Open that runs, or the next one to start, gives up at once, closes the
    // device and fails with DRV_CANCELLED. Open and Close clear the request when they return,
    // so a request that came too late for its Open cannot cancel a later one.
    void CancelOpen();
    bool IsSessionActive() const { return sessionActive_; }
    // The worker thread, while open: the system name of the device's port (empty when the
    // driver has none).
    std::string GetPortName() const;
    bool IsOpened() const { return opened_; }
    DriverStatus GetLastStatus() const { return lastStatus_; }

    // Commands. TakeCommand refuses (nothing sent) what CheckCommandText refuses - a text
    // longer than kMaxCommandLength or with a control byte - and any command while the link is
    // not open, and says why. A command taken replaces one that has not gone out yet; Close
    // drops one still waiting, so none goes out after a reopen. A command taken gets the next
    // serial (the first is 1), stored in *serial when given.
    CommandRefusal TakeCommand(std::string_view command, std::uint64_t* serial = nullptr);
    // TakeCommand of a zero-terminated text; true when taken.
    bool SendCommand(const char* text, int count = 1, std::uint64_t* serial = nullptr);
    // True when the command with this serial had not gone out: it never will, and a prompt
    // that comes later writes nothing. False when it is on the wire or written, or a newer
    // command replaced it.
    bool WithdrawCommand(std::uint64_t serial);
    // Called on the write thread once per command, right after its text and CR went out.
    // Keep it short: it should only post a call to the owner's thread.
    void SetWriteCallback(std::function<void(std::uint64_t serial)> callback);
    bool ReadProgramLine(int progNum, int lineNum);
    bool WriteProgramLine(int progNum, int lineNum, double setPoint, int time, int nextLine,
                          int mode);
    bool ParseTelemetry(const std::string& line);

    // Received lines, ';' removed, in arrival order, each with the kind the read thread gave
    // it and the serial of the last command written before it was framed. Moves every queued line
    // out and resets hReplyQueued and hProgramLineQueued in the same step, so a line queued later
    // always raises them again.
    std::vector<ReceivedLine> TakeReplies();

    // Called on the read thread after each received frame, once its values are stored and its
    // signals set, and when the driver's reads start failing (GetLastStatus tells how). Keep it
    // short: it should only post a call to the owner's thread.
    void SetReportCallback(std::function<void()> callback);

    void ClearError();

    // Exchange log
    void CreateExchangeLog();
    void SetLogFileName(const std::string& path);
    std::string GetLogFileName() const;
    void SetLogDevice(bool on) { logDevice_ = on; }
    bool GetLogDevice() const { return logDevice_; }
    Log* GetExchangeLog() const { return exchangeLog_; }
    // Writes "<time stamp><TAB>message" to the exchange log when logging is on and a log
    // exists.
    void WriteExchangeEntry(const std::string& message);

    // Device values: one consistent copy, or one value at a time.
    DeviceValues GetValues() const;
    std::string GetIdentity() const;
    std::int32_t GetMode() const { return Value(&DeviceValues::mode); }
    bool GetModeState() const { return Value(&DeviceValues::modeState); }
    void SetModeAndState(std::int32_t mode, bool state);
    double GetSetPoint() const { return Value(&DeviceValues::setPoint); }
    double GetTMain() const { return Value(&DeviceValues::tMain); }
    double GetTHeatsink() const { return Value(&DeviceValues::tHeatsink); }
    double GetTAmbient() const { return Value(&DeviceValues::tAmbient); }
    std::string GetSetPointText() const { return Value(&DeviceValues::setPointText); }
    std::string GetTMainText() const { return Value(&DeviceValues::tMainText); }
    std::string GetTHeatsinkText() const { return Value(&DeviceValues::tHeatsinkText); }
    std::string GetTAmbientText() const { return Value(&DeviceValues::tAmbientText); }
    std::uint16_t GetStatusWord() const { return Value(&DeviceValues::statusWord); }
    void SetStatusWord(std::uint16_t word);
    bool IsLocalControl() const { return GetValues().IsLocalControl(); }
    bool GetMasterMode() const { return Value(&DeviceValues::masterMode); }
    void SetMasterMode(bool on);
    std::int32_t GetProgNum() const { return Value(&DeviceValues::progNum); }
    std::int32_t GetLineNum() const { return Value(&DeviceValues::lineNum); }
    double GetLineSetPoint() const { return Value(&DeviceValues::lineSetPoint); }
    std::int32_t GetLineTime() const { return Value(&DeviceValues::lineTime); }
    std::int32_t GetLineNext() const { return Value(&DeviceValues::lineNext); }
    std::int32_t GetLineCount() const { return Value(&DeviceValues::lineCount); }
    std::uint8_t GetTelemetryPeriod() const { return Value(&DeviceValues::telemetryPeriod); }
    float GetMinLimit() const { return Value(&DeviceValues::minLimit); }
    float GetMaxLimit() const { return Value(&DeviceValues::maxLimit); }
    std::uint32_t GetTimeOrigin() const { return timeOrigin_; }
    TelemetryRecord GetTelemetry() const;
    std::uint8_t GetErrorCode() const { return errorCode_; }
    std::string GetErrorText() const;

    // Read by the UI's telemetry box and by the read thread's framing.
    std::atomic<bool> telemetryStream{false};

    // Report signals (manual-reset): set by the read thread, waited on and reset by the UI.
    EventGroup signalGroup;
    Event hErrorReply{signalGroup};
    Event hStatusRemote{signalGroup};
    Event hStatusLocal{signalGroup};
    Event hProgramState{signalGroup};
    Event hLimits{signalGroup};
    Event hRegulationReply{signalGroup};
    Event hProgramLineReply{signalGroup};
    Event hTelemetryOff{signalGroup};
    Event hTelemetryOn{signalGroup};
    Event hReplyQueued{signalGroup};
    Event hProgramLineQueued{signalGroup};

private:
    friend struct LinkInternals;

    template <class T> T Value(T DeviceValues::*field) const {
        std::lock_guard lock(valuesLock_);
        return values_.*field;
    }

    bool OpenUncancelled(); // Open without clearing a cancel request
    std::string QueryIdentity();
    bool OpenCancelled() const { return hOpenCancel.IsSet(); }
    bool ApplyPortSettings(DriverHandle handle, const PortSettings& settings);
    bool StartReadThread();
    bool StartWriteThread();
    void ResetSignals();
    void QueueReply(ReceivedLine line);
    void DecodeError(const std::string& frame);
    void NotifyReport();
    void NotifyWritten(std::uint64_t serial);

    void ReadThread();
    void WriteThread();
    void StopThread(std::thread& thread, std::unique_ptr<Event>& stop);
    bool StartThread(std::thread& thread, std::unique_ptr<Event>& stop,
                     void (NXLInterface::*routine)());

    // Driver reads shared by QueryIdentity and the read thread; both record lastStatus_.
    std::uint32_t ReceivedCount();
    std::string ReadChunk(std::uint32_t count);

    // NXLRead.cpp
    void OnFrame(const Frame& frame);
    bool ApplyReports(const Frame& frame);
    void ApplyStatusReport(const StatusReport& report);
    void ApplyProgramState(const ProgramState& state);
    void ApplyLimits(const Limits& limits);
    bool ReadBurst(FrameReader& reader);
    void CheckPrompt(std::string_view chunk);

    // NXLWrite.cpp
    std::uint64_t StoreCommand(std::string_view command); // linkLock_ held; gives the serial
    bool WriteBytes(std::string_view bytes);
    bool SendWakeUp();
    bool WriteCommandText();

    Driver& driver_;
    const LinkEnvironment& env_;
    LinkTiming timing_;

    std::string description_;
    std::string logFileName_;
    std::atomic<bool> logDevice_{false};
    std::unique_ptr<Log> exchangeLogOwner_;
    std::atomic<Log*> exchangeLog_{nullptr};
    PortSettings portSettings_;
    DriverHandle handle_ = 0;
    std::atomic<DriverStatus> lastStatus_{DRV_OK};

    std::atomic<bool> telemetryOffAtClose_{true};
    bool bytesNotified_ = false; // the driver sets hDataArrived; written by Open before the
                                 // threads start
    std::atomic<bool> opened_{false};
    std::atomic<bool> sessionActive_{false};
    std::atomic<bool> statusRequest_{false};
    unsigned droppedStatusReports_ = 0; // the read thread's

    std::atomic<std::uint32_t> timeOrigin_{kNoTimeOrigin};
    std::atomic<std::uint8_t> errorCode_{0};

    mutable std::mutex valuesLock_;
    DeviceValues values_;       // valuesLock_
    TelemetryRecord telemetry_; // valuesLock_
    std::string errorText_;     // valuesLock_
    std::string identity_;      // valuesLock_

    std::mutex callbackLock_;
    std::function<void()> reportCallback_; // callbackLock_
    std::mutex writeCallbackLock_;
    std::function<void(std::uint64_t)> writeCallback_; // writeCallbackLock_

    // Signals of the hand-shake between SendCommand and the two threads.
    Event hCommandPending{signalGroup};
    Event hWakeSent{signalGroup};
    Event hPromptSeen{signalGroup};
    Event hOpenCancel{signalGroup};  // set by CancelOpen, reset when Open or Close returns
    Event hDataArrived{signalGroup}; // set by the driver when received bytes wait

    std::mutex linkLock_;
    std::vector<ReceivedLine> replies_;        // linkLock_
    char command_[kMaxCommandLength + 1] = {}; // linkLock_
    bool accepting_ = false;                   // linkLock_
    // Every stored command gets the next serial. command_ waits to be written while
    // pendingSerial_ names it; a wake-up records the serial it was sent for, and the write
    // thread names the command it is writing outside the lock.
    static constexpr std::uint64_t kNoSerial = 0;
    std::uint64_t commandSerial_ = 0;         // linkLock_
    std::uint64_t pendingSerial_ = kNoSerial; // linkLock_
    std::uint64_t wokenSerial_ = kNoSerial;   // linkLock_
    std::uint64_t writingSerial_ = kNoSerial; // linkLock_
    std::uint64_t loggedSerial_ = kNoSerial;  // the write thread's own
    // The last command whose text went to the driver, marked before the write: a quick device
    // answers before the write returns, and its reply must not look older than the command.
    // Written by the write thread, read by the read thread when it frames a line.
    std::atomic<std::uint64_t> writtenSerial_{kNoSerial};

    std::thread readThread_;
    std::thread writeThread_;
    std::unique_ptr<Event> hReadStop_;
    std::unique_ptr<Event> hWriteStop_;
};

} // namespace qm
