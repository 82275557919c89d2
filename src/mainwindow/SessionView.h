// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session's face: the round session button, which starts and ends a session and cuts a
// start short, with its hint; the connection lamp; and the status bar's panels 1 and 2, which
// show the last status report, an error reply, or a command that did not reach the device.
//
// UI thread only. It shows what the session's signals carry; the data module's actions start and
// end the session.

#include <QObject>

#include <functional>

class QToolButton;

namespace qm {

class Lamp;
class TDM;
class ThermostatSession;
struct DeviceState;

class SessionView : public QObject {
    Q_OBJECT
public:
    using PanelWriter = std::function<void(int panel, const QString& text)>;

    SessionView(QToolButton* sessionButton, Lamp* lamp, PanelWriter writePanel,
                ThermostatSession& session, TDM& dm, QObject* parent = nullptr);

    // Starts a session when none is open or starting, otherwise ends it (or cuts its start
    // short).
    void AdvShapeButton1Click();
    // Panels 2 and 1 after a status report: the status word and who has control.
    void ShowStatusReport(const DeviceState& state);

private:
    void ShowState(const DeviceState& state);

    QToolButton* button_;
    Lamp* lamp_;
    PanelWriter writePanel_;
    ThermostatSession& session_;
    TDM& dm_;
};

} // namespace qm
