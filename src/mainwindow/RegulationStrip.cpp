// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegulationStrip.h"

#include "NumberField.h"
#include "RangeSlider.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace qm {
namespace {

// Returns the widget with its own type, so that creating, naming and placing it fit in one
// expression. The geometry is relative to the page.
template <typename W> W* Named(W* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// The button shows only an icon, so the tooltip is the one place that tells the operator what it
// saves.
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

// Each control becomes a child of the page, which therefore owns it; the strip keeps plain
// pointers. MoveTo passes that ownership on to the next page, so destroying the page that holds
// the controls destroys them too.
RegulationStrip::RegulationStrip(QWidget* page) {
    CreateLabels(page);
    CreateModeControls(page);
    CreateRunControls(page);
    CreateLimitControls(page);
    CreateTelemetryControls(page);
}

void RegulationStrip::CreateLabels(QWidget* page) {
    lbT_Main_ = Named(new QLabel(page), "lbT_Main", {8, 2, 132, 42});
    QFont big = lbT_Main_->font();
    big.setPointSize(20);
    big.setBold(true);
    lbT_Main_->setFont(big);
    lbMode_ = Named(new QLabel(page), "lbMode", {8, 46, 132, 18});
    Line1_ = Named(new QLabel(page), "Line1", {8, 66, 132, 18});
    Line2_ = Named(new QLabel(page), "Line2", {8, 84, 132, 18});
    // The status lines are columns of fixed width.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QLabel* label : {lbT_Main_, lbMode_, Line1_, Line2_}) {
        label->setAlignment(Qt::AlignCenter);
        // Plain text keeps a "<" in a value or status line from being taken for markup.
        label->setTextFormat(Qt::PlainText);
    }
    Line1_->setFont(fixed);
    Line2_->setFont(fixed);
}

// The message label is made here because it serves the two fields created here. It is cleared on
// textEdited, which reports the operator's typing but not text set from code.
void RegulationStrip::CreateModeControls(QWidget* page) {
    // The two buttons exclude each other because they share a parent, so they have to stay on the
    // same page.
    rbTemp_ = Named(new QRadioButton(tr("Температура"), page), "rbTemp", {152, 6, 110, 22});
    rbProg_ = Named(new QRadioButton(tr("Программа"), page), "rbProg", {152, 34, 110, 22});

    edSetPoint_ = Named(new NumberField(page), "edSetPoint", {264, 5, 70, 24});
    edSetPoint_->setDecimals(1);
    edSetPoint_->setSingleStep(0.1);
    // This range also serves as the limits for a typed set point until the device has reported its
    // own.
    edSetPoint_->setRange(-100.0, 100.0);
    edSetPoint_->SetUnknown(); // until the device reports its set point

    edProgNum_ = Named(new NumberField(page), "edProgNum", {264, 33, 70, 24});
    edProgNum_->setDecimals(0);
    edProgNum_->setSingleStep(1);
    edProgNum_->setRange(0, 9);
    edProgNum_->SetUnknown();

    // Under the run buttons, across the strip: it must read on every look, the red one too.
    lbInputMessage_ = Named(new QLabel(page), "lbInputMessage", {152, 104, 530, 20});
    lbInputMessage_->setTextFormat(Qt::PlainText);
    lbInputMessage_->setStyleSheet(QStringLiteral("QLabel { background: #fff4d6; color: #7a0000; "
                                                  "border: 1px solid #7a0000; padding: 0 4px; }"));
    // Hidden explicitly, since a child that was never hidden would appear together with its page.
    lbInputMessage_->hide();
    // A reason given for a text the operator has since changed would speak of another text.
    for (NumberField* field : {edSetPoint_, edProgNum_})
        QObject::connect(field->findChild<QLineEdit*>(), &QLineEdit::textEdited, lbInputMessage_,
                         [this] { ShowInputProblem({}); });

    // Each save button sits on the row of its field: the field ends at 264 + 70 = 334 and the
    // button starts at 338, a gap of 4 pixels.
    btSetPointSave_ =
        IconButton(page, "btSetPointSave", {338, 5, 26, 24}, tr("Записать уставку в термостат"));
    btProgNumSave_ = IconButton(page, "btProgNumSave", {338, 33, 26, 24},
                                tr("Записать номер программы в термостат"));
}

void RegulationStrip::CreateRunControls(QWidget* page) {
    btStart_ = TextButton(page, "btStart", {152, 70, 106, 30}, tr("Старт"),
                          QStringLiteral(":/icons/start.png"));
    btStop_ = TextButton(page, "btStop", {264, 70, 100, 30}, tr("Стоп"),
                         QStringLiteral(":/icons/stop.png"));
}

void RegulationStrip::CreateLimitControls(QWidget* page) {
    RangeMinMax_ = Named(new RangeSlider(page), "RangeMinMax", {380, 4, 270, 40});
    // Narrower than the set-point field's -100 to 100, so a set point typed before the limits are
    // known may lie outside this track.
    RangeMinMax_->SetRange(-60, 90);
    RangeMinMax_->SetUnknown(); // until the device reports its limits
    RangeMinMax_->SetTrackLabelFormat(tr("Пределы температур: от %d до %d"));
    btMinMaxSave_ = IconButton(page, "btMinMaxSave", {656, 14, 26, 24},
                               tr("Записать пределы температур в термостат"));
}

void RegulationStrip::CreateTelemetryControls(QWidget* page) {
    cbTelemetry_ = Named(new QCheckBox(tr("Телеметрия"), page), "cbTelemetry", {380, 58, 110, 22});
    spinTelemetryPeriod_ =
        Named(new QDoubleSpinBox(page), "spinTelemetryPeriod", {494, 57, 70, 24});
    spinTelemetryPeriod_->setDecimals(1);
    spinTelemetryPeriod_->setSingleStep(0.1);
    // A new spin box holds 0, so setting this range raises its value to 1.0 at once.
    spinTelemetryPeriod_->setRange(1.0, 25.5);
}

// The list must hold exactly kControlCount entries. One too many does not compile, but one too few
// leaves a null pointer at the end, which MoveTo would dereference. A new control needs both the
// entry and the higher count.
std::array<QWidget*, RegulationStrip::kControlCount> RegulationStrip::Controls() const {
    return {
        lbT_Main_, lbMode_,         cbTelemetry_,   spinTelemetryPeriod_, RangeMinMax_,   btStart_,
        btStop_,   Line1_,          Line2_,         edSetPoint_,          edProgNum_,     rbTemp_,
        rbProg_,   btSetPointSave_, btProgNumSave_, btMinMaxSave_,        lbInputMessage_};
}

// The tooltip repeats the reason in case it is longer than the label is wide. Visibility follows
// the text, and MoveTo relies on the same rule.
void RegulationStrip::ShowInputProblem(const QString& reason) {
    lbInputMessage_->setText(reason);
    lbInputMessage_->setToolTip(reason);
    lbInputMessage_->setVisible(!reason.isEmpty());
}

void RegulationStrip::MoveTo(QWidget* page) {
    for (QWidget* control : Controls()) {
        // Makes a repeated call for the same page do nothing.
        if (control->parentWidget() == page)
            continue;
        // setParent moves a widget to the new parent's origin and hides it, so the geometry is
        // saved first and both are restored afterwards.
        const QRect geometry = control->geometry();
        control->setParent(page);
        control->setGeometry(geometry);
        // Every control is shown again except a message label with no text, which would otherwise
        // appear as an empty box.
        control->setVisible(control != lbInputMessage_ || !lbInputMessage_->text().isEmpty());
    }
}

} // namespace qm
