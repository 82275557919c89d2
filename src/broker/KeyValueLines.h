// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines of the bridge's small files (the config file, the credentials file): "key = value",
// blank lines and lines starting with '#' skipped. Pure.

#include <QByteArray>
#include <QList>
#include <QString>

namespace qm {

struct KeyValueLine {
    int number = 0;         // from 1, as an editor counts
    bool hasEquals = false; // without it the line is no "key = value"
    QString key;            // trimmed, in lower case; the whole line without '='
    QString value;          // trimmed
};

QList<KeyValueLine> ReadKeyValueLines(const QByteArray& text);

} // namespace qm
