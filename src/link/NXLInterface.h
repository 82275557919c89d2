#pragma once
// NXLInterface: the program's one connection to the thermostat.
//
// Threads:
//  - UI thread: every operation and accessor, draining Replies under LinkLock, waiting on and
//    resetting the report signals.
//  - read thread (NXLRead.cpp): polls the driver, frames replies, decodes reports into the
//    device values, queues lines in Replies, sets the report signals and hPromptSeen.
//  - write thread (NXLWrite.cpp): wake-up byte, waits for the prompt, writes `command`.
//  Close joins both threads before it touches the handle; Open and Close run on one thread.
//
// Locks:
//  - LinkLock guards Replies and `command` (SendCommand writes it, the write thread copies it
//    before writing, so a command is never rewritten while it is on the wire).
//  - valuesLock_ guards the text values (report texts, error text). Numeric device values are
//    atomics. Values of two successive reports may still be seen mixed; each value is whole.
//  - telemetryStream is an atomic flag that the UI, SendCommand and the read thread all write.
//  - The exchange log is created once and lives as long as the link; the threads reach it
//    through an atomic pointer. Log serialises its own lines.
//  - The environment's LoadStr is called on the read thread (error texts): it must be safe
//    to call from any thread.

#include "Driver.h"
#include "Event.h"
#include "FrameReader.h"
#include "LinkEnvironment.h"
#include "Protocol.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace qm {

class Log;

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
    std::int32_t eventMask = 0;
};

// Time constants of the link; tests shorten them.
struct LinkTiming {
    int identityWindowSeconds = 9; // QueryIdentity gives up after more than this many whole seconds
    int closePromptWaitMs = 1000;  // Close waits this long for the prompt of "02 0"
    int pollMs = 10;               // the threads' poll and hand-shake waits
};

class NXLInterface {
public:
    static constexpr std::size_t kMaxCommandLength = 31;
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

    // Session
    bool Open();
    bool Close();
    const char* QueryIdentity();
    bool ApplyPortSettings(DriverHandle handle, const PortSettings& settings);
    bool StartReadThread();
    bool StartWriteThread();
    void StartSession();
    bool IsSessionActive() const { return sessionActive_; }
    bool IsOpened() const { return opened_; }
    bool CheckConnection();
    DriverStatus GetLastStatus() const { return lastStatus_; }

    // Commands. SendCommand refuses (false, nothing sent) a text longer than kMaxCommandLength.
    bool SendCommand(const char* text, int count = 1);
    bool ReadProgramLine(int progNum, int lineNum);
    bool WriteProgramLine(int progNum, int lineNum, double setPoint, int time, int nextLine,
                          int mode);
    bool ParseTelemetry(const std::string& line);

    // Read thread only
    void QueueReply(const std::string& text);
    void DecodeError(const std::string& frame);

    void ResetSignals();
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

    // Device values
    const char* GetIdentity() const { return identity_; }
    std::int32_t GetMode() const { return mode_; }
    bool GetModeState() const { return modeState_; }
    void SetModeAndState(std::int32_t mode, bool state);
    double GetSetPoint() const { return setPoint_; }
    void SetSetPoint(double v) { setPoint_ = v; }
    double GetTMain() const { return tMain_; }
    void SetTMain(double v) { tMain_ = v; }
    double GetTHeatsink() const { return tHeatsink_; }
    void SetTHeatsink(double v) { tHeatsink_ = v; }
    double GetTAmbient() const { return tAmbient_; }
    void SetTAmbient(double v) { tAmbient_ = v; }
    std::string GetSetPointText() const;
    std::string GetTMainText() const;
    std::string GetTHeatsinkText() const;
    std::string GetTAmbientText() const;
    std::uint16_t GetStatusWord() const { return statusWord_; }
    void SetStatusWord(std::uint16_t v) { statusWord_ = v; }
    bool IsLocalControl() const { return (statusWord_ & 0x40) == 0; }
    bool GetMasterMode() const { return masterMode_; }
    void SetMasterMode(bool v) { masterMode_ = v; }
    std::int32_t GetProgNum() const { return progNum_; }
    void SetProgNum(std::int32_t v) { progNum_ = v; }
    std::int32_t GetLineNum() const { return lineNum_; }
    void SetLineNum(std::int32_t v) { lineNum_ = v; }
    double GetLineSetPoint() const { return lineSetPoint_; }
    void SetLineSetPoint(double v) { lineSetPoint_ = v; }
    std::int32_t GetLineTime() const { return lineTime_; }
    void SetLineTime(std::int32_t v) { lineTime_ = v; }
    std::int32_t GetLineNext() const { return lineNext_; }
    void SetLineNext(std::int32_t v) { lineNext_ = v; }
    std::int32_t GetLineCount() const { return lineCount_; }
    void SetLineCount(std::int32_t v) { lineCount_ = v; }
    std::uint8_t GetTelemetryPeriod() const { return telemetryPeriod_; }
    void SetTelemetryPeriod(std::uint8_t v) { telemetryPeriod_ = v; }
    float GetMinLimit() const { return minLimit_; }
    void SetMinLimit(float v) { minLimit_ = v; }
    float GetMaxLimit() const { return maxLimit_; }
    void SetMaxLimit(float v) { maxLimit_ = v; }
    std::uint32_t GetTimeOrigin() const { return timeOrigin_; }
    TelemetryRecord GetTelemetry() const;
    std::uint8_t GetErrorCode() const { return errorCode_; }
    std::string GetErrorText() const;

