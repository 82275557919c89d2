// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a program transfer did, line by line, as qm7350ctl tells it: why it stopped early (if it
// did), and for each line of a put whether it was written and confirmed, written and not read
// back, sent without an answer (the device may hold it), refused, or not sent and why. Values
// in, values out.

#include "ProgramTransfer.h"

#include <QJsonValue>
#include <QString>

#include <vector>

namespace qm {

// Why a transfer ended before its last line, the first cause found: the operator's signal,
// then a lost link, then a line nobody answered.
struct TransferStop {
    enum class Cause { None, Interrupted, LinkLost, NoAnswer };
    Cause cause = Cause::None;
    int silentLine = -1;     // NoAnswer: the line that got no answer
    int ExitCode() const;    // 0 for None
    QJsonValue Json() const; // null, "interrupted", "link_lost" or "no_answer"
    QString Text() const;
};
TransferStop StopOf(bool interrupted, const std::vector<TransferResult>& results);

// One line of a transfer that did not come through, in words.
QString LineFailureText(const LineResult& line, const TransferStop& stop);

// One line of a put.
struct PutLine {
    const char* status = ""; // confirmed, not_read_back, read_back_differs, different,
                             // refused, no_answer, not_sent, blank
    bool confirmed = false;
    QString text; // "line 4: ..."
};
// A blank line of the file, left on the device as it is.
PutLine BlankPutLine(int line);
// A line written (`written`: its write's result, null when it has none) and read back
// (`readBack`, null when it was not).
PutLine AccountOf(const ProgramRow& row, int program, const LineResult* written,
                  const LineResult* readBack, const TransferStop& stop);

} // namespace qm
