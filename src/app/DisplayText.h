#pragma once
// Texts from the device made fit for a one-line caption.

#include <QString>

namespace qm {

// Every run of control characters (C0, DEL, C1) between other characters becomes one blank;
// runs at either end are dropped. A device identity ending in CR LF or carrying a stray byte
// would otherwise break or garble the caption.
QString WithoutControlCharacters(const QString& text);

} // namespace qm
