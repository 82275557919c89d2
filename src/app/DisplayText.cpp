/*
 * Copies the text and only remembers control characters, writing a blank once another character
 * follows: CR LF "A" NUL NUL "B" LF gives "A B".
 */
#include "DisplayText.h"

namespace qm {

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

} // namespace qm
