// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ThermostatSession: everything one thermostat's session does, for any face of the program (the
// window, qm7350ctl, the broker bridge). It owns the link and does the start and its requests,
// the polling tick, the loss of the link with its reopen attempts and re-sync, the command
// queue, the decoding of reports into one DeviceState, the received lines with the telemetry
// stream and its journal, program transfers and the alert rules. It reports by signals that
// carry values and is driven by plain calls; it knows nothing of widgets.
//
// Threads:
//  - The session's thread (the one that created it): every public call and every signal; the
//    command queue, the tick, the drain of received lines and all state live here. Replies
//    and a failing driver wake it through the link's report callback; the tick is only for
//    what comes with time (the connection check, the freshness, the alert for a link that
//    stays lost), and sleeps while the device is heard.
//  - The worker (LinkWorker): Open with its identity window, Close and the reopen attempts, one
//    at a time; their results come back to the session's thread as queued calls. While a job
//    runs, the session does not touch the link's open state (no connection check, no Open).
//  - The link's read and write threads: their call-backs only post one coalesced call each to
//    the session's thread (posted flags are atomics).
//  - The telemetry journal writes and syncs its files on a thread of its own (TelemetryJournal).
// The session must be destroyed on its thread; its destructor cuts a start short and closes
// the link (the device gets its "02 0").

#include "AlertRules.h"
#include "AlertText.h"
#include "CommandQueue.h"
#include "DeviceState.h"
#include "JournalRow.h"
#include "LinkWorker.h"
#include "NXLInterface.h"
#include "ProgramTransfer.h"
#include "RunConditions.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

class TelemetryJournal;

// A telemetry line as the session accepted it.
struct TelemetrySample {
    TelemetryRecord record;
    QDateTime arrived;        // local time of arrival
    double timeOrigin = 0;    // the earliest device time of the stream so far
    RunConditions conditions; // set point, regulation and limits as last reported
};

// Why the link did not open.
struct OpenError {
    DriverStatus status = DRV_OK;
    std::string port;  // the port the driver tried; empty when unknown
    PortHolder holder; // who holds it, when the port is busy
};

// The answer to a command handed to the session.
struct SendResult {
    bool accepted = false;
    QString reason;                          // why it was refused, for the operator
    OutcomeReason why = OutcomeReason::None; // the same as a value
};

class ThermostatSession : public QObject {
    Q_OBJECT
public:
    struct Timing {
        int replyWaitMs = 400;        // each request of a start or a re-sync, and user commands
        int tickMs = 1000;            // the connection check and deadlines, while open
        int idleTickMs = 10000;       // the longest the tick sleeps while the device is heard
        int afterErrorMs = 50;        // what came with an error reply waits so long, so the
                                      // error is seen
        int reopenPauseMs = 50;       // between the first two reopen attempts; it doubles with
                                      // each failed one ...
        int reopenPauseMaxMs = 1500;  // ... up to this, so a replugged device is soon found
        int writeDeadlineMs = 2000;   // a command the device has not taken by then is withdrawn
        int statusIntervalMs = 10000; // the device's steady status report
        int silenceFloorMs = 10000;   // the shortest silence that counts as "not answering"
        ProgramTransfer::Waits transfer;
    };
    using SteadyClock = std::function<std::int64_t()>; // milliseconds

    // The driver and the environment must outlive the session.
    ThermostatSession(Driver& driver, const LinkEnvironment& environment,
                      QObject* parent = nullptr);
    ~ThermostatSession() override;

    // The link, for its exchange log and time constants; commands go through Send.
    NXLInterface& Link() { return link_; }
    void SetTiming(const Timing& timing);
    const Timing& GetTiming() const { return timing_; }
    void SetClock(SteadyClock clock) { clock_ = std::move(clock); }

    // Settings, asked at the moment they matter.
    void SetResyncAfterReconnect(bool on) { resync_ = on; }
    // The telemetry journal: on, in `folder` (the data folder's Telemetry/).
    void SetTelemetryJournal(bool on, const QString& folder);

