// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The journal rows' colours: light blue under computer control, the button face with grey text
// under local control, the error colour for an alarm.

#include "StatusText.h"

#include <QColor>

#include <optional>

namespace qm {

// Every cell of a row gets the same colours; an empty text colour keeps the view's own.
struct RowColours {
    QColor background;
    std::optional<QColor> text;
};
inline const QColor kRemoteRowColour{230, 241, 255};
// Grey, yet dark enough to read at 4.5:1 on the button face and on the error colour.
inline const QColor kLocalTextColour{0x59, 0x59, 0x59};
RowColours JournalRowColours(JournalFlags flags, const QColor& buttonFace,
                             const QColor& errorColour);

} // namespace qm
