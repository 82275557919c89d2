#pragma once
// The regulation controls' handlers: each action becomes one command to the session; no reply
// is awaited (the device's next status report brings the new state back). A command the session
// refuses is told through `refused`.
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

    RegulationStrip& strip_;
    ThermostatSession& session_;
};

} // namespace qm
