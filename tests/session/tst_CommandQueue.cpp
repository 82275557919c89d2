// SPDX-License-Identifier: GPL-3.0-or-later
// The session's command queue against a scripted port: one command at a time, each waiting for
// its write and its reply, a command the device never takes withdrawn and told.

#include "CommandQueue.h"

#include <QSignalSpy>
#include <QTest>

#include <vector>

using namespace qm;
using Result = CommandOutcome::Result;

namespace {

// Records what the queue hands to the link; the test plays the link's write call-back.
class FakePort : public CommandPort {
public:
    bool Submit(const std::string& text, std::uint64_t* serial) override {
        if (refuse)
            return false;
        submitted.push_back(QString::fromStdString(text));
        *serial = ++lastSerial;
        return true;
    }
    bool Withdraw(std::uint64_t serial) override {
        withdrawn.push_back(serial);
        return withdrawable;
    }

    bool refuse = false;
    bool withdrawable = true;
    std::uint64_t lastSerial = 0;
    QStringList submitted;
    std::vector<std::uint64_t> withdrawn;
};

struct Outcomes {
    std::vector<Result> results;
    QStringList replies;
    std::function<void(const CommandOutcome&)> Collect() {
        return [this](const CommandOutcome& o) {
            results.push_back(o.result);
            replies << o.reply;
        };
    }
};

constexpr int kReplyWaitMs = 50;

} // namespace

class tst_CommandQueue : public QObject {
    Q_OBJECT

private slots:
    void replyCodesAndAnswers_data();
    void replyCodesAndAnswers();
    void theNextCommandWaitsForTheWriteAndTheReply();
    void aReplyDrainedBeforeTheWriteCallBackCountsAsBoth();
    void commandsWithoutAReplyGoOnOnceWritten();
    void aCommandNotWrittenInTimeIsWithdrawnAndTheNextGoesOut();
    void aCommandWrittenJustAtItsDeadlineStillAwaitsItsReply();
    void errorRepliesAndSilenceEndTheWait();
    void refusedCommandsAreToldAndSkipped();
    void clearDropsEverythingAndWithdrawsTheUnwritten();
    void outcomesMayQueueTheNextStep();
};

void tst_CommandQueue::replyCodesAndAnswers_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("answers");
    const int other = int(LineKind::Other);
    QTest::newRow("same code") << "06 1" << "<06 0 1 +25.0" << other << true;
    QTest::newRow("blanks before") << "  07" << " <07 1 00" << other << true;
    QTest::newRow("other code") << "06 1" << "<07 1 00" << other << false;
    QTest::newRow("notification") << "06" << "$ 0 1 +25.0" << other << false;
    QTest::newRow("error reply") << "99" << "<ERROR-08" << int(LineKind::ErrorReply) << true;
    QTest::newRow("program line") << "05 0 3" << "<05 0 3 25.0 10 4 1"
                                   << int(LineKind::ProgramLineReply) << true;
    QTest::newRow("one character") << "x" << "<x" << other << false;
}

void tst_CommandQueue::replyCodesAndAnswers() {
    QFETCH(QString, command);
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(bool, answers);
    QCOMPARE(AnswersCommand(command, line, LineKind(kind)), answers);
}

void tst_CommandQueue::theNextCommandWaitsForTheWriteAndTheReply() {
    FakePort port;
    CommandQueue queue(port);
    Outcomes outcomes;
    queue.Enqueue({"06", kReplyWaitMs * 100, outcomes.Collect()});
    queue.Enqueue({"07", kReplyWaitMs * 100, outcomes.Collect()});
    QCOMPARE(port.submitted, QStringList({"06"}));
    queue.OnWritten(1);
    QCOMPARE(port.submitted, QStringList({"06"})); // its reply is awaited
    queue.OnLine("<07 1 00", LineKind::Other);     // not its reply
    QCOMPARE(port.submitted, QStringList({"06"}));
    queue.OnLine("<06 0 1", LineKind::Other);
    QCOMPARE(port.submitted, QStringList({"06", "07"}));
    QCOMPARE(outcomes.results, std::vector<Result>({Result::Answered}));
    QCOMPARE(outcomes.replies, QStringList({"<06 0 1"}));
}

void tst_CommandQueue::aReplyDrainedBeforeTheWriteCallBackCountsAsBoth() {
    FakePort port;
    CommandQueue queue(port);
    Outcomes outcomes;
    queue.Enqueue({"14", kReplyWaitMs * 100, outcomes.Collect()});
    queue.OnLine("<14 -90 +90", LineKind::Other);
    queue.OnWritten(1); // late: nothing more happens
    QCOMPARE(outcomes.results, std::vector<Result>({Result::Answered}));
    QVERIFY(queue.Idle());
}

