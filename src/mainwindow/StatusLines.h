// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two fixed-column status lines of the control panel, computed afresh from one copy of the
// device values. Numbers use the given locale; the heads ("TEMP"/"Temp", "RUN"/"OFF" in
// English) are words of the language (context "qm::StatusLines").

#include "DeviceState.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace qm {

struct StatusLineTexts {
    QString line1;
    QString line2;
    std::optional<int> programNumber; // in program mode: the value for edProgNum
};

StatusLineTexts StatusLinesFor(const DeviceValues& values, const QLocale& locale);

// "#,#0.0": grouped thousands, at least one integer digit, one decimal.
QString FormatTenths(double value, const QLocale& locale);

} // namespace qm
