// SPDX-License-Identifier: GPL-3.0-or-later
// The session's command queue against a scripted port: one command at a time, each waiting for
// its write and its own reply, a command the device never takes withdrawn and told, and each
// outcome of the four kinds with its reason.

#include "CommandQueue.h"

#include <QSignalSpy>
#include <QTest>

#include <vector>

using namespace qm;

namespace {

// Records what the queue hands to the link; the test plays the link's write call-back and the
// lines it frames, each tagged with the last command written before it.
class FakePort : public CommandPort {
public:
    // A refused command leaves lastSerial, *serial and submitted untouched. An accepted one takes
    // the next number, so the first command of a test has serial 1 unless the test sets lastSerial
    // beforehand.
    CommandRefusal Submit(const std::string& text, std::uint64_t* serial) override {
        if (refusal != CommandRefusal::None)
            return refusal;
        submitted.push_back(QString::fromStdString(text));
        *serial = ++lastSerial;
        return CommandRefusal::None;
    }
    // The request is recorded even when the answer is false, so a test can see that the queue
    // tried to withdraw a command that had already left.
    bool Withdraw(std::uint64_t serial) override {
        withdrawn.push_back(serial);
        return withdrawable;
    }

    CommandRefusal refusal = CommandRefusal::None;
    // False plays a link that has already written the command and cannot take it back.
    bool withdrawable = true;
    std::uint64_t lastSerial = 0;
    QStringList submitted;
    std::vector<std::uint64_t> withdrawn;
};

// A comparable copy of what a callback was told, so that a test can check kind, reason, reply and
// order in one comparison of vectors.
struct Outcome {
    OutcomeKind kind;
    OutcomeReason reason;
    QString reply;
    bool operator==(const Outcome&) const = default;
};

struct Outcomes {
    std::vector<Outcome> seen;
    // The callback keeps a pointer to this object, which must therefore still exist, at the same
    // address, whenever the queue tells an outcome.
    std::function<void(const CommandOutcome&)> Collect() {
        return [this](const CommandOutcome& o) { seen.push_back({o.kind, o.reason, o.reply}); };
    }
};

// Short, because the tests that expect silence really wait this long.
constexpr int kReplyWaitMs = 50;
constexpr int kLongWaitMs = 5000; // never runs out in a passing test

// The serial is that of the last command written before the line was framed. A line can answer a
// command only if that command's write came first.
ReceivedLine Line(const char* text, std::uint64_t afterSerial, LineKind kind = LineKind::Other) {
    return {text, kind, afterSerial};
}

const Outcome kDone06{OutcomeKind::Done, OutcomeReason::None, "<06 0 1"};

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which fill the table for
// the slot they are named after. The tests of the queue each build their own port and queue, so no
// serials or waiting commands carry over.
class tst_CommandQueue : public QObject {
    Q_OBJECT

private slots:
    void repliesAnswerOnlyTheirOwnCommand_data();
    void repliesAnswerOnlyTheirOwnCommand();
    void theNextCommandWaitsForTheWriteAndTheReply();
    void aReplyFramedAfterTheWriteCountsBeforeTheWriteCallBack();
    void mismatchedRepliesAreNeverCredited_data();
    void mismatchedRepliesAreNeverCredited();
    void aLateReplyIsNotTakenForTheNextCommand();
    void commandsWithoutAReplyGoOnOnceWritten();
    void aCommandNotWrittenInTimeIsWithdrawnAndTheNextGoesOut();
    void aCommandWrittenJustAtItsDeadlineStillAwaitsItsReply();
    void errorRepliesAndSilenceEndTheWait();
    void refusedCommandsAreNotSentWithTheLinksReason_data();
    void refusedCommandsAreNotSentWithTheLinksReason();
    void clearTellsWhatWentOutFromWhatDidNot_data();
    void clearTellsWhatWentOutFromWhatDidNot();
    void outcomesMayQueueTheNextStep();
    void drainedComesOnceEveryOutcomeIsTold();
    void aSenderHearsOnlyWhatCameAfterItsWrite();
    void newerCommandsReplaceWaitingOnesOfTheirKindAndUrgentOnesGoAhead_data();
    void newerCommandsReplaceWaitingOnesOfTheirKindAndUrgentOnesGoAhead();
};

void tst_CommandQueue::repliesAnswerOnlyTheirOwnCommand_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("answers");
    // The kinds go through the table as int, which needs no registration with Qt's meta-type
    // system, and are cast back when fetched.
    const int other = int(LineKind::Other);
    const int programLine = int(LineKind::ProgramLineReply);
    QTest::newRow("same code") << "06 1"
                               << "<06 0 1 +25.0" << other << true;
    QTest::newRow("blanks before") << "  07"
                                   << " <07 1 00" << other << true;
    QTest::newRow("other code") << "06 1"
                                << "<07 1 00" << other << false;
    // Lines starting with "$" come unasked, so they answer nothing even while a command waits.
    QTest::newRow("notification") << "06"
                                  << "$ 0 1 +25.0" << other << false;
    // An error reply names no command code, so it is matched without one. Only its serial ties it
    // to a command.
    QTest::newRow("error reply") << "99"
                                 << "<ERROR-08" << int(LineKind::ErrorReply) << true;
    // Repeating the command is not enough: a text of one character gets no match by code.
    QTest::newRow("one character") << "x"
                                   << "<x" << other << false;
    // The value decides where the reply carries it.
    QTest::newRow("set point") << "08 30.0"
                               << "<08 +30.0" << other << true;
    QTest::newRow("set point, comma") << "08 30,5"
                                      << "<08 +30.5" << other << true;
    QTest::newRow("set point, other") << "08 31.0"
                                      << "<08 +30.0" << other << false;
    // Matching is looser here than in ReplyConfirms, which turns down 25.55 written against 25.6
    // stored. This reply does belong to the command, and whether the value was kept is a separate
    // question.
    QTest::newRow("set point, rounded by the device") << "08 25.55"
                                                      << "<08 +25.6" << other << true;
    QTest::newRow("set point, unreadable") << "08 31.0"
                                           << "<08 abc" << other << false;
    QTest::newRow("limits") << "14 -90 90"
                            << "<14 -90 +90" << other << true;
    QTest::newRow("limits, other") << "14 -20 80"
                                   << "<14 -90 +90" << other << false;
    // Asked without numbers, the command has no values to compare, so any limits answer it.
    QTest::newRow("limits asked") << "14"
                                  << "<14 -90 +90" << other << true;
    QTest::newRow("program line") << "05 0 3"
                                  << "<05 0 3 25.0 10 4 1" << programLine << true;
    QTest::newRow("program line, other line") << "05 0 4"
                                              << "<05 0 3 25.0 10 4 1" << programLine << false;
    QTest::newRow("program line, other program") << "05 1 3"
                                                 << "<05 0 3 25.0 10 4 1" << programLine << false;
    // Only the program and line numbers decide. The set point differs, 25.00 against 25.5, and the
    // reply still belongs to this command.
    QTest::newRow("program line written") << "05 2 3 25.00 10 4 1"
                                          << "<05 2 3 25.5 10 4 1" << programLine << true;
    QTest::newRow("program line cut short") << "05 2 3"
                                            << "<05 2" << programLine << false;
}

