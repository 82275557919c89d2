// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The strip of regulation controls. It belongs to no ribbon page: the window moves it onto
// whichever page is active, and every control keeps its position there. The set-point and
// program-number fields hold what the operator typed; a text that is not sent is told beside
// them.

#include <QCoreApplication>

#include <array>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class QToolButton;
class QWidget;

namespace qm {

class NumberField;
class RangeSlider;

class RegulationStrip {
    Q_DECLARE_TR_FUNCTIONS(qm::RegulationStrip)

public:
    static constexpr std::size_t kControlCount = 17;

    // The controls are created on page.
    explicit RegulationStrip(QWidget* page);

    // Moves every control onto page, in the strip's order.
    void MoveTo(QWidget* page);
    // The controls in the strip's order.
    std::array<QWidget*, kControlCount> Controls() const;

    QLabel* lbT_Main;
    QLabel* lbMode;
    QCheckBox* cbTelemetry;
    QDoubleSpinBox* spinTelemetryPeriod;
    RangeSlider* RangeMinMax;
    QToolButton* btStart;
    QToolButton* btStop;
    QLabel* Line1;
    QLabel* Line2;
    NumberField* edSetPoint;
    NumberField* edProgNum;
    QRadioButton* rbTemp;
    QRadioButton* rbProg;
    QToolButton* btSetPointSave;
    QToolButton* btProgNumSave;
    QToolButton* btMinMaxSave;
    // Why the set point or the program number was not sent; hidden while there is nothing to
    // say.
    QLabel* lbInputMessage;

    // Says why a field's text was not sent, beside the field; an empty reason clears it.
    void ShowInputProblem(const QString& reason);

private:
    void CreateLabels(QWidget* page);
    void CreateModeControls(QWidget* page);
    void CreateRunControls(QWidget* page);
    void CreateLimitControls(QWidget* page);
    void CreateTelemetryControls(QWidget* page);
};

} // namespace qm
