// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Errors that reach the user: the top-level error display shows message() in a message box.

#include <QString>
#include <stdexcept>

namespace qm {

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A text that should have been an integer (a settings value or an operator's input).
class ConversionError : public AppError {
public:
    explicit ConversionError(const QString& text)
        : AppError(QStringLiteral("''%1'' is not a valid integer value").arg(text)) {}
};

} // namespace qm
