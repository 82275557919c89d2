// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the report's page, built in Russian and translated by the language catalogues
// under the context "qm::ReportPage".

#include <QCoreApplication>

namespace qm {

class ReportPage {
    Q_DECLARE_TR_FUNCTIONS(qm::ReportPage)
};

} // namespace qm
