// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalColours.h"

namespace qm {

// Turns a row's flags into its colours; the error background is set last, so a local alarm row
// keeps grey text on errorColour.
RowColours JournalRowColours(JournalFlags flags, const QColor& buttonFace,
                             const QColor& errorColour) {
    RowColours c;
    if (flags.local) {
        c.background = buttonFace;
        c.text = kLocalTextColour;
    } else {
        c.background = kRemoteRowColour;
    }
    if (flags.error)
        c.background = errorColour;
    return c;
}

} // namespace qm
