// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberField.h"

#include "RegulationInput.h"
#include "RichText.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace qm {

// The text in the line edit is the field's only store of its number. setValue and SetUnknown write
// that text and keep a copy in shownText_, value() parses it afresh on each call, and stepBy
// reads, computes and writes back through the same two paths.
NumberField::NumberField(QWidget* parent) : QAbstractSpinBox(parent) {
    setValue(0.0);
}

void NumberField::setDecimals(int decimals) {
    decimals_ = std::max(0, decimals);
}

void NumberField::setSingleStep(double step) {
    step_ = step;
}

void NumberField::setRange(double minimum, double maximum) {
    // Bounds given in reverse are swapped: setRange(5, 1) gives 1 to 5. The text already shown is
    // not touched.
    minimum_ = std::min(minimum, maximum);
    maximum_ = std::max(minimum, maximum);
}

QString NumberField::Format(double value) const {
    QLocale shown = locale();
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    return shown.toString(value, 'f', decimals_);
}

void NumberField::setValue(double value) {
    shownText_ = Format(value);
    lineEdit()->setText(shownText_);
}

void NumberField::SetUnknown() {
    shownText_ = kUnknownText;
    lineEdit()->setText(shownText_);
}

std::optional<double> NumberField::value() const {
    return ReadDecimal(text(), locale());
}

void NumberField::stepBy(int steps) {
    const std::optional<double> current = value();
    if (!current)
        return;
    const double scale = std::pow(10.0, decimals_);
    // Rounded to the shown decimals: with one decimal, 20.04 plus 0.1 becomes 20.1. The clamp then
    // brings an outlying value to the bound, so 120 stepped down gives 99 by default.
    const double next = std::round((*current + steps * step_) * scale) / scale;
    setValue(std::clamp(next, minimum_, maximum_));
    // A step is the operator's own choice of value.
    shownText_.clear();
    selectAll();
}

QAbstractSpinBox::StepEnabled NumberField::stepEnabled() const {
    const std::optional<double> current = value();
    if (isReadOnly() || !current)
        return StepNone;
    StepEnabled enabled = StepNone;
    if (*current < maximum_)
        enabled |= StepUpEnabled;
    if (*current > minimum_)
        enabled |= StepDownEnabled;
    return enabled;
}

} // namespace qm
