// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts from the device made fit for a one-line caption, and the window's title.

#include <QString>

namespace qm {

// Every run of control characters (C0, DEL, C1) between other characters becomes one blank;
// runs at either end are dropped. A device identity ending in CR LF or carrying a stray byte
// would otherwise break or garble the caption.
QString WithoutControlCharacters(const QString& text);

// The window's title: the device first, so that a task bar that cuts titles still tells two
// windows apart - its identity once known, else its port - then the program's caption; the
// caption alone while neither is known.
QString WindowTitle(const QString& caption, const QString& identity, const QString& port);

} // namespace qm
