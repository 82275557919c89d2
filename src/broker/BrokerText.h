// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the broker's shared parts: built in Russian, translated by the language catalogues
// under the context "qm::BrokerText", whichever face of the broker shows them.

#include <QCoreApplication>

namespace qm {

class BrokerText {
    Q_DECLARE_TR_FUNCTIONS(qm::BrokerText)
};

} // namespace qm
