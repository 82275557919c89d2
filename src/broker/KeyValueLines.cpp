// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyValueLines.h"

namespace qm {

// Splits text into numbered key and value lines; counting comes before skipping, so numbers match
// the file.
QList<KeyValueLine> ReadKeyValueLines(const QByteArray& text) {
    QList<KeyValueLine> result;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // Only the first '=' splits: "k = a=b" gives "a=b". Without one, key and value both hold
        // the whole line.
        result.append({static_cast<int>(i) + 1, equals >= 0, line.left(equals).trimmed().toLower(),
                       line.mid(equals + 1).trimmed()});
    }
    return result;
}

} // namespace qm
