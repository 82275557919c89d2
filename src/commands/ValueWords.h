// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A value for the device typed as a word, checked the same way on qm7350ctl's command line and
// in the broker's command payloads: the value, or the reason (empty when the word is good).

#include "DeviceNumbers.h"
#include "RegulationInput.h"

#include <QString>

#include <optional>

namespace qm {

// The one set-point rule (RegulationInput): whole tenths, '.' as the point, no exponent, within
// the device's range, or within `range` (the limits in force). `setPoint` may be null.
QString ReadSetPointWord(const QString& word, double* setPoint);
QString ReadSetPointWord(const QString& word, SetPointRange range, double* setPoint);
QString ReadLimitWords(const QString& lowText, const QString& highText, int* low, int* high);
QString ReadPeriodWord(const QString& text, int* tenths);
QString ReadProgramNumberWord(const QString& word, int* program);

// A finite number in the C locale ('.' as the decimal point).
std::optional<double> NumberWord(const QString& text);

} // namespace qm
