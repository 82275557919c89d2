// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text from outside (the device's identity and frames, an argument, a file name) shown on a
// terminal: control characters escaped, so an ESC sequence in an identity cannot recolour or
// rewrite the user's terminal, and a line end in an argument cannot fake a line of output.
// Values in, values out.

#include <QByteArray>
#include <QString>

namespace qm {

// Every control character as an escape: \t, \n, \r, else \xHH (C0, DEL and C1); a byte of a
// file name that was no UTF-8 (see ArgumentText) as \xHH too.
QString Printable(const QString& text);
// As Printable, but line ends and tabs stay: for whole messages and tables made here.
QString PrintableLines(const QString& text);
// JSON as QJsonDocument writes it, with DEL and C1 characters (which it leaves as they are)
// written as \u00HH; they stand only inside strings there.
QByteArray PrintableJson(const QByteArray& json);

} // namespace qm
