// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small rich-text helpers for tool tips and status panels.

#include <QString>

namespace qm {

// A tool tip of a bold title line followed by the notes; line feeds in the notes are kept.
QString HintText(const QString& title, const QString& notes);

// Text for a rich-text label that honours only "<b>" and "</b>": everything else, including
// text that came from the device, is shown literally.
QString BoldTagsOnly(const QString& text);
// The same text without its "<b>" and "</b>" tags.
QString PlainText(const QString& text);

// What stands on screen for a value that is not known (yet).
inline const QString kUnknownText = QStringLiteral("—");

} // namespace qm
