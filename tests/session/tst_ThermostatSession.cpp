// SPDX-License-Identifier: GPL-3.0-or-later
// One thermostat's session without a window, on QCoreApplication, against the virtual thermostat
// on a manual clock: the start and its requests, reports into the state, the command queue and
// the outcomes it tells, loss, recovery and re-sync, program transfers (a busy device
// included) and the telemetry journal.

#include "Clock.h"
#include "FakeEnvironment.h"
#include "Messages.h"
#include "RecordingDriver.h"
#include "RegulationCommands.h"
#include "RegulationInput.h"
#include "TelemetryJournal.h"
#include "Thermostat.h"
#include "ThermostatSession.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace qm;
using test::CommandsAfterIdentity;

namespace {

constexpr int kGenerousMs = 5000; // matters only when a test fails

struct Rig {
    explicit Rig(sim::ThermostatOptions options = {}, int identityWindowMs = 200)
        : device(options) {
        LinkTiming link;
        link.identityWindowMs = identityWindowMs;
        link.closePromptWaitMs = 200;
        session.Link().SetTiming(link);
        ThermostatSession::Timing timing;
        timing.replyWaitMs = 200;
        timing.tickMs = 10;
        timing.idleTickMs = 10; // the tests move the session's clock by hand
        timing.reopenPauseMs = 10;
        timing.writeDeadlineMs = 300;
        timing.transfer.lineMs = 300;
        timing.transfer.telemetryOffMs = 300;
        session.SetTiming(timing);
        session.SetClock([this] { return steadyMs; });
    }

    // Starts a session and waits until its requests have run through.
    bool Start() {
        session.Start();
        return QTest::qWaitFor([this] { return session.Running() && !session.Starting(); },
                               kGenerousMs);
    }
    // The commands written since the last call, once `count` are out.
    QStringList Sent(qsizetype count) {
        return TakeCommandsAfterIdentity(driver, sent, count, kGenerousMs);
    }
    // Moves the session's clock on a step at a time until `done` holds: a reopen attempt waits
    // for its pause on this clock, counted from when the session took the last failure.
    bool ClockUntil(const std::function<bool()>& done, std::int64_t stepMs = 100) {
        return QTest::qWaitFor(
            [&] {
                steadyMs += stepMs;
                return done();
            },
            kGenerousMs);
    }
    // Waits until the queue has handed everything to the device.
    void Settle() {
        QTest::qWait(50);
        sent += driver.TakeCommands();
    }

    sim::ManualClock clock;
    sim::Thermostat device;
    test::RecordingDriver driver{device, clock};
    test::FakeEnvironment environment;
    ThermostatSession session{driver, environment};
    std::int64_t steadyMs = 0;
    QStringList sent;
};

} // namespace

class tst_ThermostatSession : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startSendsTheFourRequestsInOrder();
    void startAgainstASilentDeviceSendsOnlyTheStatusRequest();
    void startWithoutADeviceFailsWithTheDriversStatus();
    void endCutsAStartThatWaitsForASilentDeviceShort();
    void statusReportsGiveTheLookTheTextsAndAJournalRow_data();
    void statusReportsGiveTheLookTheTextsAndAJournalRow();
    void anErrorReplyIsToldBeforeTheStatusThatCameWithIt_data();
    void anErrorReplyIsToldBeforeTheStatusThatCameWithIt();
    void commandsGoOutOneAfterTheOtherAndNoneIsReplaced();
    void commandsAreRefusedWithAReasonWhileTheLinkIsDown();
    void aPulledCableIsFoundWithoutATick();
    void aSenderLearnsItsCommandsOutcome();
    void commandsWithControlBytesAreRefusedWithTheirReason();
    void aCommandTheDeviceDoesNotTakeIsToldAndNeverSentLater();
    void endTellsPendingCommandsAsEndedNotLost();
    void aCommandWrittenBeforeALossIsToldUnanswered();
    void aDeviceThatNeverAnsweredIsNoAnswerUntilItSpeaks();
    void everyLimitsReplyUpdatesTheLimitsInForce();
    void aSilentDeviceIsNotAnsweringAndALostLinkIsOld();
    void cablePullIsLoggedOnceAndRecoveredWithAResync_data();
    void cablePullIsLoggedOnceAndRecoveredWithAResync();
    void reopenAttemptsComeEverMoreSeldomAndAReplugIsFoundSoon();
    void programLinesHoldingTheTelemetrySwitchRoundTrip();
    void aWriteNamesTheLinesTheDeviceRefused();
    void aBusyDevicesLateLineIsAskedAgainAndEveryLineIsItsOwn();
    void aWriteCutByALossTellsTheLineThatMayHaveBeenTaken();
    void aTransferStopsAtTheFirstLineNobodyAnswers();
    void aStoppedTransferKeepsTheLineInFlightAndResumesTelemetry();
    void streamingDeviceGetsTheStartsRequestsAndEveryLineRead();
    void telemetryIsJournalledOneFilePerRun();

