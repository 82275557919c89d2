// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolTips.h"

#include "Errors.h"
#include "IniFile.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <limits>

namespace qm {

// Converts typed seconds to milliseconds and back for a caption, and answers tool-tip events
// before the widgets see them. The filter reads the shown flag and the duration at each event, so
// a changed setting applies from the next tip on.
int HintPauseFromInput(const QString& seconds) {
    // With a 32-bit int this is 2147483: that many seconds still fit, and 2147484 is refused
    // before the multiplication could overflow.
    constexpr int kMaxSeconds = std::numeric_limits<int>::max() / 1000;
    const std::optional<int> value = ParseIniInteger(seconds);
    if (!value || *value < 0 || *value > kMaxSeconds)
        throw ConversionError(seconds);
    return *value * 1000;
}

QString HintPauseCaption(const QString& pattern, int durationMs) {
    return QString(pattern).replace(QStringLiteral("%d"), QString::number(durationMs / 1000));
}

ToolTipPolicy::ToolTipPolicy(QObject* parent) : QObject(parent) {
    if (qApp)
        qApp->installEventFilter(this);
}

void ToolTipPolicy::SetShown(bool shown) {
    shown_ = shown;
    // A tip already on screen does not pass the filter again, so it is taken down here.
    if (!shown_)
        QToolTip::hideText();
}

bool ToolTipPolicy::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    // Returning true consumes the event, so the widget cannot show its own tip.
    if (!shown_) {
        QToolTip::hideText();
        return true;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->toolTip().isEmpty())
        return false; // let the widget (or its parent) answer as usual
    // Qt takes 0 for "its own default"; 1 ms keeps "no time at all" meaning just that.
    const int duration = durationMs_ > 0 ? durationMs_ : 1;
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget,
                       QRect(), duration);
    return true;
}

} // namespace qm
