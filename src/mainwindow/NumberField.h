// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A spin field that holds exactly what the operator typed: no keystroke is dropped and nothing
// is corrected when the field loses the focus or takes Return, so the text can be checked, and
// refused with a reason, before anything is sent. The arrows, the wheel and the Up, Down, Page
// Up and Page Down keys step a value within the bounds; the bounds limit only that stepping,
// never a value set from code. Numbers are shown in the field's locale, which is read together
// with '.'.
//
// UI thread only.

#include <QAbstractSpinBox>

#include <optional>

namespace qm {

class NumberField : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit NumberField(QWidget* parent = nullptr);

    void setDecimals(int decimals);
    void setSingleStep(double step);
    // The bounds of stepping.
    void setRange(double minimum, double maximum);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }

    // Shows the value with the field's decimals.
    void setValue(double value);
    // Shows that no value is known ("—"); nothing can be stepped from it.
    void SetUnknown();
    // The text's value, when it reads as a number.
    std::optional<double> value() const;
    // Whether the operator changed the text since the program last set a value.
    bool IsEdited() const { return text() != shownText_; }

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    QString Format(double value) const;

    int decimals_ = 1;
    double step_ = 0.1;
    double minimum_ = 0.0;
    double maximum_ = 99.0;
    QString shownText_;
};

} // namespace qm