private:
    QTemporaryDir dir_;
};

void tst_ThermostatSession::initTestCase() {
    QVERIFY(dir_.isValid());
}

void tst_ThermostatSession::startSendsTheFourRequestsInOrder() {
    Rig rig;
    QSignalSpy started(&rig.session, &ThermostatSession::sessionStarted);
    QVERIFY(rig.Start());
    QCOMPARE(rig.Sent(4), QStringList({"06", "07", "02", "14"}));
    QCOMPARE(started.count(), 1);
    QCOMPARE(rig.session.State().link, LinkState::Connected);
    QCOMPARE(rig.session.State().identity, QStringLiteral("QM7350 FW 2.14 SN 004711"));
    QCOMPARE(rig.session.State().port, QString::fromLatin1(sim::SimDriver::kThermostatPort));
    // The reply to the first "06" is the start's status report.
    QTRY_VERIFY(rig.session.State().statusKnown);
    QTRY_VERIFY(rig.session.State().limitsKnown);
}

void tst_ThermostatSession::startAgainstASilentDeviceSendsOnlyTheStatusRequest() {
    Rig rig;
    rig.device.setSilent(true);
    QVERIFY(rig.Start());
    rig.Settle();
    const QStringList sent = CommandsAfterIdentity(rig.sent);
    QVERIFY2(!sent.contains("07") && !sent.contains("02") && !sent.contains("14"),
             qPrintable(sent.join(',')));
}

void tst_ThermostatSession::startWithoutADeviceFailsWithTheDriversStatus() {
    Rig rig;
    rig.driver.pullCable();
    QSignalSpy failed(&rig.session, &ThermostatSession::openFailed);
    rig.session.Start();
    QCOMPARE(rig.session.State().link, LinkState::Connecting);
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().value<OpenError>().status, DRV_DEVICE_NOT_FOUND);
    QCOMPARE(rig.session.State().link, LinkState::Closed);
    QVERIFY(!rig.session.Running());
    rig.driver.plugCable();
    QVERIFY(rig.Start()); // a second start tries again
}

// The identity window is the program's own ten seconds: the end must not wait for it.
void tst_ThermostatSession::endCutsAStartThatWaitsForASilentDeviceShort() {
    Rig rig({}, LinkTiming{}.identityWindowMs);
    rig.device.setSilent(true);
    rig.session.Start();
    QTest::qWait(100);
    rig.session.End();
    QCOMPARE(rig.session.State().link, LinkState::Closed);
    rig.device.setSilent(false);
    // Would wait out the ten seconds of the cut start first.
    QVERIFY(rig.Start());
}

void tst_ThermostatSession::statusReportsGiveTheLookTheTextsAndAJournalRow_data() {
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("master");
    QTest::addColumn<bool>("overheat");
    QTest::addColumn<int>("look");
    QTest::addColumn<int>("caption");
    QTest::newRow("remote") << false << false << false << int(StatusLook::Remote)
                            << int(CaptionSuffix::None);
    QTest::newRow("local") << true << false << false << int(StatusLook::Local)
                           << int(CaptionSuffix::LocalControl);
    QTest::newRow("local master") << true << true << false << int(StatusLook::Local)
                                  << int(CaptionSuffix::MasterMode);
    QTest::newRow("overheat") << false << false << true << int(StatusLook::Alarm)
                              << int(CaptionSuffix::None);
}

void tst_ThermostatSession::statusReportsGiveTheLookTheTextsAndAJournalRow() {
    QFETCH(bool, local);
    QFETCH(bool, master);
    QFETCH(bool, overheat);
    QFETCH(int, look);
    QFETCH(int, caption);
    Rig rig;
    rig.device.setLocalControl(local);
    rig.device.setMasterMode(master);
    rig.device.setHeatsinkOverheat(overheat);
    QSignalSpy reported(&rig.session, &ThermostatSession::statusReported);
    QVERIFY(rig.Start());
    QTRY_COMPARE(reported.count(), 1);
    const DeviceState state = reported.first().first().value<DeviceState>();
    const JournalRow row = reported.first().last().value<JournalRow>();
    QCOMPARE(state.values.statusWord, rig.device.snapshot().status.statusWord);
    QCOMPARE(int(state.look), look);
    QCOMPARE(int(state.decoded.caption), caption);
    QCOMPARE(rig.session.Link().GetMasterMode(), master);
    QCOMPARE(row.DeviceStatus, DeviceStatusText(state.values.statusWord));
    QCOMPARE(row.tMainText, QString::fromStdString(state.values.tMainText));
}

// Replies wake the session themselves: with a tick that never comes, the start's replies, the
// error and the report held back behind it still arrive.
void tst_ThermostatSession::anErrorReplyIsToldBeforeTheStatusThatCameWithIt_data() {
    QTest::addColumn<int>("tickMs");
    QTest::newRow("fast tick") << 10;
    QTest::newRow("no tick") << 3600 * 1000;
}

