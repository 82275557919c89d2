#pragma once
// The regulation controls' handlers: each action becomes one command to the link; no reply is
// awaited (the device's next status report brings the new state back).

#include <QObject>

namespace qm {

class RegulationStrip;
class TDM;

class RegulationPanel : public QObject {
    Q_OBJECT
public:
    RegulationPanel(RegulationStrip& strip, TDM& dm, QObject* parent = nullptr);

    void btStartClick();
    void btStopClick();
    void btSetPointSaveClick();
    void btProgNumSaveClick();
    void btMinMaxSaveClick();
    void rbTempClick();
    void rbProgClick();

private:
    void Send(const QString& command);
    bool ModeChoiceIsSent(bool checked) const;

    RegulationStrip& strip_;
    TDM& dm_;
};

} // namespace qm
