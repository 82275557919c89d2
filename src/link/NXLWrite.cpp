// SPDX-License-Identifier: GPL-3.0-or-later
// The command side: SendCommand and the write thread.
//
// The device sleeps between commands. A command goes out in three steps shared with the read
// thread: the write thread sends CR as a wake-up (hWakeSent), the read thread sees the prompt
// '>' (hPromptSeen), then the write thread sends the command text and CR.

#include "NXLInterface.h"

#include "Protocol.h"

#include <cstring>
#include <optional>
#include <utility>

namespace qm {

namespace {

constexpr char kTerminator = '\r';

} // namespace

bool NXLInterface::SendCommand(const char* text, int /*count*/, std::uint64_t* serial) {
    return TakeCommand(text ? text : "", serial) == CommandRefusal::None;
}

CommandRefusal NXLInterface::TakeCommand(std::string_view command, std::uint64_t* serial) {
    if (const CommandRefusal refusal = CheckCommandText(command); refusal != CommandRefusal::None) {
        return refusal;
    }
    std::lock_guard lock(linkLock_);
    // Taken now, a command would go out at the next Open, maybe long after it was meant.
    if (!accepting_) {
        return CommandRefusal::LinkClosed;
    }
    const std::uint64_t taken = StoreCommand(command);
    if (serial) {
        *serial = taken;
    }
    return CommandRefusal::None;
}

std::uint64_t NXLInterface::StoreCommand(std::string_view command) {
    std::memset(command_, 0, sizeof command_);
    std::memcpy(command_, command.data(), command.size());
    if (const std::optional<bool> on = TelemetrySwitch(command)) {
        telemetryStream = *on;
    }
    pendingSerial_ = ++commandSerial_;
    // Under the lock with the new text, so a wake-up either belongs to this command or
    // leaves it pending.
    driver_.Purge(handle_, DRV_PURGE_RX | DRV_PURGE_TX);
    hCommandPending.Set();
    return pendingSerial_;
}

// The pending mark goes with the command, so no wake-up is sent for it either.
bool NXLInterface::WithdrawCommand(std::uint64_t serial) {
    std::lock_guard lock(linkLock_);
    if (serial == kNoSerial || serial != pendingSerial_ || serial == writingSerial_) {
        return false;
    }
    pendingSerial_ = kNoSerial;
    hCommandPending.Reset();
    return true;
}

bool NXLInterface::ReadProgramLine(int progNum, int lineNum) {
    return SendCommand(ReadProgramLineCommand(progNum, lineNum).c_str());
}

bool NXLInterface::WriteProgramLine(int progNum, int lineNum, double setPoint, int time,
                                    int nextLine, int mode) {
    return SendCommand(
        WriteProgramLineCommand(progNum, lineNum, setPoint, time, nextLine, mode).c_str());
}

void NXLInterface::WriteThread() {
    const Event& stop = *hWriteStop_;
    for (;;) {
        WaitAny({&stop, &hCommandPending, &hPromptSeen}, kWaitForever);
        bool written = true;
        if (hCommandPending.IsSet() && !stop.IsSet()) {
            written = SendWakeUp();
        }
        // A command whose prompt has come still goes out when stopping: Close sends "02 0".
        if (hPromptSeen.IsSet()) {
            written = WriteCommandText() && written;
        }
        if (stop.IsSet()) {
            return;
        }
        // A failing driver is retried at the poll pace, not in a tight loop.
        if (!written) {
            stop.Wait(timing_.pollMs);
        }
    }
}

bool NXLInterface::WriteBytes(std::string_view bytes) {
    std::uint32_t written = 0;
    return driver_.Write(handle_, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                         &written) == DRV_OK;
}

// Each wake-up belongs to the newest command: it records that command's serial and takes the
// pending mark before the byte goes out, so a command that comes while the byte is on the wire
// (and whose purge may swallow the prompt) gets a wake-up of its own. A prompt still standing
// from an earlier wake-up is dropped.
// hWakeSent is raised before the byte goes out: a quick device answers at once, and a prompt
// read before the mark would be ignored and the command lost when this thread is descheduled.
bool NXLInterface::SendWakeUp() {
    {
        std::lock_guard lock(linkLock_);
        hCommandPending.Reset();
        if (pendingSerial_ == kNoSerial) {
            return true; // withdrawn
        }
        wokenSerial_ = pendingSerial_;
    }
    hPromptSeen.Reset();
    hWakeSent.Set();
    if (!WriteBytes(std::string_view(&kTerminator, 1))) {
        hWakeSent.Reset();
        hCommandPending.Set();
        return false;
    }
    return true;
}

// A prompt carries only the command its wake-up was sent for: when a newer command came since,
// that command waits for the prompt of its own wake-up, so it goes out once; a withdrawn one
// does not go out at all. A failed write keeps hPromptSeen set, so the command is written
// again on the next pass.
// Text and CR go out in one write: a cable pulled between the two would leave the text in the
// device's input, and the wake-up of the next Open would run it.
// The exchange log gets the command as it goes out, once: the read thread logs the reply as
// soon as it comes, and a quick device answers before this thread is back from the write, so a
// later entry would stand after its own reply.
bool NXLInterface::WriteCommandText() {
    std::string command;
    std::uint64_t serial = kNoSerial;
    {
        std::lock_guard lock(linkLock_);
        if (pendingSerial_ == kNoSerial || wokenSerial_ != pendingSerial_) {
            hPromptSeen.Reset();
            return true;
        }
        command = command_;
        serial = writingSerial_ = pendingSerial_;
    }
    if (std::exchange(loggedSerial_, serial) != serial) {
        WriteExchangeEntry(WriteSideLogMessage(command));
    }
    const std::uint64_t before = writtenSerial_.exchange(serial);
    const bool written = WriteBytes(command + kTerminator);
    if (written) {
        hPromptSeen.Reset();
    } else {
        writtenSerial_ = before;
    }
    {
        std::lock_guard lock(linkLock_);
        writingSerial_ = kNoSerial;
        if (written) {
            wokenSerial_ = kNoSerial; // a second prompt for this wake-up writes nothing
            if (pendingSerial_ == serial) {
                pendingSerial_ = kNoSerial;
            }
        }
    }
    if (!written) {
        return false;
    }
    NotifyWritten(serial);
    return true;
}

} // namespace qm
