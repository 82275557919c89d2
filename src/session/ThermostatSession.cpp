// SPDX-License-Identifier: GPL-3.0-or-later
// The session's start and end: the link opens and closes on the worker, the start asks its
// requests through the command queue.
#include "ThermostatSession.h"

#include "TelemetryJournal.h"

#include <QCoreApplication>

namespace qm {

// The command queue's view of the link.
class ThermostatSession::LinkPort : public CommandPort {
public:
    explicit LinkPort(NXLInterface& link) : link_(link) {}
    CommandRefusal Submit(const std::string& text, std::uint64_t* serial) override {
        return link_.TakeCommand(text, serial);
    }
    bool Withdraw(std::uint64_t serial) override { return link_.WithdrawCommand(serial); }

private:
    NXLInterface& link_;
};

ThermostatSession::ThermostatSession(Driver& driver, const LinkEnvironment& environment,
                                     QObject* parent)
    : QObject(parent), driver_(driver), env_(environment), link_(driver, environment),
      port_(std::make_unique<LinkPort>(link_)), queue_(*port_),
      transfer_([this](QueuedCommand command) { Enqueue(std::move(command)); },
                [this](bool on) { return TransferTelemetrySwitch(on); },
                environment.DecimalSeparator()),
      journal_(std::make_unique<TelemetryJournal>()) {
    auto steady = std::make_shared<QElapsedTimer>();
    steady->start();
    clock_ = [steady] { return steady->elapsed(); };
    tick_.setSingleShot(true);
    connect(&tick_, &QTimer::timeout, this, &ThermostatSession::OnTick);
    afterError_.setSingleShot(true);
    afterError_.setInterval(timing_.afterErrorMs);
    connect(&afterError_, &QTimer::timeout, this, &ThermostatSession::HandleReports);
    connect(&transfer_, &ProgramTransfer::started, this, &ThermostatSession::transferStarted);
    connect(&transfer_, &ProgramTransfer::progress, this, &ThermostatSession::transferProgress);
    connect(&transfer_, &ProgramTransfer::finished, this, &ThermostatSession::transferFinished);
    connect(journal_.get(), &TelemetryJournal::failed, this, &ThermostatSession::journalFailed);
    connect(journal_.get(), &TelemetryJournal::fileOpened, this,
            &ThermostatSession::journalFileOpened);
    connect(&queue_, &CommandQueue::drained, this, &ThermostatSession::queueDrained);
    link_.SetReportCallback([this] {
        if (!reportPosted_.exchange(true))
            QMetaObject::invokeMethod(this, &ThermostatSession::OnLinkReport, Qt::QueuedConnection);
    });
    link_.SetWriteCallback([this](std::uint64_t serial) {
        QMetaObject::invokeMethod(
            this, [this, serial] { queue_.OnWritten(serial); }, Qt::QueuedConnection);
    });
}

ThermostatSession::~ThermostatSession() {
    // Whoever listened may be gone already: the commands dropped below end a start or report a
    // failure, and none of that may reach them.
    blockSignals(true);
    // A start that waits for a silent device ends at once; the worker then finishes its job.
    CancelPendingOpen();
    link_.SetReportCallback(nullptr);
    link_.SetWriteCallback(nullptr);
    queue_.Clear(OutcomeReason::EndedByOperator);
    journal_->Close();
    // The worker goes first (members in reverse order); the link's destructor closes it.
}

void ThermostatSession::SetTiming(const Timing& timing) {
    timing_ = timing;
    afterError_.setInterval(timing_.afterErrorMs);
    queue_.SetWriteDeadlineMs(timing_.writeDeadlineMs);
    transfer_.SetWaits(timing_.transfer);
}

void ThermostatSession::SetTelemetryJournal(bool on, const QString& folder) {
    journal_->SetEnabled(on, folder);
}

std::int64_t ThermostatSession::Now() const {
    return clock_();
}

void ThermostatSession::Publish() {
    emit stateChanged(state_);
}

// --- Start -----------------------------------------------------------------------------------

void ThermostatSession::Start() {
    if (state_.link != LinkState::Closed)
        return;
    const int generation = ++generation_;
    const QString identity = state_.identity;
    state_ = DeviceState{};
    state_.identity = identity; // shown until the device names itself again
    state_.link = LinkState::Connecting;
    alerts_ = {};
    emit sessionStarting();
    Publish();
    RunOpen([this, generation](const OpenResult& result) { OnOpened(generation, result); });
}

// Opens the link on the worker and, when the device is there, starts its session.
void ThermostatSession::RunOpen(std::function<void(const OpenResult&)> done) {
    auto result = std::make_shared<OpenResult>();
    ++opensPending_;
    worker_.Run(
        [this, result] {
            result->opened = link_.Open();
            result->status = link_.GetLastStatus();
            if (result->opened) {
                link_.StartSession();
                result->identity = link_.GetIdentity();
                result->port = link_.GetPortName();
            } else {
                result->port = driver_.FailedOpenPort();
                result->holder = driver_.FailedOpenHolder();
            }
        },
        [this, result, done = std::move(done)] {
            --opensPending_;
            done(*result);
        });
}

// Only an Open that is queued or runs may be cancelled: a request with none to take it would
// cancel the next start.
void ThermostatSession::CancelPendingOpen() {
    if (opensPending_ > 0)
        link_.CancelOpen();
}

void ThermostatSession::OnOpened(int generation, const OpenResult& result) {
    if (generation != generation_)
        return; // ended meanwhile; the end's Close runs after this job
    if (!result.opened) {
        state_.link = LinkState::Closed;
        Publish();
        emit openFailed({result.status, result.port, result.holder});
        return;
    }
    TakeOpenResult(result);
    UpdateFreshness();
    Publish();
    BeginRequests(false);
}

// A device that said nothing to the identity query has not answered yet: an open port is not a
// thermostat that listens.
void ThermostatSession::TakeOpenResult(const OpenResult& result) {
    state_.link = LinkState::Connected;
    state_.identity = QString::fromStdString(result.identity);
    state_.port = QString::fromStdString(result.port);
    state_.answered = !result.identity.empty();
    connectedSinceMs_ = Now();
}

// The four requests of a start, each once the reply to the one before came; a reply that does
// not come skips the rest. The link parses the reply to the first "06" after Open as a status
// report. "14" is not waited for: its reply comes to the polling as any report.
void ThermostatSession::BeginRequests(bool resync) {
    state_.starting = true;
    Publish();
    if (resync)
        link_.WriteExchangeEntry(
            tr("Повторный запрос состояния после восстановления связи").toUtf8().toStdString());
    Request("06", [this] {
        Request("07", [this] {
            Request("02", [this] {
                Enqueue({QStringLiteral("14"), timing_.replyWaitMs, {}});
                FinishRequests();
            });
        });
    });
}

void ThermostatSession::Request(const char* command, std::function<void()> next) {
    const int generation = generation_;
    Enqueue({QString::fromLatin1(command), timing_.replyWaitMs,
             [this, generation, next = std::move(next)](const CommandOutcome& outcome) {
                 if (generation != generation_ || !state_.starting)
                     return;
                 if (outcome.IsDone())
                     next();
                 else
                     FinishRequests();
             }});
}

void ThermostatSession::FinishRequests() {
    state_.starting = false;
    if (!state_.sessionRunning) {
        state_.sessionRunning = true;
        // The device may stream already (a '{' seen, or its "02" reply).
        SetTelemetryOn(link_.telemetryStream || state_.telemetryOn, true);
        HandleReports();
        Publish();
        emit sessionStarted();
        return;
    }
    // Only a re-sync asks the requests of a session that runs already.
    Publish();
    emit resyncFinished();
}

// --- End -------------------------------------------------------------------------------------

// The state is closed before the queue is cleared: what the outcomes run may not send again.
void ThermostatSession::End() {
    if (state_.link == LinkState::Closed)
        return;
    ++generation_;
    CancelPendingOpen();
    tick_.stop();
    afterError_.stop();
    state_.sessionRunning = false;
    state_.starting = false;
    state_.telemetryOn = false;
    state_.link = LinkState::Closed;
    state_.freshness = Freshness::Current;
    suspendedForTransfer_ = false;
    queue_.Clear(OutcomeReason::EndedByOperator);
    transfer_.Abort(OutcomeReason::EndedByOperator);
    journal_->Close();
    worker_.Run([this] { link_.Close(); });
    Publish();
    emit sessionEnded();
}

} // namespace qm