void tst_CommandQueue::repliesAnswerOnlyTheirOwnCommand() {
    QFETCH(QString, command);
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(bool, answers);
    const std::string text = line.toStdString();
    // The command has serial 7 and the line was framed after write 7, so here the text and kind
    // alone decide the result.
    QCOMPARE(AnswersCommand(command, 7, {text, LineKind(kind), 7}), answers);
    QVERIFY(!AnswersCommand(command, 7, {text, LineKind(kind), 6})); // framed before the write
}

void tst_CommandQueue::theNextCommandWaitsForTheWriteAndTheReply() {
    FakePort port;
    CommandQueue queue(port);
    Outcomes outcomes;
    queue.Enqueue({"06", kLongWaitMs, outcomes.Collect()});
    queue.Enqueue({"07", kLongWaitMs, outcomes.Collect()});
    // Enqueue submits at once when nothing is in flight, so "06" is already out and "07" waits.
    QCOMPARE(port.submitted, QStringList({"06"}));
    queue.OnWritten(1);
    QCOMPARE(port.submitted, QStringList({"06"})); // its reply is awaited
    QVERIFY(!queue.OnLine(Line("<07 1 00", 1)));   // not its reply
    QCOMPARE(port.submitted, QStringList({"06"}));
    // The matching reply ends "06" and submits "07" within this same call, with no return to the
    // event loop.
    QVERIFY(queue.OnLine(Line("<06 0 1", 1)));
    QCOMPARE(port.submitted, QStringList({"06", "07"}));
    // Only "06" has an outcome. "07" has been submitted but neither written nor answered.
    QCOMPARE(outcomes.seen, std::vector<Outcome>({kDone06}));
}

