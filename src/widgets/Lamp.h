// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A round lamp with an on and an off state and a waiting colour (the connection lamp: the link is
// open, but the device says nothing).

#include <QColor>
#include <QWidget>

namespace qm {

class Lamp : public QWidget {
    Q_OBJECT
public:
    explicit Lamp(QWidget* parent = nullptr);

    void SetOn(bool on);
    bool IsOn() const { return on_; }
    // Shown while the lamp is not on.
    void SetWaiting(bool waiting);
    bool IsWaiting() const { return waiting_; }
    QColor CurrentColor() const { return on_ ? onColor_ : waiting_ ? waitingColor_ : offColor_; }

    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_ = false;
    bool waiting_ = false;
    QColor onColor_{0x2E, 0xCC, 0x40};
    QColor waitingColor_{0xF0, 0xA8, 0x20}; // amber
    QColor offColor_{Qt::lightGray};        // silver
};

} // namespace qm
