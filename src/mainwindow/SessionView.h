// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session's face: the round session button, which starts and ends a session and cuts a
// start short, with its hint; the connection lamp; and the status bar's panels 1 and 2, which
// show the last status report (with an alarm's cause), an error reply, a device that does not
// answer, or what became of a command that was not done (in words, the command in the tip).
//
// UI thread only. It shows what the session's signals carry; the data module's actions start and
// end the session.

#include <QObject>

#include <cstdint>
#include <functional>

class QToolButton;

namespace qm {

class Lamp;
class TDM;
class ThermostatSession;
struct CommandOutcome;
struct DeviceState;

class SessionView : public QObject {
    Q_OBJECT
public:
    // `tip` is said when the pointer rests on the panel; empty: the text itself.
    using PanelWriter = std::function<void(int panel, const QString& text, const QString& tip)>;

    SessionView(QToolButton* sessionButton, Lamp* lamp, PanelWriter writePanel,
                ThermostatSession& session, TDM& dm, QObject* parent = nullptr);

    // Starts a session when none is open or starting, otherwise ends it (or cuts its start
    // short).
    void AdvShapeButton1Click();
    // Panels 2 and 1 after a status report: the status word and who has control, after the
    // cause of an alarm.
    void ShowStatusReport(const DeviceState& state);
    // Panel 1 of a status report: "Авария: <cause>; <control>" or the control alone.
    static QString StatusReportText(std::uint16_t statusWord);

private:
    void ShowState(const DeviceState& state);
    void ShowOutcome(const QString& command, const CommandOutcome& outcome);

    QToolButton* button_;
    Lamp* lamp_;
    PanelWriter writePanel_;
    ThermostatSession& session_;
    TDM& dm_;
    bool sayingNoAnswer_ = false;
};

} // namespace qm