void tst_CommandQueue::commandsWithoutAReplyGoOnOnceWritten() {
    FakePort port;
    CommandQueue queue(port);
    Outcomes outcomes;
    queue.Enqueue({"02 1 10", 0, outcomes.Collect()});
    queue.Enqueue({"05 0 1", kReplyWaitMs, outcomes.Collect()});
    QCOMPARE(port.submitted.size(), 1);
    queue.OnWritten(2); // another command's serial: ignored
    QCOMPARE(port.submitted.size(), 1);
    queue.OnWritten(1);
    QCOMPARE(port.submitted, QStringList({"02 1 10", "05 0 1"}));
    QCOMPARE(outcomes.results, std::vector<Result>({Result::Answered}));
}

void tst_CommandQueue::aCommandNotWrittenInTimeIsWithdrawnAndTheNextGoesOut() {
    FakePort port;
    CommandQueue queue(port);
    queue.SetWriteDeadlineMs(kReplyWaitMs);
    Outcomes outcomes;
    queue.Enqueue({"06 1", kReplyWaitMs, outcomes.Collect()});
    queue.Enqueue({"08 25.0", kReplyWaitMs, outcomes.Collect()});
    QTRY_COMPARE(port.submitted.size(), 2);
    // On a slow machine the second may miss its own deadline before we look; only the first counts.
    QCOMPARE(outcomes.results.at(0), Result::NotTaken);
    QCOMPARE(port.withdrawn.at(0), std::uint64_t{1});
}

void tst_CommandQueue::aCommandWrittenJustAtItsDeadlineStillAwaitsItsReply() {
    FakePort port;
    port.withdrawable = false; // the link wrote it as the deadline came
    CommandQueue queue(port);
    queue.SetWriteDeadlineMs(1);
    Outcomes outcomes;
    queue.Enqueue({"06 1", kReplyWaitMs * 100, outcomes.Collect()});
    QTRY_COMPARE(port.withdrawn.size(), std::size_t{1});
    QVERIFY(outcomes.results.empty());
    queue.OnLine("<06 0 1", LineKind::Other);
    QCOMPARE(outcomes.results, std::vector<Result>({Result::Answered}));
}

void tst_CommandQueue::errorRepliesAndSilenceEndTheWait() {
    FakePort port;
    CommandQueue queue(port);
    Outcomes outcomes;
    queue.Enqueue({"99", kReplyWaitMs * 100, outcomes.Collect()});
    queue.Enqueue({"06", kReplyWaitMs, outcomes.Collect()});
    queue.OnWritten(1);
    queue.OnLine("<ERROR-08", LineKind::ErrorReply);
    queue.OnWritten(2);
    QTRY_COMPARE(outcomes.results.size(), std::size_t{2});
    QCOMPARE(outcomes.results, std::vector<Result>({Result::ErrorReply, Result::NoReply}));
    QCOMPARE(outcomes.replies.first(), QStringLiteral("<ERROR-08"));
}

void tst_CommandQueue::refusedCommandsAreToldAndSkipped() {
    FakePort port;
    port.refuse = true;
    CommandQueue queue(port);
    Outcomes outcomes;
    queue.Enqueue({"06", kReplyWaitMs, outcomes.Collect()});
    queue.Enqueue({"07", kReplyWaitMs, outcomes.Collect()});
    QCOMPARE(outcomes.results, std::vector<Result>({Result::Refused, Result::Refused}));
    QVERIFY(queue.Idle());
}

void tst_CommandQueue::clearDropsEverythingAndWithdrawsTheUnwritten() {
    FakePort port;
    CommandQueue queue(port);
    Outcomes outcomes;
    queue.Enqueue({"06", kReplyWaitMs, outcomes.Collect()});
    queue.Enqueue({"07", kReplyWaitMs, outcomes.Collect()});
    queue.Clear();
    QCOMPARE(outcomes.results, std::vector<Result>({Result::Dropped, Result::Dropped}));
    QCOMPARE(port.withdrawn, std::vector<std::uint64_t>({1}));
    QCOMPARE(port.submitted, QStringList({"06"}));
    QVERIFY(queue.Idle());
}

void tst_CommandQueue::outcomesMayQueueTheNextStep() {
    FakePort port;
    CommandQueue queue(port);
    QStringList steps;
    queue.Enqueue({"06", kReplyWaitMs * 100, [&](const CommandOutcome&) {
                       steps << "06";
                       queue.Enqueue({"07", 0, [&](const CommandOutcome&) { steps << "07"; }});
                   }});
    queue.Enqueue({"02", 0, [&](const CommandOutcome&) { steps << "02"; }});
    queue.OnLine("<06 0 1", LineKind::Other);
    // The waiting "02" keeps its place before the step queued by the outcome.
    QCOMPARE(port.submitted, QStringList({"06", "02"}));
    queue.OnWritten(2);
    queue.OnWritten(3);
    QCOMPARE(steps, QStringList({"06", "02", "07"}));
}

QTEST_GUILESS_MAIN(tst_CommandQueue)
#include "tst_CommandQueue.moc"
