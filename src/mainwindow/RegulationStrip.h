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

    // The controls, by the names the window gives them as object names.
    QLabel* lbT_Main() const { return lbT_Main_; }
    QLabel* lbMode() const { return lbMode_; }
    QCheckBox* cbTelemetry() const { return cbTelemetry_; }
    QDoubleSpinBox* spinTelemetryPeriod() const { return spinTelemetryPeriod_; }
    RangeSlider* RangeMinMax() const { return RangeMinMax_; }
    QToolButton* btStart() const { return btStart_; }
    QToolButton* btStop() const { return btStop_; }
    QLabel* Line1() const { return Line1_; }
    QLabel* Line2() const { return Line2_; }
    NumberField* edSetPoint() const { return edSetPoint_; }
    NumberField* edProgNum() const { return edProgNum_; }
    QRadioButton* rbTemp() const { return rbTemp_; }
    QRadioButton* rbProg() const { return rbProg_; }
    QToolButton* btSetPointSave() const { return btSetPointSave_; }
    QToolButton* btProgNumSave() const { return btProgNumSave_; }
    QToolButton* btMinMaxSave() const { return btMinMaxSave_; }
    QLabel* lbInputMessage() const { return lbInputMessage_; }

    // Says why a field's text was not sent, beside the field; an empty reason clears it.
    void ShowInputProblem(const QString& reason);

private:
    void CreateLabels(QWidget* page);
    void CreateModeControls(QWidget* page);
    void CreateRunControls(QWidget* page);
    void CreateLimitControls(QWidget* page);
    void CreateTelemetryControls(QWidget* page);

    QLabel* lbT_Main_ = nullptr;
    QLabel* lbMode_ = nullptr;
    QCheckBox* cbTelemetry_ = nullptr;
    QDoubleSpinBox* spinTelemetryPeriod_ = nullptr;
    RangeSlider* RangeMinMax_ = nullptr;
    QToolButton* btStart_ = nullptr;
    QToolButton* btStop_ = nullptr;
    QLabel* Line1_ = nullptr;
    QLabel* Line2_ = nullptr;
    NumberField* edSetPoint_ = nullptr;
    NumberField* edProgNum_ = nullptr;
    QRadioButton* rbTemp_ = nullptr;
    QRadioButton* rbProg_ = nullptr;
    QToolButton* btSetPointSave_ = nullptr;
    QToolButton* btProgNumSave_ = nullptr;
    QToolButton* btMinMaxSave_ = nullptr;
    // Why the set point or the program number was not sent; hidden while there is nothing to
    // say.
    QLabel* lbInputMessage_ = nullptr;
};

} // namespace qm
