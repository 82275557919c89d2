#pragma once
// A round lamp with an on and an off state (the connection lamp).

#include <QColor>
#include <QWidget>

namespace qm {

class Lamp : public QWidget {
    Q_OBJECT
public:
    explicit Lamp(QWidget* parent = nullptr);

    void SetOn(bool on);
    bool IsOn() const { return on_; }
    QColor CurrentColor() const { return on_ ? onColor_ : offColor_; }

    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_ = false;
    QColor onColor_{0x2E, 0xCC, 0x40};
    QColor offColor_{Qt::lightGray}; // silver
};

} // namespace qm
