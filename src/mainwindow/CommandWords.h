// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Commands as the operator knows them: the status bar says "start of regulation", not "06 1".
// A text that is no command the window itself sends is shown as it was typed.

#include "CommandOutcome.h"

#include <QCoreApplication>
#include <QString>

namespace qm {

class CommandWords {
    Q_DECLARE_TR_FUNCTIONS(qm::CommandWords)

public:
    // "06 1" gives "пуск регулирования", "08 25.5" "уставка 25.5"; other texts stay as they are.
    static QString Of(const QString& command);
    // What became of the command, in those words (OutcomeTexts::Of); empty when it was done.
    static QString Outcome(const QString& command, const CommandOutcome& outcome);
};

} // namespace qm
