// SPDX-License-Identifier: GPL-3.0-or-later
#include "TransferAccount.h"

#include "CtlText.h"
#include "ExitCodes.h"
#include "PrintableText.h"

namespace qm {
namespace {

// A link that dropped and one that was closed count as the same cause for a transfer.
bool LinkGone(OutcomeReason reason) {
    return reason == OutcomeReason::LinkLost || reason == OutcomeReason::LinkClosed;
}

QString NotSentText(const LineResult& line, const TransferStop& stop) {
    switch (line.outcome.reason) {
    case OutcomeReason::EndedByOperator:
        return CtlText::tr("не отправлена: передача прервана");
    case OutcomeReason::NoReply:
        return CtlText::tr("не отправлена: термостат не ответил на строку %1").arg(stop.silentLine);
    case OutcomeReason::None:
        return CtlText::tr("не отправлена: передача остановлена");
    default:
        return CtlText::tr("не отправлена: %1").arg(OutcomeTexts::Reason(line.outcome.reason));
    }
}

// The status pointer is stored, not copied, so pass string literals. `confirmed` is false unless
// asked for; only the last return of AccountOf sets it.
PutLine Line(const char* status, int line, const QString& text, bool confirmed = false) {
    return {status, confirmed, CtlText::tr("строка %1: %2").arg(line).arg(text)};
}

} // namespace

// A lost link and a silent device share one exit code. None gives 0 here, which says only that
// nothing cut the transfer short: a refused line is not a stop and has to be judged from the line
// results.
int TransferStop::ExitCode() const {
    switch (cause) {
    case Cause::Interrupted:
        return exitcode::kInterrupted;
    case Cause::LinkLost:
    case Cause::NoAnswer:
        return exitcode::kNoAnswer;
    case Cause::None:
        break;
    }
    return exitcode::kDone;
}

QJsonValue TransferStop::Json() const {
    switch (cause) {
    case Cause::Interrupted:
        return QStringLiteral("interrupted");
    case Cause::LinkLost:
        return QStringLiteral("link_lost");
    case Cause::NoAnswer:
        return QStringLiteral("no_answer");
    case Cause::None:
        break;
    }
    // A default QJsonValue is null, so the key can stay in the output when nothing stopped the
    // transfer.
    return QJsonValue();
}

QString TransferStop::Text() const {
    switch (cause) {
    case Cause::Interrupted:
        return CtlText::tr("прервано");
    case Cause::LinkLost:
        return OutcomeTexts::Reason(OutcomeReason::LinkLost);
    case Cause::NoAnswer:
        return CtlText::tr("термостат не ответил на строку %1").arg(silentLine);
    case Cause::None:
        break;
    }
    return {};
}

// Finds one cause for the whole command from all its transfers. The results are walked in the
// order given, so pass the write before its read-back to get the earliest silent line.
TransferStop StopOf(bool interrupted, const std::vector<TransferResult>& results) {
    TransferStop stop;
    // Set before the loop, and later causes are taken only while this is None, so the operator's
    // signal outranks whatever the lines show.
    if (interrupted)
        stop.cause = TransferStop::Cause::Interrupted;
    for (const TransferResult& result : results) {
        for (const LineResult& line : result.lines) {
            if (stop.cause == TransferStop::Cause::None && LinkGone(line.outcome.reason))
                stop.cause = TransferStop::Cause::LinkLost;
            // Recorded whatever the cause, because the texts of unsent lines refer to it. Only the
            // first silent line is kept.
            if (line.status == LineResult::Status::NoAnswer && stop.silentLine < 0)
                stop.silentLine = line.line;
        }
    }
    if (stop.cause == TransferStop::Cause::None && stop.silentLine >= 0)
        stop.cause = TransferStop::Cause::NoAnswer;
    return stop;
}

QString LineFailureText(const LineResult& line, const TransferStop& stop) {
    switch (line.status) {
    case LineResult::Status::Refused:
        return CtlText::tr("термостат отказал (%1)").arg(Printable(line.detail.trimmed()));
    case LineResult::Status::NoAnswer:
        // NoAnswer also covers a line whose command never left. Its reason is given then, since
        // "no answer" would suggest that the device had been asked.
        if (line.outcome.kind == OutcomeKind::NotSent)
            return CtlText::tr("не отправлена: %1").arg(OutcomeTexts::Reason(line.outcome.reason));
        return CtlText::tr("нет ответа");
    case LineResult::Status::Different:
        return CtlText::tr("термостат ответил другими значениями (%1)")
            .arg(Printable(line.detail.trimmed()));
    case LineResult::Status::NotSent:
        return NotSentText(line, stop);
    case LineResult::Status::Confirmed:
        break;
    }
    return {};
}

// `confirmed` stays false: a blank line is neither a success nor a failure, and its own status
// tells it apart.
PutLine BlankPutLine(int line) {
    return Line("blank", line,
                CtlText::tr("пустая (время 0), не записывается: на термостате остаётся как есть"));
}

// The write's reply holds what was written; the read-back, when it came, says whether the
// device keeps it.
PutLine AccountOf(const ProgramRow& row, int program, const LineResult* written,
                  const LineResult* readBack, const TransferStop& stop) {
    const int n = row.LineNum;
    if (!written)
        return Line("not_sent", n, CtlText::tr("не отправлена"));
    // The write is settled first. Only a confirmed write goes on to the read-back; every other
    // status returns its own account.
    switch (written->status) {
    case LineResult::Status::Confirmed:
        break;
    case LineResult::Status::Refused:
        return Line("refused", n, LineFailureText(*written, stop));
    case LineResult::Status::Different:
        return Line("different", n, LineFailureText(*written, stop));
    case LineResult::Status::NoAnswer:
        // Unanswered means the line went out, so the device may hold it. Any other kind under
        // NoAnswer is told as not sent; mixing the two would mislead about what the device now
        // contains.
        if (written->outcome.kind == OutcomeKind::Unanswered)
            return Line("no_answer", n,
                        CtlText::tr("отправлена, ответа нет: термостат мог её записать"));
        return Line("not_sent", n, LineFailureText(*written, stop));
    case LineResult::Status::NotSent:
        return Line("not_sent", n, LineFailureText(*written, stop));
    }
    // A read-back that is absent, refused or silent takes nothing away from the write's own
    // confirmation; the line is just not proven to be kept.
    if (!readBack || readBack->status != LineResult::Status::Confirmed)
        return Line("not_read_back", n,
                    CtlText::tr("записана, термостат подтвердил значения; обратно не прочитана"));
    // A confirmed read-back only means that the line was read. Its values are compared with the
    // file's row here, and a mismatch is reported although the write was confirmed.
    if (!ReplyConfirms(readBack->reply, program, row))
        return Line("read_back_differs", n,
                    CtlText::tr("записана, но прочитана обратно с другими значениями (%1)")
                        .arg(Printable(readBack->detail.trimmed())));
    return Line("confirmed", n, CtlText::tr("записана и подтверждена"), true);
}

} // namespace qm