// The write call-back and the lines reach the session by separate posts.
void tst_CommandQueue::aReplyFramedAfterTheWriteCountsBeforeTheWriteCallBack() {
    FakePort port;
    CommandQueue queue(port);
    Outcomes outcomes;
    queue.Enqueue({"06", kLongWaitMs, outcomes.Collect()});
    // OnWritten has not been called yet, but the line's serial 1 already proves that the command
    // was written before the reply was framed.
    QVERIFY(queue.OnLine(Line("<06 0 1", 1)));
    queue.OnWritten(1); // late: nothing more happens
    QCOMPARE(outcomes.seen, std::vector<Outcome>({kDone06}));
    QVERIFY(queue.Idle());
}

// Each line comes while the command in flight waits for its reply; none of them is its reply.
void tst_CommandQueue::mismatchedRepliesAreNeverCredited_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("line");
    QTest::addColumn<quint64>("afterSerial");
    QTest::addColumn<int>("kind");
    const int other = int(LineKind::Other);
    // The command in flight has serial 2; serial 1 went out before it.
    QTest::newRow("reply before the write") << "06" << false << "<06 0 1" << quint64(1) << other;
    // The write is reported before the line arrives, yet the line was framed after serial 1 only.
    // The serial decides, not the order in which the calls reach the queue.
    QTest::newRow("reply before the write, write seen later")
        << "06" << true << "<06 0 1" << quint64(1) << other;
    // The serial fits here, so only the value, 30.0 against 31.0, turns the line down.
    QTest::newRow("late reply of the same code, other value")
        << "08 31.0" << true << "<08 +30.0" << quint64(2) << other;
    QTest::newRow("wrong line number") << "05 0 4" << true << "<05 0 3 25.0 10 4 1" << quint64(2)
                                       << int(LineKind::ProgramLineReply);
    // Error replies carry nothing else to compare, so the serial alone keeps this one from ending
    // "07".
    QTest::newRow("error reply for an earlier command")
        << "07" << true << "<ERROR-08" << quint64(1) << int(LineKind::ErrorReply);
}

void tst_CommandQueue::mismatchedRepliesAreNeverCredited() {
    QFETCH(QString, command);
    QFETCH(bool, written);
    QFETCH(QString, line);
    QFETCH(quint64, afterSerial);
    QFETCH(int, kind);
    FakePort port;
    // Makes the queue's first command serial 2, so that serial 1 can stand for a command sent
    // earlier.
    port.lastSerial = 1;
    CommandQueue queue(port);
    Outcomes outcomes;
    queue.Enqueue({command, kReplyWaitMs, outcomes.Collect()});
    // Shows whether the line wrongly ended the first command: if it had, "02" would be submitted
    // at once.
    queue.Enqueue({"02", kLongWaitMs, outcomes.Collect()});
    if (written)
        queue.OnWritten(2);
    QVERIFY(!queue.OnLine({line.toStdString(), LineKind(kind), afterSerial}));
    QCOMPARE(port.submitted, QStringList({command})); // the next one still waits
    // With the write reported, the reply wait still has to run out as if the line had not come.
    // Without it, that wait has not begun and nothing has been told yet.
    if (written) {
        QTRY_COMPARE(outcomes.seen.size(), std::size_t{1});
        QCOMPARE(outcomes.seen.front(),
                 (Outcome{OutcomeKind::Unanswered, OutcomeReason::NoReply, {}}));
    } else {
        QVERIFY(outcomes.seen.empty());
    }
}