void tst_ThermostatSession::anErrorReplyIsToldBeforeTheStatusThatCameWithIt() {
    QFETCH(int, tickMs);
    Rig rig;
    ThermostatSession::Timing timing = rig.session.GetTiming();
    timing.tickMs = tickMs;
    rig.session.SetTiming(timing);
    QVERIFY(rig.Start());
    QTRY_VERIFY(rig.session.State().statusKnown);
    QStringList order;
    connect(&rig.session, &ThermostatSession::errorReplied, this,
            [&](const QString& text) { order << "error:" + text; });
    connect(&rig.session, &ThermostatSession::statusReported, this, [&] { order << "status"; });
    rig.device.sendErrorReply(0x09);
    rig.clock.advance(sim::Thermostat::kStatusInterval); // both due at once
    QTRY_COMPARE(order.size(), 2);
    QCOMPARE(order, QStringList({"error:M28 ;M31 ;", "status"}));
}

void tst_ThermostatSession::commandsGoOutOneAfterTheOtherAndNoneIsReplaced() {
    Rig rig;
    QVERIFY(rig.Start());
    rig.Sent(4);
    for (const QString& command :
         {StartCommand(), SetPointCommand(30.5), LimitsCommand(-20, 80), StopCommand()})
        QVERIFY(rig.session.Send(command).accepted);
    QCOMPARE(rig.Sent(4), QStringList({"06 1", "08 30.5", "14 -20 80", "06 0"}));
    QCOMPARE(rig.device.snapshot().status.setPoint, 30.5);
    QCOMPARE(rig.device.snapshot().limits.low, -20);
}

void tst_ThermostatSession::commandsAreRefusedWithAReasonWhileTheLinkIsDown() {
    Rig rig;
    SendResult result = rig.session.Send(StartCommand());
    QVERIFY(!result.accepted);
    QVERIFY(!result.reason.isEmpty());
    QVERIFY(rig.Start());
    result = rig.session.Send(QString(32, QLatin1Char('1')));
    QVERIFY(!result.accepted);
    QVERIFY(result.reason.contains("31"));
    rig.driver.pullCable();
    QTRY_VERIFY(rig.session.State().link != LinkState::Connected);
    QVERIFY(!rig.session.Send(StartCommand()).accepted);
}

// The link tells of the failing driver: an idle session's tick may sleep.
void tst_ThermostatSession::aPulledCableIsFoundWithoutATick() {
    Rig rig;
    ThermostatSession::Timing timing = rig.session.GetTiming();
    timing.tickMs = timing.idleTickMs = 3600 * 1000;
    rig.session.SetTiming(timing);
    QVERIFY(rig.Start());
    rig.driver.pullCable();
    QTRY_VERIFY(rig.session.State().link != LinkState::Connected);
    QCOMPARE(rig.session.State().freshness, Freshness::Old);
}

void tst_ThermostatSession::aSenderLearnsItsCommandsOutcome() {
    Rig rig;
    QVERIFY(rig.Start());
    rig.Sent(4);
    QList<CommandOutcome> outcomes;
    const auto keep = [&outcomes](const CommandOutcome& outcome) { outcomes << outcome; };
    QVERIFY(rig.session.Send(StartCommand(), keep).accepted);
    QVERIFY(rig.session.Send(QStringLiteral("99"), keep).accepted);
    QVERIFY(rig.session.SetTelemetry(false, 1.0, keep).accepted);
    QTRY_COMPARE(outcomes.size(), 3);
    QCOMPARE(outcomes[0].kind, OutcomeKind::Done);
    QVERIFY2(outcomes[0].reply.startsWith(QStringLiteral("<06")), qPrintable(outcomes[0].reply));
    QCOMPARE(outcomes[1].kind, OutcomeKind::Refused);
    QVERIFY(!outcomes[1].errorText.isEmpty()); // the device's words for it
    QVERIFY(OutcomeTexts::Of("99", outcomes[1]).contains(outcomes[1].errorText));
    QCOMPARE(outcomes[2].kind, OutcomeKind::Done);
    QVERIFY2(outcomes[2].reply.startsWith(QStringLiteral("<02 00")), qPrintable(outcomes[2].reply));
    // What each reply says comes typed with it.
    QVERIFY(outcomes[0].values.status && outcomes[0].values.status->modeState);
    QVERIFY(!outcomes[1].values.status);
    QVERIFY(outcomes[2].values.telemetry && !outcomes[2].values.telemetry->on);
}

