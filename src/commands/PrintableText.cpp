// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintableText.h"

#include "FileNames.h"

namespace qm {
namespace {

// Makes text fit for a terminal by replacing control characters with visible escapes. Printable
// and PrintableLines share Escaped and differ in whether line ends and tabs stay; PrintableJson
// works on finished JSON and uses escapes that JSON itself understands.
bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Padded to two digits: 0x7 gives \x07.
QString Hex(unsigned value) {
    return QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
}

// A backslash is left as it is, so the result is for reading and cannot be turned back without
// doubt. EscapedByte gets the whole text because it looks at the character before.
QString Escaped(const QString& text, bool keepLayout) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        const char16_t u = c.unicode();
        if (keepLayout && (u == u'\n' || u == u'\t'))
            shown += c;
        else if (u == u'\n')
            shown += QLatin1String("\\n");
        else if (u == u'\t')
            shown += QLatin1String("\\t");
        else if (u == u'\r')
            shown += QLatin1String("\\r");
        else if (IsControl(u))
            shown += Hex(u);
        else if (const std::optional<unsigned char> byte = EscapedByte(text, at))
            shown += Hex(*byte);
        else
            shown += c;
    }
    return shown;
}

} // namespace

QString Printable(const QString& text) {
    return Escaped(text, false);
}

QString PrintableLines(const QString& text) {
    return Escaped(text, true);
}

QByteArray PrintableJson(const QByteArray& json) {
    const QString text = QString::fromUtf8(json);
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() >= 0x7F && c.unicode() <= 0x9F)
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown.toUtf8();
}

} // namespace qm
