// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar: three rich-text panels. Panel 0 is as wide as its text, panel 2 at least
// kLastPanelMinWidth and right-aligned, panel 1 takes the rest.
#include "TfrmThermostat.h"

#include "Messages.h"
#include "RichText.h"

#include <QEvent>
#include <QLabel>
#include <QStatusBar>

#include <algorithm>

namespace qm {
namespace {

constexpr int kPanelGap = 2;

} // namespace

void TfrmThermostat::CreateStatusBar() {
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setMinimumHeight(StatusBar->fontMetrics().height() + 10);
    setStatusBar(StatusBar);
    // The panels are placed by StatusBarResize, not by the bar's own layout.
    for (int i = 0; i < kStatusPanelCount; ++i) {
        auto* panel = new QLabel(StatusBar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setTextFormat(Qt::RichText);
        StatusPanels[i] = panel;
    }
    StatusPanels[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetStatusPanelText(0, QStringLiteral("QM7350"));
    StatusPanels[0]->setToolTip(HintText(tr("Информация о приборе"), LoadStr2(23)));
    StatusBar->installEventFilter(this);
}

bool TfrmThermostat::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StatusBar && event->type() == QEvent::Resize)
        StatusBarResize();
    return QMainWindow::eventFilter(watched, event);
}

void TfrmThermostat::StatusBarResize() {
    const int height = StatusBar->height() - 2 * kPanelGap;
    QLabel* first = StatusPanels[0];
    QLabel* middle = StatusPanels[1];
    QLabel* last = StatusPanels[2];
    const int firstWidth = first->sizeHint().width();
    const int lastWidth = std::max(kLastPanelMinWidth, last->sizeHint().width());
    const int middleWidth = std::max(0, StatusBar->width() - firstWidth - lastWidth - 4);
    first->setGeometry(0, kPanelGap, firstWidth, height);
    middle->setGeometry(firstWidth + kPanelGap, kPanelGap, middleWidth, height);
    last->setGeometry(StatusBar->width() - lastWidth, kPanelGap, lastWidth, height);
}

void TfrmThermostat::SetStatusPanelText(int panel, const QString& text) {
    SetStatusPanelText(panel, text, QString());
}

// Panel 1 may be too narrow for its text: its tip holds it whole (panel 0 has a hint of its own).
void TfrmThermostat::SetStatusPanelText(int panel, const QString& text, const QString& tip) {
    if (panel < 0 || panel >= kStatusPanelCount)
        return;
    statusPanelTexts_[panel] = text;
    StatusPanels[panel]->setText(BoldTagsOnly(text));
    if (panel != 0)
        StatusPanels[panel]->setToolTip(tip.isEmpty() ? PlainText(text) : tip);
    StatusBarResize();
}

QString TfrmThermostat::StatusPanelText(int panel) const {
    if (panel < 0 || panel >= kStatusPanelCount)
        return {};
    return statusPanelTexts_[panel];
}

} // namespace qm
