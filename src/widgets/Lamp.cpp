// SPDX-License-Identifier: GPL-3.0-or-later
#include "Lamp.h"

#include <QPainter>
#include <QRadialGradient>

namespace qm {

// Paints a round bulb of fixed size from two flags, repainting only when a flag really changes; on
// outranks waiting, so a waiting lamp that is lit shows its waiting colour only once switched off.
Lamp::Lamp(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
}

void Lamp::SetOn(bool on) {
    if (on_ == on)
        return;
    on_ = on;
    update();
}

void Lamp::SetWaiting(bool waiting) {
    if (waiting_ == waiting)
        return;
    waiting_ = waiting;
    update();
}

void Lamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the outline: an 18 pixel widget gets a 15 pixel bulb.
    const QRectF bulb = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor color = CurrentColor();
    QRadialGradient light(bulb.center() - QPointF(bulb.width() / 5, bulb.height() / 5),
                          bulb.width() * 0.7);
    light.setColorAt(0.0, color.lighter(160));
    light.setColorAt(1.0, color.darker(115));
    painter.setBrush(light);
    painter.setPen(QPen(color.darker(170), 1.0));
    painter.drawEllipse(bulb);
}

} // namespace qm
