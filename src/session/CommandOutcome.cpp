// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandOutcome.h"

namespace qm {

// Translates a link's refusal into an outcome and an outcome into a sentence for the operator.
// NotSentOutcome wraps a refusal with the reason ReasonOf gives it. OutcomeTexts::Of builds the
// sentence by kind and, for commands not sent or unanswered, puts the text from Reason inside it.
OutcomeReason ReasonOf(CommandRefusal refusal) {
    switch (refusal) {
    case CommandRefusal::LinkClosed:
        return OutcomeReason::LinkClosed;
    case CommandRefusal::TooLong:
        return OutcomeReason::TooLong;
    case CommandRefusal::ControlCharacter:
        return OutcomeReason::ControlCharacter;
    case CommandRefusal::None:
        break;
    }
    return OutcomeReason::None;
}

CommandOutcome NotSentOutcome(CommandRefusal refusal) {
    return {OutcomeKind::NotSent, ReasonOf(refusal), {}, {}};
}

// Returns a fragment without capital or full stop, because Of places it after a colon or in
// brackets.
QString OutcomeTexts::Reason(OutcomeReason reason) {
    switch (reason) {
    case OutcomeReason::EndedByOperator:
        return tr("сеанс завершён оператором");
    case OutcomeReason::LinkLost:
        return tr("связь с термостатом потеряна");
    case OutcomeReason::LinkClosed:
        return tr("связь с термостатом закрыта");
    case OutcomeReason::NoPrompt:
        return tr("термостат не ответил на запрос связи");
    case OutcomeReason::TooLong:
        return tr("команда длиннее %1 символов").arg(kMaxCommandLength);
    case OutcomeReason::ControlCharacter:
        return tr("в команде есть управляющий символ");
    case OutcomeReason::NoReply:
        return tr("ответ не пришёл вовремя");
    case OutcomeReason::Superseded:
        return tr("её заменила более новая команда того же вида");
    case OutcomeReason::None:
        break;
    }
    return {};
}

QString OutcomeTexts::Of(const QString& command, const CommandOutcome& outcome) {
    switch (outcome.kind) {
    case OutcomeKind::Done:
        return {};
    case OutcomeKind::Refused:
        // The decoded error text is preferred; without one the operator sees the device's raw
        // reply, trimmed of its line end. Both arguments go into one arg call, so a "%2" typed in
        // the command stays as it is.
        return tr("Термостат отказал в команде \"%1\": %2")
            .arg(command, outcome.errorText.isEmpty() ? outcome.reply.trimmed()
                                                      : outcome.errorText.trimmed());
    case OutcomeKind::NotSent:
        return tr("Команда \"%1\" не отправлена: %2").arg(command, Reason(outcome.reason));
    case OutcomeKind::Unanswered:
        // The wording leaves open whether the command took effect, since it was sent before the
        // answer failed to come.
        return tr("Команда \"%1\" отправлена, но ответа нет (%2): термостат мог её выполнить")
            .arg(command, Reason(outcome.reason));
    }
    return {};
}

} // namespace qm