// "06 0\r06 1" typed in the terminal would make the device stop and start.
void tst_ThermostatSession::commandsWithControlBytesAreRefusedWithTheirReason() {
    Rig rig;
    QVERIFY(rig.Start());
    rig.Sent(4);
    const SendResult result = rig.session.Send(QStringLiteral("06 0\r06 1"));
    QVERIFY(!result.accepted);
    QCOMPARE(result.why, OutcomeReason::ControlCharacter);
    QVERIFY2(result.reason.contains(QStringLiteral("управляющий")), qPrintable(result.reason));
    QVERIFY(rig.session.Send(StopCommand()).accepted);
    QCOMPARE(rig.Sent(1), QStringList({"06 0"})); // nothing went out before it
}

void tst_ThermostatSession::aCommandTheDeviceDoesNotTakeIsToldAndNeverSentLater() {
    Rig rig;
    QVERIFY(rig.Start());
    rig.Sent(4);
    rig.device.setSilent(true);
    QSignalSpy failed(&rig.session, &ThermostatSession::commandFailed);
    QVERIFY(rig.session.Send(StartCommand()).accepted);
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), StartCommand());
    rig.device.setSilent(false);
    QVERIFY(rig.session.Send(StopCommand()).accepted);
    QCOMPARE(rig.Sent(1), QStringList({"06 0"}));
    QVERIFY(!rig.device.snapshot().status.running);
}

void tst_ThermostatSession::endTellsPendingCommandsAsEndedNotLost() {
    Rig rig;
    QVERIFY(rig.Start());
    rig.Sent(4);
    rig.device.setSilent(true); // no prompt: the first waits for its wake-up, the second behind it
    QSignalSpy failed(&rig.session, &ThermostatSession::commandFailed);
    QList<CommandOutcome> outcomes;
    const auto keep = [&outcomes](const CommandOutcome& outcome) { outcomes << outcome; };
    QVERIFY(rig.session.Send(StartCommand(), keep).accepted);
    QVERIFY(rig.session.Send(StopCommand(), keep).accepted);
    rig.session.End();
    QCOMPARE(outcomes.size(), 2);
    for (const CommandOutcome& outcome : outcomes) {
        QCOMPARE(outcome.kind, OutcomeKind::NotSent);
        QCOMPARE(outcome.reason, OutcomeReason::EndedByOperator);
    }
    QCOMPARE(failed.count(), 0); // the operator ended it: nothing to warn of
}

// The device may have taken it: "not sent" would be a lie.
void tst_ThermostatSession::aCommandWrittenBeforeALossIsToldUnanswered() {
    Rig rig;
    QVERIFY(rig.Start());
    rig.Sent(4);
    rig.device.delayReplyTo("08 30.5", 60000);
    QSignalSpy failed(&rig.session, &ThermostatSession::commandFailed);
    QList<CommandOutcome> outcomes;
    const auto keep = [&outcomes](const CommandOutcome& outcome) { outcomes << outcome; };
    QVERIFY(rig.session.Send(SetPointCommand(30.5), keep, 60000).accepted);
    QCOMPARE(rig.Sent(1), QStringList({"08 30.5"}));
    rig.driver.pullCable();
    QTRY_COMPARE(outcomes.size(), 1);
    QCOMPARE(outcomes[0].kind, OutcomeKind::Unanswered);
    QCOMPARE(outcomes[0].reason, OutcomeReason::LinkLost);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed[0][1].toString(), OutcomeTexts::Of(SetPointCommand(30.5), outcomes[0]));
    QVERIFY(!failed[0][1].toString().contains(QStringLiteral("не отправлена")));
}

// An open port with nothing behind it that speaks is no connected thermostat.
void tst_ThermostatSession::aDeviceThatNeverAnsweredIsNoAnswerUntilItSpeaks() {
    Rig rig;
    rig.device.setSilent(true);
    QVERIFY(rig.Start());
    QVERIFY(rig.session.State().Connected());
    QVERIFY(rig.session.State().NoAnswer());
    rig.device.setSilent(false);
    rig.clock.advance(sim::Thermostat::kStatusInterval); // its steady status report
    QTRY_VERIFY(!rig.session.State().NoAnswer());

    Rig speaking;
    QVERIFY(speaking.Start());
    QVERIFY(!speaking.session.State().NoAnswer()); // its identity came
}

// Limits typed in the terminal, or set on the device's panel, are the limits in force.
void tst_ThermostatSession::everyLimitsReplyUpdatesTheLimitsInForce() {
    Rig rig;
    QVERIFY(rig.Start());
    rig.Sent(4);
    QTRY_VERIFY(rig.session.State().limitsKnown);
    bool answered = false;
    QVERIFY(rig.session
                .Send(QStringLiteral("14 -20 80"),
                      [&answered](const CommandOutcome& outcome) { answered = outcome.IsDone(); })
                .accepted);
    QTRY_VERIFY(answered);
    QCOMPARE(rig.session.State().values.minLimit, -20.0f);
    QCOMPARE(rig.session.State().values.maxLimit, 80.0f);
    QVERIFY(rig.device.setPanelLimits(-1, 28));
    QTRY_COMPARE(rig.session.State().values.minLimit, -1.0f);
    QCOMPARE(rig.session.State().values.maxLimit, 28.0f);
    QCOMPARE(RegulationInput::RangeOf(rig.session.State()).maximum, 28.0);
}

