// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds the texts of a window that are not shown whole: a label, button, tab, column title,
// cell or edit field whose text needs more room than the part of it that its parents let be
// seen. Each finding names the widget and the text.

#include <QStringList>

class QWidget;

namespace qm::test {

// Every visible text under `root` that is cut; empty when all fit.
QStringList CutTexts(const QWidget* root);

} // namespace qm::test
