// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's arguments as text, without losing a file name that is no UTF-8: each byte that
// is not part of a UTF-8 character stands for itself as one of the code points U+DC80 to
// U+DCFF (which no UTF-8 text holds), and goes back to that byte when the name is opened.
// Qt would turn such a byte into U+FFFD, and the file could never be opened. Values in,
// values out.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// One argument as the system gave it.
QString ArgumentText(const QByteArray& bytes);
QStringList ArgumentWords(int argc, char** argv); // without the program's name
// The bytes to open a name by: ArgumentText undone.
QByteArray NativePath(const QString& name);
// The byte the character at `at` stands for, when it stands for one (a lone surrogate, not
// the second half of a pair).
std::optional<unsigned char> EscapedByte(const QString& text, qsizetype at);

} // namespace qm