void tst_ThermostatSession::aSilentDeviceIsNotAnsweringAndALostLinkIsOld() {
    Rig rig;
    QStringList lines;
    QObject::connect(&rig.session, &ThermostatSession::lineReceived,
                     [&](const QString& line, LineKind) { lines << line; });
    QVERIFY(rig.Start());
    // The start's last reply taken as a line: the limits may be known a pass earlier, and a line
    // taken after the clock moves would count as heard then.
    QTRY_VERIFY(std::any_of(lines.begin(), lines.end(),
                            [](const QString& line) { return line.startsWith("<14"); }));
    QCOMPARE(rig.session.State().freshness, Freshness::Current);
    rig.device.setSilent(true);
    rig.steadyMs += 3 * sim::Thermostat::kStatusInterval + 1;
    QTRY_COMPARE(rig.session.State().freshness, Freshness::Silent);
    rig.device.setSilent(false);
    rig.clock.advance(sim::Thermostat::kStatusInterval);
    QTRY_COMPARE(rig.session.State().freshness, Freshness::Current);
    rig.driver.pullCable();
    QTRY_COMPARE(rig.session.State().freshness, Freshness::Old);
}

void tst_ThermostatSession::cablePullIsLoggedOnceAndRecoveredWithAResync_data() {
    QTest::addColumn<bool>("resync");
    QTest::newRow("re-sync") << true;
    QTest::newRow("no re-sync") << false;
}

void tst_ThermostatSession::cablePullIsLoggedOnceAndRecoveredWithAResync() {
    QFETCH(bool, resync);
    Rig rig;
    const QString log = dir_.filePath(QStringLiteral("pull-%1.log").arg(resync));
    rig.session.Link().SetLogFileName(log.toStdString());
    rig.session.Link().SetLogDevice(true);
    rig.session.Link().CreateExchangeLog();
    rig.session.SetResyncAfterReconnect(resync);
    QList<JournalRow> rows;
    connect(&rig.session, &ThermostatSession::linkJournalled, this,
            [&rows](const JournalRow& row) { rows << row; });
    QList<bool> localWhenResynced; // what the state said when the re-sync was told done
    connect(&rig.session, &ThermostatSession::resyncFinished, this,
            [&] { localWhenResynced << rig.session.State().values.IsLocalControl(); });
    QVERIFY(rig.Start());
    rig.Sent(4);
    rig.driver.pullCable();
    QTRY_VERIFY(rig.session.State().link == LinkState::Reconnecting);
    QTRY_VERIFY(rig.driver.Opens() >= 2); // the start's and the first attempt
    QVERIFY(rig.ClockUntil([&] { return rig.driver.Opens() >= 3; })); // once its pause passed
    rig.device.setLocalControl(true); // changed while the cable is out
    rig.driver.plugCable();
    QVERIFY(rig.ClockUntil([&] { return rig.session.State().link == LinkState::Connected; }));
    if (resync) {
        QCOMPARE(rig.Sent(4), QStringList({"06", "07", "02", "14"}));
        QTRY_VERIFY(rig.session.State().values.IsLocalControl());
        QTRY_COMPARE(localWhenResynced, QList<bool>({true}));
    } else {
        rig.Settle();
        QCOMPARE(CommandsAfterIdentity(rig.sent), QStringList());
        QVERIFY(localWhenResynced.isEmpty());
    }
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QCOMPARE(text.count("[Main line 413] "), 1);
    QCOMPARE(text.count("[Main line 424] "), 1);
    QVERIFY(text.contains("[Main line 413] QM7350 FW 2.14 SN 004711 " + LoadStr2(9)));
    QVERIFY(text.contains("[Main line 424] QM7350 FW 2.14 SN 004711 " + LoadStr2(10)));
    // The event journal gets a row for each, with its time and text only.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].kind, JournalRowKind::LinkEvent);
    QCOMPARE(rows[0].Text, LoadStr2(9));
    QCOMPARE(rows[1].Text, LoadStr2(10));
    QVERIFY(rows[0].Date.isValid() && rows[0].Date <= rows[1].Date);
    QVERIFY(rows[1].DeviceStatus.isEmpty() && rows[1].setPointText.isEmpty());
}

