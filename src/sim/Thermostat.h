// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The virtual thermostat: a model of the instrument as it behaves on its serial line.
//
// The computer's bytes go in through receive(), the device's bytes come out through read().
// The model keeps its own time and runs only when told: advanceTo(t) lets the thermal model,
// the program, the telemetry and the periodic reports run up to device time t (milliseconds
// since power-up, as a Clock tells it). Output is held back by the answer latency and becomes
// readable once the model's time reaches it. It waits in a bounded transmit queue of whole
// frames (FrameQueue): a reader that falls behind loses whole telemetry lines first, then whole
// frames, and gets one transmit-overflow error reply per episode.
//
// Thread safety: every public operation takes the model's one mutex, so the link's threads
// (through SimDriver) and the application's fault switches may call it from any thread.

#include "Clock.h"
#include "DeviceTypes.h"
#include "FrameQueue.h"
#include "LineDiscipline.h"
#include "SerialDevice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::sim {

struct ThermostatOptions {
    std::string identity = "QM7350 FW 2.14 SN 004711";
    bool masterMode = false;
    bool localControl = false;
    Millis latency = 0; // answer latency, ms of device time
    bool noise = false; // stray bytes before every spontaneous frame
    double ambient = 22.0;
};

// A consistent picture of the device's state.
struct ThermostatSnapshot {
    StatusReport status;
    ProgramState program;
    Limits limits;
    bool telemetryOn = false;
    int telemetryPeriod = 0; // tenths of a second
};

class Thermostat : public SerialDevice {
public:
    static constexpr std::size_t kInputCapacity = LineDiscipline::kInputCapacity;
    static constexpr Millis kTypingTimeout = LineDiscipline::kTypingTimeout;
    static constexpr Millis kStatusInterval = 10000;      // the steady status report
    static constexpr Millis kPhysicsStep = 100;           // thermal model resolution
    static constexpr std::size_t kOutputCapacity = 65536; // the transmit queue, in bytes
    static constexpr std::size_t kOversizeFrameLength = 1100;
    static constexpr int kDefaultTelemetryPeriod = 10; // tenths of a second

    explicit Thermostat(ThermostatOptions options = {});
    Thermostat(const Thermostat&) = delete;
    Thermostat& operator=(const Thermostat&) = delete;

    // --- The serial line ---
    void advanceTo(Millis t) override;
    void receive(std::string_view bytes) override; // at the model's current time
    std::size_t available() const override;        // bytes readable now
    std::size_t read(char* buffer, std::size_t size) override;
    void discardReadyOutput() override;
    Millis now() const override;
    // The earliest device time at which something happens without input: a report, a
    // telemetry line, a program step, a typing time-out, or delayed output becoming readable.
    Millis nextEventTime() const override;
    void setOutputListener(std::function<void()> listener) override;

    // --- Front panel ---
    void setLocalControl(bool local);
    void setMasterMode(bool master);
    // Limits changed on the panel: announced with a '#' report. False (nothing changed) when
    // outside the device's range or low > high.
    bool setPanelLimits(int low, int high);

    // --- Faults ---
    void setAdcFault(bool on);
    void setDcDcFault(bool on);
    void setHeatsinkOverheat(bool on);
    void setSilent(bool silent); // neither echo nor prompt nor any frame
    void setLatency(Millis latency);
    void setNoise(bool on);
    void injectErrorReply(std::uint8_t mask); // answers the next command with this error
    // The next command with exactly this text keeps the device busy for `busy` ms of device time
    // before it answers; whatever it sends meanwhile (prompts included) comes after the reply.
    void delayReplyTo(const std::string& command, Millis busy);
    void sendErrorReply(std::uint8_t mask); // sends an error reply now, unasked
    void injectOversizeFrame();             // one frame longer than the link can hold

    // --- Inspection ---
    ThermostatSnapshot snapshot() const;
    ProgramLine programLine(int program, int line) const;

private:
    using Args = std::vector<std::string>;
    struct CommandHandler;
    static const CommandHandler kHandlers[];

    // Line discipline (Thermostat.cpp)
    void onByte(char c);
    void onEndOfCommand(const std::string& command, bool overflow);
    // Commands (ThermostatCommands.cpp); each returns the reply frame.
    std::string execute(const std::string& text);
    std::string telemetrySwitch(const Args& args);
    std::string identity(const Args& args);
    std::string programLineCommand(const Args& args);
    std::string regulation(const Args& args);
    std::string programSelect(const Args& args);
    std::string setPointCommand(const Args& args);
    std::string limitsCommand(const Args& args);
    // Regulation and programs (ThermostatRun.cpp)
    void runUntil(Millis t);
    Millis nextModelEvent() const;
    void runDueEvents();
    void pinOverheatedHeatsink();
    void start();
    void enterLine(int line);
    void finishLine();
    bool lineExecutable(const ProgramLine& line) const;
    double target() const;
    StatusReport statusReport() const;
    ProgramState programState() const;
    // Output (ThermostatOutput.cpp)
    void send(std::string bytes, PieceKind kind = PieceKind::Other, Millis busy = 0);
    void sendReply(const std::string& frame, Millis busy);
    void sendSpontaneous(const std::string& frame, PieceKind kind = PieceKind::Other);
    void sendStatus();
    void announceChanges();

    struct StateKey {
        int mode = 0;
        bool running = false;
        int setPointTenths = 0;
        std::uint16_t statusWord = 0;
        bool operator==(const StateKey&) const = default;
    };
    StateKey stateKey() const;

    mutable std::mutex mutex_;
    const ThermostatOptions options_;
    Millis now_ = 0;

    LineDiscipline discipline_;
    std::optional<std::uint8_t> injectedError_;
    std::optional<std::pair<std::string, Millis>> slowReply_; // command text, busy time

    // Output, in order, each piece readable from its due time on
    FrameQueue output_;
    std::function<void()> outputListener_;

    // Regulation
    int mode_ = 0;
    bool running_ = false;
    int setPointTenths_ = 250;
    Limits limits_;
    Temperatures temperatures_;

    // Programs
    std::array<std::array<ProgramLine, kLineCount>, kProgramCount> programs_{};
    int program_ = 0;
    int line_ = 0;
    int lineCounter_ = 0;
    Millis lineEnd_ = 0;
    bool programLineError_ = false;
    bool lineChanged_ = false;

    // Reports
    bool telemetryOn_ = false;
    int telemetryPeriod_ = kDefaultTelemetryPeriod;
    Millis nextTelemetry_ = 0;
    Millis nextStatus_ = kStatusInterval;
    StateKey announced_;

    // Panel and faults
    bool computerControl_;
    bool masterMode_;
    bool adcFault_ = false;
    bool dcdcFault_ = false;
    bool heatsinkOverheat_ = false;
    bool silent_ = false;
    Millis latency_;
    bool noise_;
    std::minstd_rand noiseSource_{7350};
};

} // namespace qm::sim
