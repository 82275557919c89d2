// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The device's side of a recorded exchange log, served again (qm7350-sim --replay): so a
// problem seen in the lab can be reproduced at a desk from the log alone.
//
// The hand-shake is the thermostat's own (LineDiscipline): a wake-up gets the prompt, typed
// characters their echo. Commands are taken in order: the n-th command received is answered
// with what the log has for its n-th command (ReplayScript), whether or not the texts agree; a
// command that differs is reported with both texts. The identity query "03", which the link
// sends while opening and does not log, is answered with the identity of the log's loss and
// recovery entries, or kReplayIdentity, unless it is the log's next command. A command after
// the log's last one is reported and gets no answer.
//
// The unasked frames' clock starts with the first command (other than such an identity query):
// each goes out at its recorded time after the first command, on the device's clock (which the
// server scales), but never before the command that it followed in the log has been answered,
// so the log's order holds when the computer is slower than it was.
//
// Thread safety: every public operation takes the device's one mutex, as the thermostat's do,
// so the in-process driver may call it from the link's threads. Reports are made under it.

#include "FrameQueue.h"
#include "LineDiscipline.h"
#include "ReplayScript.h"
#include "SerialDevice.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace qm::sim {

class ReplayDevice : public SerialDevice {
public:
    static constexpr const char* kReplayIdentity = "QM7350 REPLAY";
    // How far nextEventTime looks ahead when nothing is pending.
    static constexpr Millis kIdleHorizon = 60 * 60 * 1000;

    using Reporter = std::function<void(const std::string& message)>;

    ReplayDevice(ReplayScript script, Reporter report);
    ReplayDevice(const ReplayDevice&) = delete;
    ReplayDevice& operator=(const ReplayDevice&) = delete;

    void advanceTo(Millis t) override;
    void receive(std::string_view bytes) override;
    std::size_t available() const override;
    std::size_t read(char* buffer, std::size_t size) override;
    void discardReadyOutput() override;
    Millis nextEventTime() const override;
    void setOutputListener(std::function<void()> listener) override;
    Millis now() const override;

    // How many of the log's commands have been answered.
    std::size_t commandsTaken() const;

private:
    void onCommand(const std::string& command, bool overflow);
    void startClock();
    void takeStep(const std::string& command, bool overflow);
    void release(const std::vector<UnaskedFrame>& frames);
    void sendDue();
    void send(std::string bytes, PieceKind kind = PieceKind::Other);
    Millis dueTime(const UnaskedFrame& frame) const { return *origin_ + frame.at; }

    mutable std::mutex mutex_;
    const ReplayScript script_;
    const Reporter report_;
    Millis now_ = 0;
    LineDiscipline discipline_;
    FrameQueue output_;
    std::optional<Millis> origin_;      // device time of the first command
    std::size_t nextStep_ = 0;          // the log's next command
    std::deque<UnaskedFrame> released_; // unasked frames of answered commands, in log order
    bool endReported_ = false;
    std::function<void()> outputListener_;
};

} // namespace qm::sim
