// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionView.h"

#include "Lamp.h"
#include "Messages.h"
#include "RichText.h"
#include "TDM.h"
#include "ThermostatSession.h"

#include <QAction>
#include <QSignalBlocker>
#include <QToolButton>

namespace qm {

SessionView::SessionView(QToolButton* sessionButton, Lamp* lamp, PanelWriter writePanel,
                         ThermostatSession& session, TDM& dm, QObject* parent)
    : QObject(parent), button_(sessionButton), lamp_(lamp), writePanel_(std::move(writePanel)),
      session_(session), dm_(dm) {
    setObjectName(QStringLiteral("SessionView"));
    connect(button_, &QToolButton::clicked, this, &SessionView::AdvShapeButton1Click);
    connect(&session_, &ThermostatSession::stateChanged, this, &SessionView::ShowState);
    connect(&session_, &ThermostatSession::errorReplied, this,
            [this](const QString& text) { writePanel_(1, text); });
    connect(&session_, &ThermostatSession::commandFailed, this,
            [this](const QString&, const QString& reason) { writePanel_(1, reason); });
    ShowState(session_.State());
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
    const bool connected = state.Connected();
    const bool silent = connected && state.freshness == Freshness::Silent;
    lamp_->SetOn(connected && !silent);
    lamp_->SetWaiting(silent);
    lamp_->setToolTip(silent ? tr("Термостат не отвечает") : QString());
}

void SessionView::ShowStatusReport(const DeviceState& state) {
    const QString word =
        QString::number(state.values.statusWord, 16).rightJustified(4, QLatin1Char('0')).toUpper();
    writePanel_(2, LoadStr2(11).replace(QStringLiteral("%.4X"), word));
    writePanel_(1, LoadStr2(state.values.IsLocalControl() ? 12 : 13));
}

} // namespace qm
