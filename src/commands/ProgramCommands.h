// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Programs through the session's transfers: `program get N` reads the 11 lines, `program put
// N FILE` checks a program file by the device's rules, refuses it whole when a line is
// invalid, and otherwise writes its lines and reads them back. A transfer re-arms the deadline
// with every line the device answered; a terminal sees "line 4 of 11" on standard error.

#include "ProgramFile.h"
#include "SessionCommands.h"

#include <optional>
#include <vector>

namespace qm {

// Reads FILE ("-": standard input) into *text; false with the reason in *error.
bool ReadTextFile(const QString& file, QByteArray* text, QString* error);

class ProgramGetCommand : public DeviceCommand {
    Q_OBJECT
public:
    ProgramGetCommand(const Context& context, int program);

protected:
    void Run(ThermostatSession& session) override;

private:
    void OnFinished(const TransferResult& result);

    int program_;
};

// Waits for the device's limits as status does, then checks, writes and reads back.
class ProgramPutCommand : public StatusCommand {
    Q_OBJECT
public:
    ProgramPutCommand(const Context& context, int program, QString file);
    // A program that is already in memory; `name` stands for the file in messages.
    ProgramPutCommand(const Context& context, int program, QString name, QByteArray text);

    QString Prepare() override;

protected:
    void OnComplete(ThermostatSession& session) override;

private:
    void OnWritten(ThermostatSession& session, const TransferResult& result);
    void OnReadBack(const TransferResult& result);

    int program_;
    QString file_;
    std::optional<QByteArray> text_; // read from the file when none
    ProgramCsv csv_;
    std::vector<ProgramRow> rows_;
    TransferResult written_;
};

} // namespace qm
