// SPDX-License-Identifier: GPL-3.0-or-later
#include "RichText.h"

namespace qm {
namespace {

QString EscapedWithBreaks(const QString& text) {
    // Escape first: done after the replacement, it would turn the inserted break tags into visible
    // text.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

} // namespace

QString HintText(const QString& title, const QString& notes) {
    if (notes.isEmpty())
        return QStringLiteral("<b>%1</b>").arg(EscapedWithBreaks(title));
    return QStringLiteral("<b>%1</b><br>%2")
        .arg(EscapedWithBreaks(title), EscapedWithBreaks(notes));
}

QString BoldTagsOnly(const QString& text) {
    QString html = text.toHtmlEscaped();
    // Only the exact escaped form of each tag is turned back, so a bold tag with attributes stays
    // literal. Text that already held the escaped form had its ampersand escaped again above, and
    // does not match here.
    html.replace(QLatin1String("&lt;b&gt;"), QLatin1String("<b>"), Qt::CaseInsensitive);
    html.replace(QLatin1String("&lt;/b&gt;"), QLatin1String("</b>"), Qt::CaseInsensitive);
    return html;
}

QString PlainText(const QString& text) {
    QString plain = text;
    plain.remove(QLatin1String("<b>"), Qt::CaseInsensitive);
    plain.remove(QLatin1String("</b>"), Qt::CaseInsensitive);
    return plain;
}

} // namespace qm
