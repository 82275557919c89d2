// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What became of a command handed to the session, told alike by every face: the device did it,
// refused it, never got it, or got it and said nothing - in which case it may or may not have
// done it, and no face may say "not sent".

#include "CommandRules.h"
#include "ReplyValues.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QString>

#include <utility>

namespace qm {

enum class OutcomeKind {
    Done,       // its reply came (or it was written and no reply was awaited)
    Refused,    // the device answered with an error reply
    NotSent,    // it never reached the device; the reason says why
    Unanswered, // written, but no reply came: the device may or may not have taken it
};

enum class OutcomeReason {
    None,             // Done, Refused
    EndedByOperator,  // NotSent or Unanswered: the session was ended
    LinkLost,         // NotSent: lost before the write; Unanswered: lost while awaiting the reply
    LinkClosed,       // NotSent: the link was not open
    NoPrompt,         // NotSent: the device did not answer the wake-up in time; withdrawn
    TooLong,          // NotSent: refused input, longer than the link takes
    ControlCharacter, // NotSent: refused input, a control byte in the text
    NoReply,          // Unanswered: no reply within its wait
    Superseded,       // NotSent: a newer command of the same kind took its place in the queue
};

struct CommandOutcome {
    CommandOutcome() = default;
    CommandOutcome(OutcomeKind kind, OutcomeReason reason, QString reply = {},
                   QString errorText = {})
        : kind(kind), reason(reason), reply(std::move(reply)), errorText(std::move(errorText)) {}

    OutcomeKind kind = OutcomeKind::Done;
    OutcomeReason reason = OutcomeReason::None;
    QString reply;      // Done: the reply line (empty when none was awaited); Refused: the error
                        // reply as received
    QString errorText;  // Refused: the error reply in words
    ReplyValues values; // Done: what the reply says, decoded by the session

    bool IsDone() const { return kind == OutcomeKind::Done; }
    // The device may have acted on it: done, or written without an answer.
    bool MayHaveActed() const {
        return kind == OutcomeKind::Done || kind == OutcomeKind::Unanswered;
    }
};

// The outcome of a command the link would not take.
CommandOutcome NotSentOutcome(CommandRefusal refusal);
// The reason a link refusal is told with.
OutcomeReason ReasonOf(CommandRefusal refusal);

// Texts for the operator, the same in every face.
class OutcomeTexts {
    Q_DECLARE_TR_FUNCTIONS(qm::OutcomeTexts)

public:
    // The outcome of `command` in one sentence; empty when it was done.
    static QString Of(const QString& command, const CommandOutcome& outcome);
    // Why a command was not sent or not answered, without the command; empty for None.
    static QString Reason(OutcomeReason reason);
};

} // namespace qm

Q_DECLARE_METATYPE(qm::CommandOutcome)