// "08 30.0" times out; "08 31.0" goes out; the first one's reply comes late, after that write.
void tst_CommandQueue::aLateReplyIsNotTakenForTheNextCommand() {
    FakePort port;
    CommandQueue queue(port);
    Outcomes outcomes;
    queue.Enqueue({"08 30.0", kReplyWaitMs, outcomes.Collect()});
    queue.OnWritten(1);
    // The first command must have timed out before the second is queued; otherwise the second
    // would not be submitted and would have no serial 2 yet.
    QTRY_COMPARE(outcomes.seen.size(), std::size_t{1});
    queue.Enqueue({"08 31.0", kLongWaitMs, outcomes.Collect()});
    queue.OnWritten(2);
    // Both replies have code 08 and both are tagged with serial 2. Only the value shows that this
    // one belongs to the command that timed out.
    QVERIFY(!queue.OnLine(Line("<08 +30.0", 2)));
    QVERIFY(queue.OnLine(Line("<08 +31.0", 2)));
    QCOMPARE(outcomes.seen,
             std::vector<Outcome>({{OutcomeKind::Unanswered, OutcomeReason::NoReply, {}},
                                   {OutcomeKind::Done, OutcomeReason::None, "<08 +31.0"}}));
}

void tst_CommandQueue::commandsWithoutAReplyGoOnOnceWritten() {
    FakePort port;
    CommandQueue queue(port);
    Outcomes outcomes;
    // A reply wait of 0 means that no reply is expected: the command is done, with an empty reply
    // text, as soon as its write is reported.
    queue.Enqueue({"02 1 10", 0, outcomes.Collect()});
    queue.Enqueue({"05 0 1", kReplyWaitMs, outcomes.Collect()});
    QCOMPARE(port.submitted.size(), 1);
    queue.OnWritten(2); // another command's serial: ignored
    QCOMPARE(port.submitted.size(), 1);
    queue.OnWritten(1);
    QCOMPARE(port.submitted, QStringList({"02 1 10", "05 0 1"}));
    QCOMPARE(outcomes.seen, std::vector<Outcome>({{OutcomeKind::Done, OutcomeReason::None, {}}}));
}

void tst_CommandQueue::aCommandNotWrittenInTimeIsWithdrawnAndTheNextGoesOut() {
    FakePort port;
    CommandQueue queue(port);
    // This limits the time from submitting to the write. It is separate from the reply wait passed
    // with each command.
    queue.SetWriteDeadlineMs(kReplyWaitMs);
    Outcomes outcomes;
    queue.Enqueue({"06 1", kReplyWaitMs, outcomes.Collect()});
    queue.Enqueue({"08 25.0", kReplyWaitMs, outcomes.Collect()});
    // No write is ever reported, so the second command can go out only after the first has passed
    // its deadline and been withdrawn.
    QTRY_COMPARE(port.submitted.size(), 2);
    // On a slow machine the second may miss its own deadline before we look; only the first counts.
    QCOMPARE(outcomes.seen.at(0), (Outcome{OutcomeKind::NotSent, OutcomeReason::NoPrompt, {}}));
    QCOMPARE(port.withdrawn.at(0), std::uint64_t{1});
}

void tst_CommandQueue::aCommandWrittenJustAtItsDeadlineStillAwaitsItsReply() {
    FakePort port;
    port.withdrawable = false; // the link wrote it as the deadline came
    CommandQueue queue(port);
    queue.SetWriteDeadlineMs(1);
    Outcomes outcomes;
    queue.Enqueue({"06 1", kLongWaitMs, outcomes.Collect()});
    // Waits for the withdrawal attempt, the only visible sign that the deadline passed. The port
    // answers false, so the queue must treat the command as sent: it tells no outcome and goes on
    // waiting for the reply.
    QTRY_COMPARE(port.withdrawn.size(), std::size_t{1});
    QVERIFY(outcomes.seen.empty());
    QVERIFY(queue.OnLine(Line("<06 0 1", 1)));
    QCOMPARE(outcomes.seen, std::vector<Outcome>({kDone06}));
}

