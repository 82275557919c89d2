#include "SessionController.h"

#include "Lamp.h"
#include "Messages.h"
#include "RangeSlider.h"
#include "RegulationStrip.h"
#include "RichText.h"
#include "Styler.h"
#include "TDM.h"
#include "TfrmThermostat.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>

#include <cmath>
#include <utility>
#include <vector>

namespace qm {

namespace {

unsigned long SetCountOf(const std::vector<Event*>& events) {
    unsigned long count = 0;
    for (const Event* event : events)
        count += event->SetCount();
    return count;
}

} // namespace

SessionController::SessionController(TfrmThermostat& window, TDM& dm) : window_(window), dm_(&dm) {
    ReadTimer.setObjectName(QStringLiteral("ReadTimer"));
    ReadTimer.setInterval(kReadTimerMs);
    connect(&ReadTimer, &QTimer::timeout, this, [this] {
        ReadTimerTimer();
        if (window_.sessionRunning)
            emit linkReported();
    });
    ReadTimer.start();
    replyDeadline_.setSingleShot(true);
    connect(&replyDeadline_, &QTimer::timeout, this, [this] { AdvanceStart(true); });
    connect(window_.AdvShapeButton1, &QToolButton::clicked, this,
            &SessionController::AdvShapeButton1Click);
}

SessionController::~SessionController() {
    if (callbackLink_ && callbackLink_ == Link())
        callbackLink_->SetReportCallback(nullptr);
}

bool SessionController::SessionRunning() const {
    return window_.sessionRunning;
}

NXLInterface* SessionController::Link() const {
    return dm_ ? dm_->Link.get() : nullptr;
}

void SessionController::InstallReportCallback(NXLInterface& link) {
    callbackLink_ = &link;
    link.SetReportCallback([this] {
        if (!posted_.exchange(true))
            QMetaObject::invokeMethod(this, &SessionController::OnLinkReport, Qt::QueuedConnection);
    });
}

void SessionController::OnLinkReport() {
    posted_ = false;
    if (Starting())
        AdvanceStart(false);
    ReadTimerTimer();
    emit linkReported();
}

// --- Session button ---------------------------------------------------------------------------

void SessionController::AdvShapeButton1Click() {
    if (Starting() && !resyncing_) {
        // The click toggled the button's look; a start that runs keeps its own.
        const QSignalBlocker blocker(window_.AdvShapeButton1);
        window_.AdvShapeButton1->toggle();
        return;
    }
    if (window_.sessionRunning)
        EndSession();
    else
        BeginStart();
}

void SessionController::BeginStart() {
    if (!dm_)
        return;
    emit sessionStarting();
    dm_->actDeviceStart->trigger();
    NXLInterface* link = Link();
    if (!link || !link->IsSessionActive()) {
        FinishStart(false);
        return;
    }
    InstallReportCallback(*link);
    // The link parses the reply to this first "06" as a status report.
    Request("06", Step::AwaitRegulation);
    window_.StatusBarResize();
}

// The link's Open armed the parsing of the first "<06" as a status report, as at the start.
void SessionController::BeginResync(NXLInterface& link) {
    link.WriteExchangeEntry(
        tr("Повторный запрос состояния после восстановления связи").toUtf8().toStdString());
    resyncing_ = true;
    Request("06", Step::AwaitRegulation);
}

// Each awaited signal is reset just before the request it answers, so a reply left from an
// earlier session cannot release the wait early. The wait compares set counts: during a
// re-sync the polling tick may reset a signal before the start looks at it.
void SessionController::Request(const char* command, Step next) {
    NXLInterface& link = *Link();
    for (Event* awaited : AwaitedSignals(link, next))
        awaited->Reset();
    answerCount_ = SetCountOf(AwaitedSignals(link, next));
    link.SendCommand(command);
    step_ = next;
    if (next != Step::Idle)
        replyDeadline_.start(replyWaitMs_);
}

void SessionController::AdvanceStart(bool timedOut) {
    NXLInterface* link = Link();
    if (!link || !Starting())
        return;
    const bool answered = SetCountOf(AwaitedSignals(*link, step_)) != answerCount_;
    if (answered) {
        switch (step_) {
        case Step::AwaitRegulation:
            Request("07", Step::AwaitProgramState);
            break;
        case Step::AwaitProgramState:
            Request("02", Step::AwaitTelemetry);
            break;
        case Step::AwaitTelemetry:
            Request("14", Step::Idle);
            FinishStart(true);
            break;
        case Step::Idle:
            break;
        }
    } else if (timedOut) {
        // A reply that does not come skips the requests after it; the start still completes.
        FinishStart(true);
    }
}

std::vector<Event*> SessionController::AwaitedSignals(NXLInterface& link, Step step) {
    switch (step) {
    case Step::AwaitRegulation:
        return {&link.hRegulationReply};
    case Step::AwaitProgramState:
        return {&link.hProgramState};
    case Step::AwaitTelemetry:
        return {&link.hTelemetryOn, &link.hTelemetryOff};
    case Step::Idle:
        break;
    }
    return {};
}

void SessionController::FinishStart(bool sessionOpen) {
    replyDeadline_.stop();
    step_ = Step::Idle;
    if (std::exchange(resyncing_, false))
        return; // the session runs on; the polling tick has shown each reply
    if (sessionOpen) {
        SetHint(4, 3);
        window_.sessionRunning = true;
        if (window_.Pager->currentWidget() == window_.TabProgram)
            window_.PagerChange();
    }
    FollowTelemetryStream();
    if (dm_)
        dm_->actEnableControls->trigger();
}

void SessionController::EndSession() {
    if (resyncing_)
        FinishStart(true);
    window_.sessionRunning = false;
    window_.linkLost = false;
    if (!dm_)
        return;
    dm_->actDeviceStop->trigger();
    NXLInterface* link = Link();
    if (!link || !link->IsSessionActive())
        SetHint(7, 6);
    FollowTelemetryStream();
    dm_->actEnableControls->trigger();
}

void SessionController::EndSessionForClose() {
    if (Starting())
        FinishStart(true);
    NXLInterface* link = Link();
    if (link && link->IsSessionActive())
        EndSession();
}

// Setting the box from code runs its handler whenever its state changes.
void SessionController::FollowTelemetryStream() {
    NXLInterface* link = Link();
    window_.Strip->cbTelemetry->setChecked(link && link->telemetryStream);
}

void SessionController::SetHint(int title, int notes) {
    window_.AdvShapeButton1->setToolTip(HintText(LoadStr2(title), LoadStr2(notes)));
}

// --- Polling tick ----------------------------------------------------------------------------

void SessionController::ReadTimerTimer() {
    NXLInterface* link = Link();
    if (!link || !window_.sessionRunning)
        return;
    if (link->hLimits.IsSet()) {
        link->hLimits.Reset();
        ShowLimits(*link);
    }
    // An error reply is shown alone; what came with it waits for the next tick.
    if (link->hErrorReply.IsSet()) {
        window_.SetStatusPanelText(1, QString::fromUtf8(link->GetErrorText()));
        link->ClearError();
        return;
    }
    if (link->hStatusLocal.IsSet()) {
        link->hStatusLocal.Reset();
        ShowStatusReport(*link, true);
    } else if (link->hStatusRemote.IsSet()) {
        link->hStatusRemote.Reset();
        ShowStatusReport(*link, false);
    }
    if (link->hProgramState.IsSet()) {
        window_.UpdateStatusLines();
        link->hProgramState.Reset();
    }
    if (link->hTelemetryOff.IsSet()) {
        link->hTelemetryOff.Reset();
        ShowTelemetryState(*link, false);
    }
    if (link->hTelemetryOn.IsSet()) {
        link->hTelemetryOn.Reset();
        ShowTelemetryState(*link, true);
    }
    CheckConnection(*link);
}

void SessionController::ShowLimits(NXLInterface& link) {
    const int minimum = static_cast<int>(std::trunc(link.GetMinLimit()));
    const int maximum = static_cast<int>(std::trunc(link.GetMaxLimit()));
    RangeSlider* slider = window_.Strip->RangeMinMax;
    // The scale widens to hold the reported limits, so saving sends them back unchanged.
    slider->SetRange(std::min(slider->Minimum(), minimum), std::max(slider->Maximum(), maximum));
    slider->SetPositions(minimum, maximum);
    window_.Strip->edSetPoint->setRange(minimum, maximum);
}

void SessionController::ShowStatusReport(NXLInterface& link, bool local) {
    if (local)
        window_.ApplyLook(Styler::kToolbarSilver, Styler::kPanelSilver, Styler::kStatusBarSilver);
    else
        window_.ApplyLook(Styler::kToolbarLuna, Styler::kPanelLuna, Styler::kStatusBarLuna);
    window_.lastStatusWord = link.GetStatusWord();
    window_.DecodeStatus();
    window_.UpdateStatusLines();
    const QString word =
        QString::number(window_.lastStatusWord, 16).rightJustified(4, QLatin1Char('0')).toUpper();
    window_.SetStatusPanelText(2, LoadStr2(11).replace(QStringLiteral("%.4X"), word));
    window_.SetStatusPanelText(1, LoadStr2(local ? 12 : 13));
    emit statusReportShown();
}

// The box first: its handler sends the switch with the period still shown. The period is the
// reply's, taken before the handler's own switch can bring a newer one.
void SessionController::ShowTelemetryState(NXLInterface& link, bool on) {
    const double period = link.GetTelemetryPeriod() * 0.1;
    window_.Strip->cbTelemetry->setChecked(on);
    window_.Strip->spinTelemetryPeriod->setValue(period);
}

void SessionController::CheckConnection(NXLInterface& link) {
    if (link.CheckConnection()) {
        window_.LED_Connect->SetOn(true);
        return;
    }
    window_.LED_Connect->SetOn(false);
    if (!window_.linkLost) {
        if (resyncing_)
            FinishStart(true); // a later recovery asks again
        window_.linkLost = true;
        link.Close();
        WriteLinkEntry(link, "[Main line 413] ", 9);
    }
    if (link.Open()) {
        // A failed reopening emptied the device button; it names the device again, and so
        // does the next loss entry.
        window_.SetDeviceCaption(QString::fromUtf8(link.GetIdentity()), true);
        window_.SetStatusPanelText(0, QString::fromUtf8(link.GetIdentity()));
        link.StartSession();
        window_.linkLost = false;
        WriteLinkEntry(link, "[Main line 424] ", 10);
        if (dm_ && dm_->ResyncAfterReconnect())
            BeginResync(link);
    } else {
        window_.SetDeviceCaption(QString(), false);
    }
}

void SessionController::WriteLinkEntry(NXLInterface& link, const char* where, int message) {
    const QString entry = QLatin1String(where) + window_.DeviceCaptionText() + LoadStr2(message);
    link.WriteExchangeEntry(entry.toUtf8().toStdString());
}

} // namespace qm
