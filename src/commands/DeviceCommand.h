// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A command that talks to the thermostat through a running session. Whoever runs it (the
// command line's runner, or a long-running face that keeps its sessions open) starts the
// session and calls Begin once the start's requests are answered; the command asks the device,
// prints through its sink and finishes once, with an exit code. A deadline of --timeout bounds
// each wait for the device; a command re-arms it whenever the device answered.
//
// Threads: the session's thread only. A command must outlive the session it runs on: the
// session's end drops the commands still queued, and their outcomes come back here.

#include "CommandLine.h"
#include "ThermostatSession.h"

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace qm {

class LinkEnvironment;

// Where a command's output goes.
class CommandSink {
public:
    virtual ~CommandSink() = default;
    // Standard output: one result (text lines, or a JSON document), or one line of a stream.
    virtual void Print(const QStringList& lines) = 0;
    virtual void PrintJson(const QJsonValue& value) = 0;
    virtual void PrintStreamed(const QString& line) = 0;
    // Standard error.
    virtual void Error(const QString& text) = 0;
    // A progress line shown on a terminal only, replaced by the next; empty clears it.
    virtual void Progress(const QString& text) = 0;
};

// "no answer from the thermostat within N s".
QString NoAnswerText(int timeoutMs);
// The device's words for a refused command (its error reply), and the reply as received.
QString RefusalText(const CommandOutcome& outcome);

// What a command's outcome that is not an answer means: the exit code of its kind and the
// words for it - refused (1), not sent (2 for refused input, 4, 130 when ended), sent but
// unanswered (9: the device may have taken it; 130 when ended).
struct OutcomeFailure {
    int exitCode = 0; // 0: answered
    QString text;
};
// The environment is not needed any more (the session decodes the error reply); kept so the
// callers stay as they are.
OutcomeFailure OutcomeFailureOf(const QString& command, const CommandOutcome& outcome,
                                const LinkEnvironment& environment);

class DeviceCommand : public QObject {
    Q_OBJECT
public:
    struct Context {
        CommandSink* sink = nullptr;
        const LinkEnvironment* environment = nullptr;
        bool json = false;
        int timeoutMs = kDefaultTimeoutMs;
    };
    explicit DeviceCommand(const Context& context, QObject* parent = nullptr);

    // What can be checked before the device is opened (a file, say): a non-empty text ends the
    // command with PrepareFailureCode (2 unless told) and nothing is sent.
    virtual QString Prepare() { return {}; }
    virtual int PrepareFailureCode() const;
    // Whether telemetry lines go to the telemetry journal while this command runs.
    virtual bool JournalsTelemetry() const { return false; }

    void Begin(ThermostatSession& session);
    // Ctrl+C or SIGTERM: a one-shot command ends as interrupted.
    virtual void Interrupt();
    bool Done() const { return done_; }

signals:
    void finished(int exitCode);

protected:
    virtual void Run(ThermostatSession& session) = 0;

    void Rearm();
    void StopDeadline();
    void Finish(int exitCode, const QString& error = {});
    // Ends with the exit code and words of an outcome that is not an answer.
    void FinishWithOutcome(const QString& command, const CommandOutcome& outcome);
    // A refused Send: the session says why.
    void FinishRefused(const SendResult& result);
    // Runs `then` once the session's queue is idle: the start's requests all have their
    // outcomes, so the limits are known if the device told them.
    void AfterStart(ThermostatSession& session, std::function<void()> then);
    // The result, as text lines or JSON as the command line asked.
    void PrintResult(const QStringList& lines, const QJsonValue& json);

    const Context context_;

private:
    QTimer deadline_;
    bool done_ = false;
};

} // namespace qm