// While the device is away every attempt enumerates the ports and makes a lock file: the
// attempts come ever more seldom, and still a replugged device is found within the longest
// pause. The session's clock moves in steps; after each the session looks at it again.
void tst_ThermostatSession::reopenAttemptsComeEverMoreSeldomAndAReplugIsFoundSoon() {
    Rig rig;
    ThermostatSession::Timing timing = rig.session.GetTiming();
    timing.reopenPauseMs = 50;
    timing.reopenPauseMaxMs = 800;
    rig.session.SetTiming(timing);
    int clockReads = 0;
    rig.session.SetClock([&] {
        ++clockReads;
        return rig.steadyMs;
    });
    const auto step = [&](std::int64_t ms) {
        rig.steadyMs += ms;
        const int before = clockReads;
        QTRY_VERIFY(clockReads > before + 2); // the tick has seen the new time
    };
    QVERIFY(rig.Start());
    rig.Sent(4);
    rig.driver.pullCable();
    QTRY_VERIFY(rig.driver.Opens() >= 2);
    const int opensAtPull = rig.driver.Opens() - 1;
    for (int ms = 0; ms < 3000; ms += 20)
        step(20);
    // Due at 50, 150, 350, 750, 1550, 2350 (later if a failure was taken late): six at most
    // after the first; an attempt at every tick would have made a hundred and fifty.
    const int attempts = rig.driver.Opens() - opensAtPull;
    QVERIFY2(attempts >= 2 && attempts <= 7, qPrintable(QString::number(attempts)));
    // Tried again within the longest pause of the last failure (taken a little after the plug
    // at worst), and found.
    rig.driver.plugCable();
    const std::int64_t plugged = rig.steadyMs;
    const int opensAtPlug = rig.driver.Opens();
    QVERIFY(rig.ClockUntil([&] { return rig.driver.Opens() > opensAtPlug; }, 20));
    QVERIFY2(rig.steadyMs - plugged <= timing.reopenPauseMaxMs + 500,
             qPrintable(QString::number(rig.steadyMs - plugged)));
    QVERIFY(rig.ClockUntil([&] { return rig.session.State().link == LinkState::Connected; }));
}

// "05 0 3 25.00 102 1 0" holds "02 1": the telemetry switch must not be read into it.
void tst_ThermostatSession::programLinesHoldingTheTelemetrySwitchRoundTrip() {
    Rig rig;
    QVERIFY(rig.Start());
    std::vector<ProgramRow> rows;
    for (int line = 0; line < kPrgLineCount; ++line)
        rows.push_back({0, line, 25.0 + line, 102, (line + 1) % kPrgLineCount, 1});
    QSignalSpy finished(&rig.session, &ThermostatSession::transferFinished);
    QVERIFY(rig.session.WriteProgram(rows));
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(finished.first().first().value<TransferResult>().AllConfirmed());
    QVERIFY(!rig.session.Link().telemetryStream);
    QVERIFY(rig.session.ReadProgram(0));
    QTRY_COMPARE(finished.count(), 2);
    const TransferResult read = finished.last().first().value<TransferResult>();
    QVERIFY(read.AllConfirmed());
    QCOMPARE(read.lines.size(), std::size_t(kPrgLineCount));
    for (const LineResult& line : read.lines)
        QVERIFY(ReplyConfirms(line.reply, 0, rows[std::size_t(line.line)]));
}

void tst_ThermostatSession::aWriteNamesTheLinesTheDeviceRefused() {
    Rig rig;
    QVERIFY(rig.Start());
    rig.Sent(4);
    // Limits the device holds now, and a set point outside them.
    QVERIFY(rig.session.Send(LimitsCommand(-10, 40)).accepted);
    rig.Sent(1);
    const std::vector<ProgramRow> rows{{2, 0, 20.0, 60, 1, 0}, {2, 1, 60.0, 60, 0, 0}};
    QSignalSpy finished(&rig.session, &ThermostatSession::transferFinished);
    QVERIFY(rig.session.WriteProgram(rows));
    QTRY_COMPARE(finished.count(), 1);
    const std::vector<LineResult> failed =
        finished.first().first().value<TransferResult>().Failed();
    QCOMPARE(failed.size(), std::size_t{1});
    QCOMPARE(failed.front().line, 1);
    QCOMPARE(failed.front().status, LineResult::Status::Refused);
}