void tst_CommandQueue::errorRepliesAndSilenceEndTheWait() {
    FakePort port;
    CommandQueue queue(port);
    Outcomes outcomes;
    // The long wait makes sure that it is the error reply that ends this command, and not a
    // timeout. The second command has the short wait because it is meant to run out.
    queue.Enqueue({"99", kLongWaitMs, outcomes.Collect()});
    queue.Enqueue({"06", kReplyWaitMs, outcomes.Collect()});
    queue.OnWritten(1);
    // An error reply counts as an answer, so OnLine returns true, but the outcome is Refused and
    // carries the device's text.
    QVERIFY(queue.OnLine(Line("<ERROR-08", 1, LineKind::ErrorReply)));
    queue.OnWritten(2);
    QTRY_COMPARE(outcomes.seen.size(), std::size_t{2});
    QCOMPARE(outcomes.seen,
             std::vector<Outcome>({{OutcomeKind::Refused, OutcomeReason::None, "<ERROR-08"},
                                   {OutcomeKind::Unanswered, OutcomeReason::NoReply, {}}}));
}

void tst_CommandQueue::refusedCommandsAreNotSentWithTheLinksReason_data() {
    QTest::addColumn<int>("refusal");
    QTest::addColumn<int>("reason");
    QTest::newRow("closed") << int(CommandRefusal::LinkClosed) << int(OutcomeReason::LinkClosed);
    QTest::newRow("too long") << int(CommandRefusal::TooLong) << int(OutcomeReason::TooLong);
    QTest::newRow("control byte") << int(CommandRefusal::ControlCharacter)
                                  << int(OutcomeReason::ControlCharacter);
}

void tst_CommandQueue::refusedCommandsAreNotSentWithTheLinksReason() {
    QFETCH(int, refusal);
    QFETCH(int, reason);
    FakePort port;
    port.refusal = CommandRefusal(refusal);
    CommandQueue queue(port);
    Outcomes outcomes;
    queue.Enqueue({"06", kReplyWaitMs, outcomes.Collect()});
    queue.Enqueue({"07", kReplyWaitMs, outcomes.Collect()});
    const Outcome notSent{OutcomeKind::NotSent, OutcomeReason(reason), {}};
    // Both outcomes are told inside Enqueue, without the event loop. A refusal does not block the
    // queue, so the second command is tried in its turn and refused as well.
    QCOMPARE(outcomes.seen, std::vector<Outcome>({notSent, notSent}));
    QVERIFY(queue.Idle());
}

// A command that went out may have been taken: it is never told as not sent.
void tst_CommandQueue::clearTellsWhatWentOutFromWhatDidNot_data() {
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("withdrawable");
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("firstKind");
    const int lost = int(OutcomeReason::LinkLost);
    const int ended = int(OutcomeReason::EndedByOperator);
    const int notSent = int(OutcomeKind::NotSent);
    const int unanswered = int(OutcomeKind::Unanswered);
    QTest::newRow("waiting for its prompt, lost") << false << true << lost << notSent;
    QTest::newRow("waiting for its prompt, ended") << false << true << ended << notSent;
    QTest::newRow("on the wire, lost") << false << false << lost << unanswered;
    QTest::newRow("written, lost") << true << false << lost << unanswered;
    QTest::newRow("written, ended") << true << false << ended << unanswered;
}

void tst_CommandQueue::clearTellsWhatWentOutFromWhatDidNot() {
    QFETCH(bool, written);
    QFETCH(bool, withdrawable);
    QFETCH(int, reason);
    QFETCH(int, firstKind);
    FakePort port;
    port.withdrawable = withdrawable;
    CommandQueue queue(port);
    Outcomes outcomes;
    queue.Enqueue({"08 25.5", kLongWaitMs, outcomes.Collect()});
    // This one stays behind the first and does not reach the port, so it is told as NotSent in
    // every row.
    queue.Enqueue({"07", kLongWaitMs, outcomes.Collect()});
    if (written)
        queue.OnWritten(1);
    queue.Clear(OutcomeReason(reason));
    QCOMPARE(outcomes.seen,
             std::vector<Outcome>({{OutcomeKind(firstKind), OutcomeReason(reason), {}},
                                   {OutcomeKind::NotSent, OutcomeReason(reason), {}}}));
    // A withdrawal is asked for only while the write has not been reported. After that there is
    // nothing to take back.
    QCOMPARE(port.withdrawn,
             written ? std::vector<std::uint64_t>{} : std::vector<std::uint64_t>{1});
    // Ending the first command here must not submit the second, as a normal outcome would.
    QCOMPARE(port.submitted, QStringList({"08 25.5"}));
    QVERIFY(queue.Idle());
}

