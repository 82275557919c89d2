// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the dashboard's server: built in Russian, translated by the language catalogues
// under the context "qm::DashboardText". The page's own texts are PageTexts.

#include <QCoreApplication>

namespace qm {

class DashboardText {
    Q_DECLARE_TR_FUNCTIONS(qm::DashboardText)
};

} // namespace qm
