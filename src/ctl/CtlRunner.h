// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The life of one qm7350ctl run on the thermostat: the session starts (open, identity, the
// start's requests) within --timeout, the command runs, the session writes what it still has
// queued (within --timeout), and the run ends with the command's exit code - 3 when no
// thermostat opens, 4 when it does not answer in time. Ctrl+C and
// SIGTERM end the command; whoever owns the session then ends it, which closes the port (the
// device gets "02 0" only where the command switched telemetry on) and syncs the journal.
//
// Threads: the session's thread only.

#include "CtlArguments.h"
#include "DeviceCommand.h"

#include <QObject>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace qm {

struct StartupValues;

// Standard output and standard error of the process, UTF-8. Progress lines appear only when
// standard error is a terminal. A standard output that is gone (the reader of a pipe ended)
// is told once through onClosed.
class ConsoleSink : public CommandSink {
public:
    explicit ConsoleSink(std::FILE* out = stdout, std::FILE* err = stderr);

    void Print(const QStringList& lines) override;
    void PrintJson(const QJsonValue& value) override;
    void PrintStreamed(const QString& line) override;
    void Error(const QString& text) override;
    void Progress(const QString& text) override;

    std::function<void()> onClosed;

private:
    void Write(const QByteArray& bytes);
    void ClearProgress();

    std::FILE* out_;
    std::FILE* err_;
    bool terminal_;
    bool progressShown_ = false;
    bool closed_ = false;
};

class CtlRunner : public QObject {
    Q_OBJECT
public:
    CtlRunner(ThermostatSession& session, DeviceCommand& command, CommandSink& sink, int timeoutMs,
              QObject* parent = nullptr);

    void Start();
    // Ctrl+C or SIGTERM.
    void Interrupt();

signals:
    void finished(int exitCode);

private:
    void OnOpenFailed(const OpenError& error);
    void OnStarted();
    void Finish(int exitCode, const QString& error = {});
    void OnNotDrained();
    void End(int exitCode);

    ThermostatSession& session_;
    DeviceCommand& command_;
    CommandSink& sink_;
    int timeoutMs_;
    QTimer startDeadline_;
    QTimer drainDeadline_; // runs while the session writes what it queued before the end
    int exitCode_ = 0;
    bool begun_ = false;
    bool done_ = false;  // the command is done; the queue may still drain
    bool ended_ = false; // finished was emitted
};

// The command of the invocation, for the device commands (not list, not program check).
std::unique_ptr<DeviceCommand> MakeDeviceCommand(const CtlInvocation& invocation,
                                                 const DeviceCommand::Context& context);

// Runs a device command from start to end in this process; returns its exit code.
int RunDeviceCommand(const CtlInvocation& invocation, const StartupValues& values,
                     ConsoleSink& sink);

} // namespace qm