void tst_CommandQueue::outcomesMayQueueTheNextStep() {
    FakePort port;
    CommandQueue queue(port);
    QStringList steps;
    // The callback calls Enqueue while the queue is still telling an outcome, so the queue must be
    // in a consistent state before it calls out.
    queue.Enqueue({"06", kLongWaitMs, [&](const CommandOutcome&) {
                       steps << "06";
                       queue.Enqueue({"07", 0, [&](const CommandOutcome&) { steps << "07"; }});
                   }});
    queue.Enqueue({"02", 0, [&](const CommandOutcome&) { steps << "02"; }});
    QVERIFY(queue.OnLine(Line("<06 0 1", 1)));
    // The waiting "02" keeps its place before the step queued by the outcome.
    QCOMPARE(port.submitted, QStringList({"06", "02"}));
    // The serials follow the order of submission: "06" is 1, "02" is 2 and "07" is 3. Write 2 ends
    // "02" and submits "07", which write 3 then ends.
    queue.OnWritten(2);
    queue.OnWritten(3);
    QCOMPARE(steps, QStringList({"06", "02", "07"}));
}

// A face that ends waits for this: what it queued last (the telemetry resume) has gone out.
void tst_CommandQueue::drainedComesOnceEveryOutcomeIsTold() {
    FakePort port;
    CommandQueue queue(port);
    Outcomes outcomes;
    // Holds, for each drained signal, how many outcomes had been told by then. Its length
    // therefore also shows how often the signal came.
    std::vector<std::size_t> toldWhenDrained;
    connect(&queue, &CommandQueue::drained, this,
            [&] { toldWhenDrained.push_back(outcomes.seen.size()); });
    queue.Enqueue({"06", kLongWaitMs, outcomes.Collect()});
    queue.Enqueue({"02 1 10", 0, outcomes.Collect()});
    QVERIFY(queue.OnLine(Line("<06 0 1", 1)));
    QVERIFY(toldWhenDrained.empty()); // "02 1 10" is not written yet
    queue.OnWritten(2);
    QCOMPARE(toldWhenDrained, std::vector<std::size_t>({2}));

    queue.Enqueue({"07", kLongWaitMs, outcomes.Collect()});
    queue.Enqueue({"14", kLongWaitMs, outcomes.Collect()});
    queue.Clear(OutcomeReason::LinkLost);
    // Clear ends two commands but signals once, after both callbacks: the count goes from 2 to 4
    // with no 3 between.
    QCOMPARE(toldWhenDrained, std::vector<std::size_t>({2, 4}));
}

// "send 06" while the start's "14" reply is still on its way: that reply is not the sender's.
void tst_CommandQueue::aSenderHearsOnlyWhatCameAfterItsWrite() {
    FakePort port;
    CommandQueue queue(port);
    Outcomes outcomes;
    // Queued with no outcome callback and no reply wait, so it ends at its write although the
    // device will still send a reply.
    queue.Enqueue({"14", 0, {}});
    queue.OnWritten(1);
    QStringList heard;
    // The fourth member hears the lines that come while its command is in flight, whether or not
    // they answer it.
    queue.Enqueue(
        {"06", kLongWaitMs, outcomes.Collect(), [&heard](const QString& line) { heard << line; }});
    // Tagged with serial 1, so it was framed before "06", serial 2, was written. It is neither the
    // reply nor passed to the listener.
    QVERIFY(!queue.OnLine(Line("<14 -90 +90", 1)));
    // Framed after the write, so the listener hears it, but it does not end the command and OnLine
    // returns false.
    QVERIFY(!queue.OnLine(Line("$ 0 1 +25.0", 2)));
    QVERIFY(queue.OnLine(Line("<06 0 1", 2)));
    QCOMPARE(heard, QStringList({"$ 0 1 +25.0", "<06 0 1"}));
    QCOMPARE(outcomes.seen, std::vector<Outcome>({kDone06}));
}