    // --- The session -------------------------------------------------------------------------
    // Opens the link on the worker and, when the device is there, asks the start's requests.
    void Start();
    // Ends the session, or cuts a start short; the link closes on the worker. Commands that
    // were waiting end as not sent, one already written as unanswered, both "ended by the
    // operator".
    void End();
    const DeviceState& State() const { return state_; }
    bool Running() const { return state_.sessionRunning; }
    bool Starting() const { return state_.starting || state_.link == LinkState::Connecting; }

    // --- Commands ----------------------------------------------------------------------------
    // Queues a command as typed; refused (with a reason) while the link is not connected and
    // when the link would not take the text (CheckCommandText: too long, a control byte). Every
    // command's outcome is told by commandFinished; one that did not reach the device, or whose
    // link went while its reply was awaited, also by commandFailed.
    SendResult Send(const QString& command);
    // As Send; `done` runs on the session's thread with the command's outcome (its reply, an
    // error reply, not sent, or no reply within replyWaitMs - negative: the session's
    // replyWaitMs).
    using CommandDone = std::function<void(const CommandOutcome&)>;
    SendResult Send(const QString& command, CommandDone done, int replyWaitMs = -1);
    // As Send; `heard` gets each line framed after the command was written, until its outcome
    // (its reply included): what the device said to it, without what came before.
    using LineHeard = std::function<void(const QString& line)>;
    SendResult Send(const QString& command, CommandDone done, int replyWaitMs, LineHeard heard);
    // Nothing waits in the command queue and nothing is in flight: whatever was handed over,
    // the session's own commands included, has gone out or has its outcome. queueDrained tells
    // when it becomes so.
    bool QueueIdle() const { return queue_.Idle(); }
    // As Send with `done`; `order` gives its place in the queue (CommandOrder: a newer command
    // with the same key replaces it while it waits, an urgent one goes ahead).
    SendResult Send(const QString& command, CommandDone done, const CommandOrder& order);
    // The telemetry switch with its period; starts a new telemetry run when switched on.
    SendResult SetTelemetry(bool on, double periodSeconds);
    // As SetTelemetry; `done` gets the outcome (switched on: once written, no reply is awaited).
    SendResult SetTelemetry(bool on, double periodSeconds, CommandDone done);
    SendResult SetTelemetry(bool on, double periodSeconds, CommandDone done,
                            const CommandOrder& order);

    // --- Programs ----------------------------------------------------------------------------
    bool ReadProgram(int program);
    bool WriteProgram(const std::vector<ProgramRow>& rows);
    bool TransferRunning() const { return transfer_.Running(); }
    // Stops a transfer once the line in flight has its outcome; the lines after it are not
    // sent (EndedByOperator). transferFinished tells every line.
    void StopTransfer();

signals:
    void stateChanged(const qm::DeviceState& state);
    // A start begins: what was known of the device is old.
    void sessionStarting();
    // The link did not open.
    void openFailed(const qm::OpenError& error);
    // The start's requests are done (answered or not): the session runs.
    void sessionStarted();
    // After the link came back, the re-sync's requests are done: the state is the device's
    // present one again. (Not raised while re-sync after a reconnect is off.)
    void resyncFinished();
    // The command queue became idle (QueueIdle).
    void queueDrained();
    void sessionEnded();
    // A status report was taken: the state with it, and its journal row.
    void statusReported(const qm::DeviceState& state, const qm::JournalRow& row);
    void errorReplied(const QString& text);
    // Every received line, in arrival order, ';' removed.
    void lineReceived(const QString& line, qm::LineKind kind);
    void telemetryReceived(const qm::TelemetrySample& sample);
    // A telemetry run begins (switched on, or found on): tables of the last run are done.
    void telemetryRunStarted();
    void programLineReceived(const qm::ProgramLineReply& reply);
    // Every command handed to the link, the session's own included, once it has its outcome.
    void commandFinished(const QString& command, const qm::CommandOutcome& outcome);
    // A command that did not reach the device (not taken in time, refused by the link, cut off
    // by a lost link), or whose link was lost while its reply was awaited; `reason` is
    // OutcomeTexts::Of. Commands ended with the session are not told here.
    void commandFailed(const QString& command, const QString& reason);
    // A reply that answered nothing waiting (late, or for another sender's command): logged to
    // the exchange log and dropped.
    void replyDropped(const QString& line);
    // The link was lost or came back: a row of the event journal (LinkJournalRow), for the
    // Journal page, the event log and any face that logs.
    void linkJournalled(const qm::JournalRow& row);
    void transferStarted(qm::TransferKind kind);
    void transferProgress(qm::TransferKind kind, int line, int index, int count);
    void transferFinished(const qm::TransferResult& result);
    void alertRaised(const qm::Alert& alert);
    // The telemetry journal could not be written or synced; once per run and day.
    void journalFailed(const QString& error);
    // The telemetry journal began a file of the current run (at its first line, local midnight
    // or past the size).
    void journalFileOpened(const QString& path);

private:
    class LinkPort;
    // What an Open on the worker found; read on the session's thread after the job.
    struct OpenResult {
        bool opened = false;
        DriverStatus status = DRV_OK;
        std::string port; // the port opened, or the one that failed to open
        PortHolder holder;
        std::string identity;
    };