    // Read by the UI's telemetry box and by the read thread's framing.
    std::atomic<bool> telemetryStream{false};

    // Received lines, ';' removed, in arrival order. Guarded by LinkLock.
    std::deque<std::string> Replies;
    std::mutex LinkLock;

    // Signals (manual-reset). hReadStop/hWriteStop are private.
    EventGroup signalGroup;
    Event hCommandPending{signalGroup};
    Event hWakeSent{signalGroup};
    Event hPromptSeen{signalGroup};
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
    void ApplyStatusReport(const StatusReport& report);
    void ApplyProgramState(const ProgramState& state);
    void ApplyLimits(const Limits& limits);
    void CheckPrompt(std::string_view chunk);

    // NXLWrite.cpp
    bool WriteBytes(std::string_view bytes);
    bool SendWakeUp();
    bool WriteCommandText();

    Driver& driver_;
    const LinkEnvironment& env_;
    LinkTiming timing_;

    std::string description_;
    char identity_[kMaxIdentityLength + 1] = {};
    std::string logFileName_;
    std::atomic<bool> logDevice_{false};
    std::unique_ptr<Log> exchangeLogOwner_;
    std::atomic<Log*> exchangeLog_{nullptr};
    PortSettings portSettings_;
    DriverHandle handle_ = 0;
    std::atomic<DriverStatus> lastStatus_{DRV_OK};

    bool opened_ = false;
    bool sessionActive_ = false;
    std::atomic<bool> statusRequest_{false};

    std::atomic<std::uint16_t> statusWord_{0};
    std::atomic<std::int32_t> mode_{0};
    std::atomic<bool> modeState_{false};
    std::atomic<double> setPoint_{0.0};
    std::atomic<double> tMain_{0.0};
    std::atomic<double> tHeatsink_{0.0};
    std::atomic<double> tAmbient_{0.0};
    std::atomic<bool> masterMode_{false};
    std::atomic<std::int32_t> progNum_{0};
    std::atomic<std::int32_t> lineNum_{0};
    std::atomic<double> lineSetPoint_{0.0};
    std::atomic<std::int32_t> lineTime_{0};
    std::atomic<std::int32_t> lineNext_{0};
    std::atomic<std::int32_t> lineCount_{0};
    std::atomic<std::uint8_t> telemetryPeriod_{0};
    std::atomic<float> minLimit_{-90.0f};
    std::atomic<float> maxLimit_{90.0f};
    std::atomic<std::uint32_t> timeOrigin_{kNoTimeOrigin};
    std::atomic<std::uint8_t> errorCode_{0};

    mutable std::mutex valuesLock_;
    std::string LockedCopy(const std::string& text) const; // a text guarded by valuesLock_
    TelemetryRecord telemetry_;                            // valuesLock_
    std::string errorText_;                                // valuesLock_
    std::string setPointText_;                             // valuesLock_
    std::string tMainText_;                                // valuesLock_
    std::string tHeatsinkText_;                            // valuesLock_
    std::string tAmbientText_;                             // valuesLock_

    // LinkLock
    char command_[kMaxCommandLength + 1] = {};

    std::thread readThread_;
    std::thread writeThread_;
    std::unique_ptr<Event> hReadStop_;
    std::unique_ptr<Event> hWriteStop_;
};

} // namespace qm