// The device is busy 1.5 s with line 3, longer than a line's wait. Its late reply is logged and
// dropped, never taken for line 4; line 3 is asked again once the device is heard, and every
// line comes from its own reply.
void tst_ThermostatSession::aBusyDevicesLateLineIsAskedAgainAndEveryLineIsItsOwn() {
    Rig rig;
    const QString log = dir_.filePath(QStringLiteral("busy.log"));
    rig.session.Link().SetLogFileName(log.toStdString());
    rig.session.Link().SetLogDevice(true);
    rig.session.Link().CreateExchangeLog();
    QVERIFY(rig.Start());
    std::vector<ProgramRow> rows;
    for (int line = 0; line < kPrgLineCount; ++line)
        rows.push_back({0, line, 20.0 + line, 100 + line, (line + 1) % kPrgLineCount, line % 2});
    QSignalSpy finished(&rig.session, &ThermostatSession::transferFinished);
    QVERIFY(rig.session.WriteProgram(rows));
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(finished.first().first().value<TransferResult>().AllConfirmed());

    rig.device.delayReplyTo("05 0 3", 1500);
    bool missed = false;
    connect(&rig.session, &ThermostatSession::commandFinished, this,
            [&missed](const QString& command, const CommandOutcome& outcome) {
                missed = missed || (command == QLatin1String("05 0 3") &&
                                    outcome.kind == OutcomeKind::Unanswered);
            });
    QSignalSpy dropped(&rig.session, &ThermostatSession::replyDropped);
    QVERIFY(rig.session.ReadProgram(0));
    QTRY_VERIFY(missed);
    rig.clock.advance(1500); // the device is done with line 3 and answers it, late
    QTRY_COMPARE(finished.count(), 2);
    const TransferResult read = finished.last().first().value<TransferResult>();
    QVERIFY(read.AllConfirmed());
    QCOMPARE(read.lines.size(), std::size_t(kPrgLineCount));
    for (const LineResult& line : read.lines) {
        QCOMPARE(line.reply.LineNum, line.line);
        QVERIFY2(ReplyConfirms(line.reply, 0, rows[std::size_t(line.line)]),
                 qPrintable(line.detail));
        QCOMPARE(line.attempts, line.line == 3 ? 2 : 1);
    }
    QCOMPARE(dropped.count(), 1);
    QVERIFY(dropped.first().first().toString().startsWith(QStringLiteral("<05 0 3 ")));
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("отброшен: <05 0 3 ")));
}

// Line 1 went out and got no reply; the link goes while the transfer waits to ask it again. The
// device may hold line 1 now, so it is not told as not sent; line 2 is.
void tst_ThermostatSession::aWriteCutByALossTellsTheLineThatMayHaveBeenTaken() {
    Rig rig;
    QVERIFY(rig.Start());
    rig.Sent(4);
    const std::vector<ProgramRow> rows{
        {1, 0, 20.0, 60, 1, 0}, {1, 1, 21.0, 60, 2, 0}, {1, 2, 22.0, 60, 0, 0}};
    const QString second = QString::fromStdString(WriteProgramLineCommand(1, 1, 21.0, 60, 2, 0));
    rig.device.delayReplyTo(second.toStdString(), 60000);
    bool missed = false;
    connect(&rig.session, &ThermostatSession::commandFinished, this,
            [&](const QString& command, const CommandOutcome& outcome) {
                missed = missed || (command == second && outcome.kind == OutcomeKind::Unanswered);
            });
    QSignalSpy finished(&rig.session, &ThermostatSession::transferFinished);
    QVERIFY(rig.session.WriteProgram(rows));
    QTRY_VERIFY(missed);
    rig.driver.pullCable();
    QTRY_COMPARE(finished.count(), 1);
    const TransferResult result = finished.first().first().value<TransferResult>();
    QCOMPARE(result.lines.size(), std::size_t{3});
    QCOMPARE(result.lines[0].status, LineResult::Status::Confirmed);
    QCOMPARE(result.lines[1].status, LineResult::Status::NoAnswer);
    QCOMPARE(result.lines[1].outcome.kind, OutcomeKind::Unanswered);
    QCOMPARE(result.lines[2].status, LineResult::Status::NotSent);
    QCOMPARE(result.lines[2].outcome.reason, OutcomeReason::LinkLost);
}

// The device stays busy with line 1 for a minute: asking it lines 2 and 3 would only add
// their waits, so they are not sent.
void tst_ThermostatSession::aTransferStopsAtTheFirstLineNobodyAnswers() {
    Rig rig;
    ThermostatSession::Timing timing = rig.session.GetTiming();
    timing.transfer.heardMs = 100;
    rig.session.SetTiming(timing);
    QVERIFY(rig.Start());
    rig.Sent(4);
    const std::vector<ProgramRow> rows{{1, 0, 20.0, 60, 1, 0},
                                       {1, 1, 21.0, 60, 2, 0},
                                       {1, 2, 22.0, 60, 3, 0},
                                       {1, 3, 23.0, 60, 0, 0}};
    rig.device.delayReplyTo(WriteProgramLineCommand(1, 1, 21.0, 60, 2, 0), 60000);
    QSignalSpy finished(&rig.session, &ThermostatSession::transferFinished);
    QVERIFY(rig.session.WriteProgram(rows));
    QTRY_COMPARE(finished.count(), 1);
    const TransferResult result = finished.first().first().value<TransferResult>();
    QCOMPARE(result.lines.size(), std::size_t{4});
    QCOMPARE(result.lines[0].status, LineResult::Status::Confirmed);
    QCOMPARE(result.lines[1].status, LineResult::Status::NoAnswer);
    QCOMPARE(result.lines[1].outcome.kind, OutcomeKind::Unanswered);
    for (const std::size_t i : {2, 3}) {
        QCOMPARE(result.lines[i].status, LineResult::Status::NotSent);
        QCOMPARE(result.lines[i].outcome.reason, OutcomeReason::NoReply);
    }
    rig.Settle();
    QCOMPARE(CommandsAfterIdentity(rig.sent).size(), 2);
}

