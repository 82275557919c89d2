// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionView.h"

#include "AlertText.h"
#include "CommandWords.h"
#include "Lamp.h"
#include "Messages.h"
#include "RichText.h"
#include "TDM.h"
#include "ThermostatSession.h"

#include <QAction>
#include <QSignalBlocker>
#include <QToolButton>

#include <utility>

namespace qm {

SessionView::SessionView(QToolButton* sessionButton, Lamp* lamp, PanelWriter writePanel,
                         ThermostatSession& session, TDM& dm, QObject* parent)
    : QObject(parent), button_(sessionButton), lamp_(lamp), writePanel_(std::move(writePanel)),
      session_(session), dm_(dm) {
    setObjectName(QStringLiteral("SessionView"));
    connect(button_, &QToolButton::clicked, this, &SessionView::AdvShapeButton1Click);
    connect(&session_, &ThermostatSession::stateChanged, this, &SessionView::ShowState);
    connect(&session_, &ThermostatSession::errorReplied, this,
            [this](const QString& text) { writePanel_(1, text, {}); });
    connect(&session_, &ThermostatSession::commandFinished, this, &SessionView::ShowOutcome);
    ShowState(session_.State());
}

// Every command's outcome that was not "done": refused, not sent, or sent without an answer. An
// end the operator asked for is no news.
void SessionView::ShowOutcome(const QString& command, const CommandOutcome& outcome) {
    if (outcome.IsDone() || outcome.reason == OutcomeReason::EndedByOperator)
        return;
    // Before the device's first word every request goes unanswered: "no answer" says it all.
    if (session_.State().NoAnswer())
        return;
    const QString text = CommandWords::Outcome(command, outcome);
    writePanel_(1, text, text + QStringLiteral("\n") + tr("Команда: %1").arg(command));
}

void SessionView::AdvShapeButton1Click() {
    if (session_.State().link == LinkState::Closed)
        dm_.actDeviceStart()->trigger();
    else
        dm_.actDeviceStop()->trigger();
    ShowState(session_.State()); // the click toggled the button; the session decides its look
}

// The button is pressed and offers the end while a session is open or starting; the lamp is lit
// while the link is open, in its waiting colour while the device says nothing.
void SessionView::ShowState(const DeviceState& state) {
    const bool open = state.link != LinkState::Closed;
    {
        const QSignalBlocker blocker(button_);
        button_->setChecked(open);
    }
    button_->setToolTip(open ? HintText(LoadStr2(4), LoadStr2(3))
                             : HintText(LoadStr2(7), LoadStr2(6)));
    // An open link to a device that has not answered is no connection yet.
    const bool connected = state.Connected();
    const bool silent = connected && (state.NoAnswer() || state.freshness == Freshness::Silent);
    lamp_->SetOn(connected && !silent);
    lamp_->SetWaiting(silent);
    lamp_->setToolTip(!silent ? QString()
                      : state.NoAnswer() ? tr("Нет ответа: термостат не ответил с открытия связи")
                                         : tr("Термостат не отвечает"));
    if (state.NoAnswer() && !std::exchange(sayingNoAnswer_, true))
        writePanel_(1, tr("Нет ответа от термостата"), {});
    else if (!state.NoAnswer())
        sayingNoAnswer_ = false;
}

void SessionView::ShowStatusReport(const DeviceState& state) {
    const QString word =
        QString::number(state.values.statusWord, 16).rightJustified(4, QLatin1Char('0')).toUpper();
    writePanel_(2, LoadStr2(11).replace(QStringLiteral("%.4X"), word), {});
    writePanel_(1, StatusReportText(state.values.statusWord), {});
}

// The alarm bits' texts, as the journal's meaning column has them.
QString SessionView::StatusReportText(std::uint16_t statusWord) {
    const QString control = LoadStr2((statusWord & 0x0040) != 0 ? 13 : 12);
    const QString causes = AlarmText(statusWord);
    if (causes.isEmpty())
        return control;
    return QStringLiteral("<b>%1</b> %2; %3").arg(tr("Авария:"), causes, control);
}

} // namespace qm
