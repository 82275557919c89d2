#pragma once
// The session: the session button's start and end, and the polling tick that carries the
// link's reports into the window, with the loss and recovery of the link.
//
// Threads: everything runs on the UI thread except the link's report callback, which runs on
// the link's read thread and only posts one coalesced queued call (`posted_`). The callback is
// removed before the controller goes away; the link ends its threads before it goes away.
//
// The start asks "06", "07", "02" and "14" in turn, each only after the reply to the one
// before, but never blocks: each wait ends when its reply arrives (or after ReplyWaitMs), and
// the window keeps painting meanwhile. Clicks on the session button do nothing while a start
// runs.
//
// With the data module's ResyncAfterReconnect on, a link that the polling tick reopened is
// asked the same four requests again (a re-sync), so the window shows what the device did
// while the cable was out. Its replies are shown by the polling tick as any report; the
// session button may end the session meanwhile.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <vector>

#include "TDM.h"

namespace qm {

class Event;
class NXLInterface;
class TfrmThermostat;

class SessionController : public QObject {
    Q_OBJECT
public:
    static constexpr int kReplyWaitMs = 400;
    static constexpr int kReadTimerMs = 50;

    SessionController(TfrmThermostat& window, TDM& dm);
    ~SessionController() override;

    bool SessionRunning() const;
    // A session start or a re-sync is running.
    bool Starting() const { return step_ != Step::Idle; }
    // Tests shorten the wait for each reply of the start.
    void SetReplyWaitMs(int ms) { replyWaitMs_ = ms; }

    // Handlers, named as the window's.
    void AdvShapeButton1Click();
    void ReadTimerTimer();

    // The close of the window: a start still running is cut short, an open session ended.
    void EndSessionForClose();

signals:
    // After every wake-up by the link (and every fallback tick while a session runs), once
    // the tick has handled the report signals.
    void linkReported();
    // A session start begins: what was known of the device is old.
    void sessionStarting();
    // A status report has been shown (look, journal row, status lines).
    void statusReportShown();

private:
    enum class Step { Idle, AwaitRegulation, AwaitProgramState, AwaitTelemetry };

    NXLInterface* Link() const;
    void InstallReportCallback(NXLInterface& link);
    void OnLinkReport();

    void BeginStart();
    void BeginResync(NXLInterface& link);
    static std::vector<Event*> AwaitedSignals(NXLInterface& link, Step step);
    void Request(const char* command, Step next);
    void AdvanceStart(bool timedOut);
    void FinishStart(bool sessionOpen);
    void EndSession();
    void FollowTelemetryStream();
    void SetHint(int title, int notes);

    void ShowLimits(NXLInterface& link);
    void ShowStatusReport(NXLInterface& link, bool local);
    void ShowTelemetryState(NXLInterface& link, bool on);
    void CheckConnection(NXLInterface& link);
    void WriteLinkEntry(NXLInterface& link, const char* where, int message);

    TfrmThermostat& window_;
    QPointer<TDM> dm_; // the data module may go first; then the session has nothing to do
    QTimer ReadTimer;
    QTimer replyDeadline_;
    int replyWaitMs_ = kReplyWaitMs;
    Step step_ = Step::Idle;
    unsigned long answerCount_ = 0; // set counts of the awaited signals at the request
    bool resyncing_ = false;        // the running requests are a re-sync, not a session start
    NXLInterface* callbackLink_ = nullptr;
    std::atomic<bool> posted_{false};
};

} // namespace qm
