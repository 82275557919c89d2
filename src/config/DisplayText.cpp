// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayText.h"

namespace qm {

// Cleans device text for captions: a control run only sets gap, and the blank is written when a
// later character follows, so none is left at the end.
QString WithoutControlCharacters(const QString& text) {
    QString result;
    result.reserve(text.size());
    bool gap = false;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) {
            gap = true;
            continue;
        }
        if (gap && !result.isEmpty())
            result += u' ';
        gap = false;
        result += c;
    }
    return result;
}

QString WindowTitle(const QString& caption, const QString& identity, const QString& port) {
    // Trimmed before the empty test, so an identity of blanks alone yields to the port.
    QString device = WithoutControlCharacters(identity).trimmed();
    if (device.isEmpty())
        device = WithoutControlCharacters(port).trimmed();
    return device.isEmpty() ? caption : device + QStringLiteral(" — ") + caption;
}

} // namespace qm
