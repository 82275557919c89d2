// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the operator typed into the set-point and program-number fields, read before anything is
// sent: the value the device is to get, or the reason it is refused. Nothing is rounded, cut or
// clamped on the way: a text the device could only take changed is refused. The decimal
// separator of the language and '.' are both read.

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

class RegulationInput {
    Q_DECLARE_TR_FUNCTIONS(qm::RegulationInput)

public:
    static constexpr int kProgramCount = 10; // programs 0 to 9

    // A set point the device takes: a number in tenths of a degree within the limits (both
    // inclusive).
    static CheckedInput<double> SetPoint(const QString& text, const QLocale& locale, double minimum,
                                         double maximum);
    // A program number, 0 to 9.
    static CheckedInput<int> ProgramNumber(const QString& text);

private:
    static QString NotANumber(const QString& text, const QLocale& locale);
};

} // namespace qm
