// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Programs through the session's transfers: `program get N` reads the 11 lines, `program put
// N FILE` checks a program file by the device's rules, refuses it whole when a line is
// invalid, and otherwise writes its lines and reads them back. A terminal sees "line 4 of 11"
// on standard error. A transfer is bounded by its own waits (a line nobody answers stops it),
// not by --timeout.
//
// Ctrl+C or SIGTERM during a transfer lets the line in flight finish and sends no more; the
// command then tells what became of every line (a second signal ends it at once). A lost link
// or a silent device ends it the same way. The exit code is the cause's: 130, 4 (link lost,
// no answer), 5 (lines refused or not confirmed), 0 when every line is confirmed.

#include "DeviceCommand.h"
#include "ProgramFile.h"

#include <optional>
#include <vector>

namespace qm {

// Reads FILE ("-": standard input) into *text; false with the reason in *error. The name is
// opened by its bytes (NativePath).
bool ReadTextFile(const QString& file, QByteArray* text, QString* error);

// A command that runs a program transfer and may be stopped in the middle of one.
class TransferCommand : public DeviceCommand {
    Q_OBJECT
public:
    using DeviceCommand::DeviceCommand;
    void Interrupt() override;

protected:
    // Shows the progress and takes the transfer's results; the deadline gives way to the
    // transfer's own waits.
    void Follow(ThermostatSession& session, int program);
    virtual void OnTransfer(const TransferResult& result) = 0;
    bool Interrupted() const { return interrupted_; }
    ThermostatSession* Session() const { return session_; }

private:
    ThermostatSession* session_ = nullptr;
    bool interrupted_ = false;
};

class ProgramGetCommand : public TransferCommand {
    Q_OBJECT
public:
    ProgramGetCommand(const Context& context, int program);

protected:
    void Run(ThermostatSession& session) override;
    void OnTransfer(const TransferResult& result) override;

private:
    int program_;
};

// Checks against the limits in force once the start's requests have told them (else the
// device's range), writes, and reads back. Blank lines (RowBlank) are not written.
class ProgramPutCommand : public TransferCommand {
    Q_OBJECT
public:
    ProgramPutCommand(const Context& context, int program, QString file);
    // A program that is already in memory; `name` stands for the file in messages.
    ProgramPutCommand(const Context& context, int program, QString name, QByteArray text);

    QString Prepare() override;

protected:
    void Run(ThermostatSession& session) override;
    void OnTransfer(const TransferResult& result) override;

private:
    void Write(ThermostatSession& session);
    void Report(const TransferResult& readBack);

    int program_;
    QString file_;
    std::optional<QByteArray> text_; // read from the file when none
    ProgramCsv csv_;
    std::vector<ProgramRow> rows_;
    TransferResult written_;
};

} // namespace qm