    // Start and end (ThermostatSession.cpp)
    void RunOpen(std::function<void(const OpenResult&)> done);
    void CancelPendingOpen();
    void OnOpened(int generation, const OpenResult& result);
    void BeginRequests(bool resync);
    void Request(const char* command, std::function<void()> next);
    void FinishRequests();
    std::int64_t Now() const;
    void Publish();

    // Polling, loss and recovery (SessionPolling.cpp)
    void OnTick();
    void HandleReports();
    void TakeStatusReport();
    void TakeTelemetryState(bool on);
    void CheckConnection();
    void OnLost();
    void TryReopen();
    void OnReopened(int generation, const OpenResult& result);
    void TakeOpenResult(const OpenResult& result);
    void WriteLinkEntry(const char* where, int message);
    void UpdateFreshness();
    std::int64_t SilenceLimit() const;
    void ScheduleTick();
    std::optional<int> NextTickMs() const;
    void Observe(bool withReport);

    // Received lines and commands (SessionLines.cpp)
    void OnLinkReport();
    void Drain(const std::vector<ReceivedLine>& lines);
    void TakeTelemetryLine(const std::string& line);
    void Enqueue(QueuedCommand command);
    SendResult Queue(const QString& command, CommandDone done, int replyWaitMs, LineHeard heard,
                     const CommandOrder& order);
    void ReportFailure(const QString& command, const CommandOutcome& outcome);
    void DropReply(const ReceivedLine& line);
    void SetTelemetryOn(bool on, bool newRun);
    QString TransferTelemetrySwitch(bool on);

    Driver& driver_;
    const LinkEnvironment& env_;
    NXLInterface link_;
    std::unique_ptr<LinkPort> port_;
    CommandQueue queue_;
    ProgramTransfer transfer_;
    std::unique_ptr<TelemetryJournal> journal_;
    LinkWorker worker_; // after the link: destroyed first, so no job outlives it

    Timing timing_;
    SteadyClock clock_;
    QTimer tick_;
    QTimer afterError_; // a pass over the reports held back by an error reply
    DeviceState state_;
    bool resync_ = true;
    int generation_ = 0;            // every Start and End makes the results of older jobs stale
    int opensPending_ = 0;          // Open jobs queued or running on the worker
    int failedReopens_ = 0;         // since the link was lost
    std::int64_t nextReopenMs_ = 0; // steady clock; the next attempt waits until then
    std::int64_t connectedSinceMs_ = 0;
    AlertMemory alerts_;
    bool suspendedForTransfer_ = false; // telemetry is off only for a transfer
    std::atomic<bool> reportPosted_{false};
};

} // namespace qm

Q_DECLARE_METATYPE(qm::TelemetrySample)
Q_DECLARE_METATYPE(qm::OpenError)
Q_DECLARE_METATYPE(qm::ProgramLineReply)
Q_DECLARE_METATYPE(qm::LineKind)
