// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of qm7350ctl: built in Russian, translated by the language catalogues under the
// context "qm7350ctl", like the window's texts.

#include <QCoreApplication>

namespace qm {

class CtlText {
    Q_DECLARE_TR_FUNCTIONS(qm7350ctl)
};

} // namespace qm