// Each command is "TEXT|KEY" or "TEXT|KEY|urgent", queued while the first one waits for its
// write; then the link writes whatever comes, one after the other.
void tst_CommandQueue::newerCommandsReplaceWaitingOnesOfTheirKindAndUrgentOnesGoAhead_data() {
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("superseded");
    QTest::newRow("the newest of a kind wins, behind the others")
        << QStringList{"06|", "08 30.0|sp", "07 1|", "08 31.0|sp", "08 32.0|sp"}
        << QStringList{"06", "07 1", "08 32.0"} << QStringList{"08 30.0", "08 31.0"};
    // The first entry is submitted as soon as it is queued, so it is no longer waiting when the
    // second one with the same key arrives.
    QTest::newRow("the one in flight is never replaced")
        << QStringList{"08 30.0|sp", "08 31.0|sp"} << QStringList{"08 30.0", "08 31.0"}
        << QStringList{};
    QTest::newRow("urgent ones go ahead, in their own order")
        << QStringList{"02|", "08 30.0|sp", "07 1|", "06 0|run|urgent", "14|lim|urgent"}
        << QStringList{"02", "06 0", "14", "08 30.0", "07 1"} << QStringList{};
    // The replacement does not take over the old one's place: being urgent, "06 0" goes ahead of
    // "08 30.0".
    QTest::newRow("an urgent one replaces a waiting one of its kind")
        << QStringList{"02|", "06 1|run", "08 30.0|sp", "06 0|run|urgent"}
        << QStringList{"02", "06 0", "08 30.0"} << QStringList{"06 1"};
    // The urgent place is not inherited either. "06 1" is an ordinary command and goes to the
    // back, behind "08 30.0".
    QTest::newRow("a newer one replaces a waiting urgent one of its kind")
        << QStringList{"02|", "06 0|run|urgent", "08 30.0|sp", "06 1|run"}
        << QStringList{"02", "08 30.0", "06 1"} << QStringList{"06 0"};
    QTest::newRow("no key, nothing replaced")
        << QStringList{"02|", "08 30.0|", "08 31.0|"} << QStringList{"02", "08 30.0", "08 31.0"}
        << QStringList{};
}

void tst_CommandQueue::newerCommandsReplaceWaitingOnesOfTheirKindAndUrgentOnesGoAhead() {
    QFETCH(QStringList, queued);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, superseded);
    FakePort port;
    CommandQueue queue(port);
    QStringList done;
    QStringList replaced;
    for (const QString& entry : queued) {
        const QStringList parts = entry.split(u'|');
        const QString text = parts[0];
        // "06|" splits into two parts, an empty key and no urgency. Any third part makes the
        // command urgent; its text is not looked at.
        const CommandOrder order{parts[1], parts.size() > 2};
        queue.Enqueue({text,
                       0,
                       [&, text](const CommandOutcome& o) {
                           // A replaced command is told through its own callback, as not sent, so
                           // whoever queued it still gets an outcome.
                           if (o.reason == OutcomeReason::Superseded) {
                               // On failure QCOMPARE returns from this lambda only. The test is
                               // marked as failed but goes on.
                               QCOMPARE(o.kind, OutcomeKind::NotSent);
                               replaced << text;
                           } else {
                               done << text;
                           }
                       },
                       {},
                       order});
    }
    // Replaced commands do not reach the port and use up no serial, so counting up from 1 matches
    // each submitted command in turn. Each write ends one command, as none awaits a reply, until
    // the queue is idle.
    for (std::uint64_t serial = 1; !queue.Idle(); ++serial)
        queue.OnWritten(serial);
    QCOMPARE(port.submitted, sent);
    QCOMPARE(done, sent);
    QCOMPARE(replaced, superseded);
}

// The queue's waits need a running event loop but no windows, so a plain QCoreApplication is
// enough.
QTEST_GUILESS_MAIN(tst_CommandQueue)
#include "tst_CommandQueue.moc"
