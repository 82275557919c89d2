// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the operator typed into the set-point and program-number fields, read before anything is
// sent: the value the device is to get, or the reason it is refused. Nothing is rounded, cut or
// clamped on the way: a text the device could only take changed is refused. The decimal
// separator of the language and '.' are both read.
//
// This is the one set-point rule of every face: the window's field, qm7350ctl's argument and
// the broker's payload text all go through SetPoint. A face without a language of its own
// passes QLocale::c(), which reads '.' only.

#include "DeviceState.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>

#include <optional>

namespace qm {

template <class T> struct CheckedInput {
    std::optional<T> value; // the value to send
    QString reason;         // empty when the value is taken
};

// A number as typed: blanks around it, an optional sign, digits, at most one decimal separator
// (the locale's or '.') and digits. No group separators, no exponent.
std::optional<double> ReadDecimal(const QString& text, const QLocale& locale);

// The set points a device takes: between its limits, both inclusive.
struct SetPointRange {
    double minimum = 0.0;
    double maximum = 0.0;
};

class RegulationInput {
    Q_DECLARE_TR_FUNCTIONS(qm::RegulationInput)

public:
    static constexpr int kProgramCount = 10; // programs 0 to 9
    // The widest limits the device accepts, and so the set points it may ever take.
    static constexpr SetPointRange kDeviceRange{-99.0, 99.0};

    // The limits in force when the device has told them, else its whole range.
    static SetPointRange RangeOf(const DeviceState& state);

    // A set point the device takes: a number in tenths of a degree (no exponent, no group
    // separators) within `range`.
    static CheckedInput<double> SetPoint(const QString& text, const QLocale& locale,
                                         SetPointRange range);
    // Within RangeOf(state).
    static CheckedInput<double> SetPoint(const QString& text, const QLocale& locale,
                                         const DeviceState& state);
    // As above, within explicit limits.
    static CheckedInput<double> SetPoint(const QString& text, const QLocale& locale, double minimum,
                                         double maximum);
    // A program number, 0 to 9.
    static CheckedInput<int> ProgramNumber(const QString& text);

private:
    static QString NotANumber(const QString& text, const QLocale& locale);
};

} // namespace qm