// Stopped while line 1 is on its way: line 1 keeps its reply, lines 2 and 3 are not sent, and
// telemetry, switched off for the lines, is switched on again before the queue is drained.
void tst_ThermostatSession::aStoppedTransferKeepsTheLineInFlightAndResumesTelemetry() {
    Rig rig;
    QVERIFY(rig.Start());
    rig.Sent(4);
    QVERIFY(rig.session.SetTelemetry(true, 1.0).accepted);
    rig.Sent(1);
    const std::vector<ProgramRow> rows{{1, 0, 20.0, 60, 1, 0},
                                       {1, 1, 21.0, 60, 2, 0},
                                       {1, 2, 22.0, 60, 3, 0},
                                       {1, 3, 23.0, 60, 0, 0}};
    connect(&rig.session, &ThermostatSession::transferProgress, this,
            [&rig](TransferKind, int line) {
                if (line == 1)
                    rig.session.StopTransfer();
            });
    QSignalSpy finished(&rig.session, &ThermostatSession::transferFinished);
    QSignalSpy drained(&rig.session, &ThermostatSession::queueDrained);
    QVERIFY(rig.session.WriteProgram(rows));
    QTRY_COMPARE(finished.count(), 1);
    const TransferResult result = finished.first().first().value<TransferResult>();
    QCOMPARE(result.lines[0].status, LineResult::Status::Confirmed);
    QCOMPARE(result.lines[1].status, LineResult::Status::Confirmed);
    QCOMPARE(result.lines[2].status, LineResult::Status::NotSent);
    QCOMPARE(result.lines[3].outcome.reason, OutcomeReason::EndedByOperator);
    QTRY_VERIFY(drained.count() > 0 && rig.session.QueueIdle());
    QVERIFY(rig.device.snapshot().telemetryOn);
    QCOMPARE(rig.Sent(4).mid(1, 2), QStringList({"05 1 0 20.00 60 1 0", "05 1 1 21.00 60 2 0"}));
}

// A device that streams when the session starts (after a crash of the program, say).
void tst_ThermostatSession::streamingDeviceGetsTheStartsRequestsAndEveryLineRead() {
    Rig rig;
    rig.device.receive("\r02 1 10\r");
    rig.device.readAll();
    QSignalSpy runs(&rig.session, &ThermostatSession::telemetryRunStarted);
    QVERIFY(rig.Start());
    QCOMPARE(rig.Sent(4), QStringList({"06", "07", "02", "14"}));
    QTRY_VERIFY(rig.session.State().telemetryOn);
    QSignalSpy finished(&rig.session, &ThermostatSession::transferFinished);
    QVERIFY(rig.session.ReadProgram(3));
    QTRY_COMPARE(finished.count(), 1);
    const TransferResult read = finished.first().first().value<TransferResult>();
    QCOMPARE(read.lines.size(), std::size_t(kPrgLineCount));
    QVERIFY(read.AllConfirmed());
    QVERIFY(rig.session.State().telemetryOn);
    QTRY_VERIFY(rig.device.snapshot().telemetryOn); // switched on again
    QCOMPARE(runs.count(), 1);
}

void tst_ThermostatSession::telemetryIsJournalledOneFilePerRun() {
    Rig rig;
    const QString folder = dir_.filePath(QStringLiteral("Telemetry"));
    rig.session.SetTelemetryJournal(true, folder);
    QVERIFY(rig.Start());
    rig.Sent(4);
    QSignalSpy samples(&rig.session, &ThermostatSession::telemetryReceived);
    QVERIFY(rig.session.SetTelemetry(true, 1.0).accepted);
    rig.Sent(1);
    for (int i = 0; i < 3; ++i) {
        rig.clock.advance(1000);
        QTRY_COMPARE(samples.count(), i + 1);
    }
    // A transfer suspends the stream without starting a new file.
    QSignalSpy finished(&rig.session, &ThermostatSession::transferFinished);
    QVERIFY(rig.session.ReadProgram(0));
    QTRY_COMPARE(finished.count(), 1);
    QTRY_VERIFY(rig.device.snapshot().telemetryOn); // switched on again after the lines
    rig.clock.advance(1000);
    QTRY_COMPARE(samples.count(), 4);
    rig.session.End();
    // Written on the journal's own thread: the lines reach the file a little later.
    const auto lines = [&folder] {
        const QStringList files = QDir(folder).entryList(QDir::Files);
        QFile file(files.size() == 1 ? QDir(folder).filePath(files.first()) : QString());
        return file.open(QIODevice::ReadOnly) ? file.readAll().count("\r\n") : -1;
    };
    QTRY_COMPARE(lines(), 1 + 4);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
}

QTEST_GUILESS_MAIN(tst_ThermostatSession)
#include "tst_ThermostatSession.moc"
