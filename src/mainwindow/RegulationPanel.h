// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The regulation controls' handlers: each action becomes one command to the session; no reply
// is awaited (the device's next status report brings the new state back). The set point and the
// program number are sent only as typed: a text the device could only take changed (outside the
// limits, finer than tenths, not a number) is refused with its reason beside the field and
// nothing is sent. A command the session refuses is told through `refused`.
//
// UI thread only.

#include <QObject>

namespace qm {

class RegulationStrip;
class ThermostatSession;

class RegulationPanel : public QObject {
    Q_OBJECT
public:
    RegulationPanel(RegulationStrip& strip, ThermostatSession& session, QObject* parent = nullptr);

    void btStartClick();
    void btStopClick();
    void btSetPointSaveClick();
    void btProgNumSaveClick();
    void btMinMaxSaveClick();
    void rbTempClick();
    void rbProgClick();

signals:
    void refused(const QString& reason);

private:
    void Send(const QString& command);
    bool ModeChoiceIsSent(bool checked) const;
    void SendSetPoint();
    void SendProgramNumber();

    RegulationStrip& strip_;
    ThermostatSession& session_;
};

} // namespace qm
