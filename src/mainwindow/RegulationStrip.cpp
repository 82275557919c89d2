// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegulationStrip.h"

#include "NumberField.h"
#include "RangeSlider.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

namespace qm {
namespace {

template <typename W> W* Named(W* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

QToolButton* IconButton(QWidget* page, const char* name, const QRect& geometry,
                        const QString& tip) {
    auto* button = Named(new QToolButton(page), name, geometry);
    button->setIcon(QIcon(QStringLiteral(":/icons/save.png")));
    button->setIconSize({16, 16});
    button->setToolTip(tip);
    return button;
}

QToolButton* TextButton(QWidget* page, const char* name, const QRect& geometry, const QString& text,
                        const QString& icon) {
    auto* button = Named(new QToolButton(page), name, geometry);
    button->setText(text);
    button->setIcon(QIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

} // namespace

RegulationStrip::RegulationStrip(QWidget* page) {
    CreateLabels(page);
    CreateModeControls(page);
    CreateRunControls(page);
    CreateLimitControls(page);
    CreateTelemetryControls(page);
}

void RegulationStrip::CreateLabels(QWidget* page) {
    lbT_Main = Named(new QLabel(page), "lbT_Main", {8, 2, 132, 42});
    QFont big = lbT_Main->font();
    big.setPointSize(20);
    big.setBold(true);
    lbT_Main->setFont(big);
    lbMode = Named(new QLabel(page), "lbMode", {8, 46, 132, 18});
    Line1 = Named(new QLabel(page), "Line1", {8, 66, 132, 18});
    Line2 = Named(new QLabel(page), "Line2", {8, 84, 132, 18});
    // The status lines are columns of fixed width.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QLabel* label : {lbT_Main, lbMode, Line1, Line2}) {
        label->setAlignment(Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
    }
    Line1->setFont(fixed);
    Line2->setFont(fixed);
}

void RegulationStrip::CreateModeControls(QWidget* page) {
    rbTemp = Named(new QRadioButton(tr("Температура"), page), "rbTemp", {152, 6, 110, 22});
    rbProg = Named(new QRadioButton(tr("Программа"), page), "rbProg", {152, 34, 110, 22});

    edSetPoint = Named(new NumberField(page), "edSetPoint", {264, 5, 70, 24});
    edSetPoint->setDecimals(1);
    edSetPoint->setSingleStep(0.1);
    edSetPoint->setRange(-100.0, 100.0);
    edSetPoint->setValue(-100.0);

    edProgNum = Named(new NumberField(page), "edProgNum", {264, 33, 70, 24});
    edProgNum->setDecimals(0);
    edProgNum->setSingleStep(1);
    edProgNum->setRange(0, 9);
    edProgNum->setValue(0);

    // Under the run buttons, across the strip: it must read on every look, the red one too.
    lbInputMessage = Named(new QLabel(page), "lbInputMessage", {152, 104, 530, 20});
    lbInputMessage->setTextFormat(Qt::PlainText);
    lbInputMessage->setStyleSheet(QStringLiteral("QLabel { background: #fff4d6; color: #7a0000; "
                                                 "border: 1px solid #7a0000; padding: 0 4px; }"));
    lbInputMessage->hide();

    btSetPointSave =
        IconButton(page, "btSetPointSave", {338, 5, 26, 24}, tr("Записать уставку в термостат"));
    btProgNumSave = IconButton(page, "btProgNumSave", {338, 33, 26, 24},
                               tr("Записать номер программы в термостат"));
}

void RegulationStrip::CreateRunControls(QWidget* page) {
    btStart = TextButton(page, "btStart", {152, 70, 106, 30}, tr("Старт"),
                         QStringLiteral(":/icons/start.png"));
    btStop = TextButton(page, "btStop", {264, 70, 100, 30}, tr("Стоп"),
                        QStringLiteral(":/icons/stop.png"));
}

void RegulationStrip::CreateLimitControls(QWidget* page) {
    RangeMinMax = Named(new RangeSlider(page), "RangeMinMax", {380, 4, 270, 40});
    RangeMinMax->SetRange(-60, 90);
    RangeMinMax->SetPositions(-60, 90);
    RangeMinMax->SetTrackLabelFormat(tr("Пределы температур Min: %d  Max: %d"));
    btMinMaxSave = IconButton(page, "btMinMaxSave", {656, 14, 26, 24},
                              tr("Записать пределы температур в термостат"));
}

void RegulationStrip::CreateTelemetryControls(QWidget* page) {
    cbTelemetry = Named(new QCheckBox(tr("Телеметрия"), page), "cbTelemetry", {380, 58, 110, 22});
    spinTelemetryPeriod = Named(new QDoubleSpinBox(page), "spinTelemetryPeriod", {494, 57, 70, 24});
    spinTelemetryPeriod->setDecimals(1);
    spinTelemetryPeriod->setSingleStep(0.1);
    spinTelemetryPeriod->setRange(1.0, 25.5);
}

std::array<QWidget*, RegulationStrip::kControlCount> RegulationStrip::Controls() const {
    return {lbT_Main, lbMode,         cbTelemetry,   spinTelemetryPeriod, RangeMinMax,   btStart,
            btStop,   Line1,          Line2,         edSetPoint,          edProgNum,     rbTemp,
            rbProg,   btSetPointSave, btProgNumSave, btMinMaxSave,        lbInputMessage};
}

void RegulationStrip::ShowInputProblem(const QString& reason) {
    lbInputMessage->setText(reason);
    lbInputMessage->setToolTip(reason);
    lbInputMessage->setVisible(!reason.isEmpty());
}

void RegulationStrip::MoveTo(QWidget* page) {
    for (QWidget* control : Controls()) {
        if (control->parentWidget() == page)
            continue;
        const QRect geometry = control->geometry();
        control->setParent(page);
        control->setGeometry(geometry);
        control->setVisible(control != lbInputMessage || !lbInputMessage->text().isEmpty());
    }
}

} // namespace qm
