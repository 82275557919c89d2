// Sessions in the real window, offscreen, against the virtual thermostat on a manual clock:
// the session button's start and end, the polling tick, the journal and the loss and recovery
// of the link.

#include "AlertWatcher.h"
#include "AppLinkEnvironment.h"
#include "Clock.h"
#include "DeviceListPage.h"
#include "Journal.h"
#include "JournalModel.h"
#include "Lamp.h"
#include "Messages.h"
#include "Notifier.h"
#include "ProgramEditor.h"
#include "ProgramTableModel.h"
#include "RangeSlider.h"
#include "RegulationStrip.h"
#include "Ribbon.h"
#include "RichText.h"
#include "SessionController.h"
#include "SimDriver.h"
#include "StartupValues.h"
#include "Styler.h"
#include "TDM.h"
#include "TfrmThermostat.h"
#include "Thermostat.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <qcustomplot.h>

#include <memory>
#include <mutex>

using namespace qm;

namespace {

// The virtual thermostat's driver, keeping every command the link writes to the device.
class RecordingDriver : public sim::SimDriver {
public:
    using SimDriver::SimDriver;

    // Keeps the bytes before handing them on, so a command is already recorded when the device
    // reacts to it. The lock covers only the append, so the simulated write runs without holding
    // it.
    DriverStatus Write(DriverHandle handle, const void* buffer, std::uint32_t toWrite,
                       std::uint32_t* bytesWritten) override {
        {
            std::lock_guard lock(mutex_);
            written_.append(static_cast<const char*>(buffer), toWrite);
        }
        return SimDriver::Write(handle, buffer, toWrite, bytesWritten);
    }

    // The commands completed (by CR) since the last call, wake-ups left out.
    QStringList TakeCommands() {
        std::lock_guard lock(mutex_);
        // Cuts at the last CR and leaves an unfinished command for the next call. From "\r06\r07"
        // it returns "06" and keeps "07"; the empty piece before the first CR is a wake-up and is
        // skipped.
        const std::size_t end = written_.rfind('\r');
        if (end == std::string::npos)
            return {};
        const QString complete = QString::fromStdString(written_.substr(0, end));
        written_.erase(0, end + 1);
        return complete.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
    }

private:
    std::mutex mutex_;
    std::string written_;
};

// One window with its data module, link and simulated device. Device time stands still until a
// test advances `clock`, whereas the window's timers run in real time, so tests wait for them with
// the event loop running.
struct Rig {
    explicit Rig(const QString& folder, sim::ThermostatOptions options = {}) : device(options) {
        window = std::make_unique<TfrmThermostat>();
        dm = std::make_unique<TDM>(*window, driver, environment);
        dm->AppStorage.SetFileName(folder + QStringLiteral("/qm7350.cfg"));
        // Short waits keep the opening and closing of the link quick; they are set before the
        // window can start a session.
        LinkTiming timing;
        timing.pollMs = 2;
        timing.identityWindowMs = 200;
        timing.closePromptWaitMs = 200;
        dm->Link->SetTiming(timing);
        window->SetDataModule(*dm);
        window->Session->SetReplyWaitMs(kReplyWaitMs);
        window->show();
    }
    // The window was given the data module, so it goes first. The driver and the environment are
    // members declared earlier and outlive both.
    ~Rig() {
        window.reset();
        dm.reset();
    }

    void Click() const { window->AdvShapeButton1->click(); }
    // Starts a session and waits until the start has run through.
    bool Start() {
        // The click only begins the start; the wait runs the event loop so that it can go on. A
        // start that finishes without opening a session gives false.
        Click();
        return QTest::qWaitFor([this] { return !window->Session->Starting(); }, kGenerousMs) &&
               window->sessionRunning;
    }
    // Sends a command and waits until it went out on the line, so the next one cannot replace
    // it.
    void Command(const char* text) {
        // Drops earlier commands, so that an equal one sent before cannot satisfy the wait. The
        // wait itself also consumes what it reads, so those commands are missing from a later
        // TakeCommands. A failed QVERIFY here leaves only this helper, not the calling test.
        driver.TakeCommands();
        Link().SendCommand(text);
        QVERIFY(QTest::qWaitFor([&] { return driver.TakeCommands().contains(text); }, kGenerousMs));
    }
    // Whether the command went out since the last TakeCommands; safe to ask repeatedly.
    bool WasSent(const char* text) {
        // TakeCommands empties the driver's record, so the commands are gathered in `sent` and one
        // that arrived beside another is not lost. The list grows until a test clears it, which a
        // check for absence must do first. Whole commands are compared: "06" does not match "06
        // 1".
        sent += driver.TakeCommands();
        return sent.contains(QLatin1String(text));
    }
    int Rows() const { return window->JournalPage->mem->rowCount(); }
    void SetSwitch(const char* item, bool on) const {
        auto* action = dm->PopupOptions->findChild<QAction*>(QLatin1String(item));
        QVERIFY(action);
        // Triggering toggles the action, so it is done only when the state differs from the wanted
        // one.
        if (action->isChecked() != on)
            action->trigger();
    }
    // Pulls the cable and waits until the polling tick has closed the link.
    void PullCable() {
        driver.pullCable();
        QVERIFY(QTest::qWaitFor([this] { return window->linkLost; }, kGenerousMs));
    }
    NXLInterface& Link() const { return *dm->Link; }
    QString Hint() const { return window->AdvShapeButton1->toolTip(); }

    static constexpr int kReplyWaitMs = 100;
    static constexpr int kGenerousMs = 5000; // matters only when a test fails

    // The order of declaration matters: the driver is built from the device and the clock and must
    // follow them, and the data module and the window come last so that they are destroyed first.
    sim::ManualClock clock;
    sim::Thermostat device;
    RecordingDriver driver{device, clock};
    QStringList sent;
    AppLinkEnvironment environment;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TfrmThermostat> window;
};

// Keeps the titles alone, in order of arrival, so a test can compare which alerts went out and how
// often.
class FakeNotifier : public Notifier {
public:
    explicit FakeNotifier(QStringList& titles) : titles_(titles) {}
    void Notify(const QString& title, const QString&, bool) override { titles_ << title; }

private:
    QStringList& titles_;
};

QString SessionHint() {
    return HintText(LoadStr2(4), LoadStr2(3));
}
QString IdleHint() {
    return HintText(LoadStr2(7), LoadStr2(6));
}

QStringList CommandsAfterIdentity(QStringList commands) {
    // Cuts behind the first "03": {"03", "06", "07"} becomes {"06", "07"}. A list without an
    // identity query comes back whole, so nothing unexpected is hidden.
    const qsizetype identity = commands.indexOf(QStringLiteral("03"));
    return identity < 0 ? commands : commands.mid(identity + 1);
}

// The commands after the identity query once `count` of them are out: the last request of a
// start is still on its way to the line when the start has finished.
QStringList SentAfterIdentity(Rig& rig, qsizetype count) {
    QStringList sent;
    // A shortfall shows in the caller's comparison.
    (void)QTest::qWaitFor(
        [&] {
            // Each poll empties the driver's record, so the pieces are joined before they are
            // counted. The result may hold more than `count` commands, and a surplus then fails
            // the caller's comparison too.
            sent += rig.driver.TakeCommands();
            return CommandsAfterIdentity(sent).size() >= count;
        },
        Rig::kGenerousMs);
    return CommandsAfterIdentity(sent);
}

} // namespace

// Each test builds its own Rig, but all share one temporary folder and the process-wide startup
// values. A test that counts entries in a log of its own therefore removes that file first.
class tst_Session : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startAskingAnAnsweringDeviceSendsTheFourRequestsInOrder();
    void startAgainstASilentDeviceSendsOnlyTheStatusRequest();
    void startWithoutADeviceShowsNotFoundAndStaysClosed();
    void endingTheSessionRestoresTheHintAndClearsTheBox();
    void statusReportsGiveLookPanelsCaptionAndRow_data();
    void statusReportsGiveLookPanelsCaptionAndRow();
    void errorAndStatusInOneTickShowTheErrorFirst();
    void reportedLimitsMoveTheThumbsAndWidenTheScale();
    void telemetryStateSetsTheBoxAndThePeriod();
    void cablePullAndPlugBackLogOneLossAndOneRecovery();
    void stateChangedDuringAPullShowsAfterTheRecoveryOnlyWithResync_data();
    void stateChangedDuringAPullShowsAfterTheRecoveryOnlyWithResync();
    void sessionButtonEndsTheSessionDuringAResync();
    void alertsGoOutOncePerChangeAndNotWhenSwitchedOff();
    void regulationControlsSendTheirCommands();
    void closingTheWindowEndsTheSession();
    void deviceListMarksTheThermostatAndAnswersOk();
    void deviceListLeavesTheSessionsDeviceOpen();
    void eachRowIsWrittenToTheEventLog();
    void receivedLinesReachTheTerminalTheChartAndTheProgramEditor();

private:
    QTemporaryDir dir_;
};

void tst_Session::initTestCase() {
    QVERIFY(dir_.isValid());
    // Keeps the window's settings away from the user's own. QSettings objects that already exist
    // are not affected by setPath, so this comes before the first window is made.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("settings"));
    AppStartup().EventLogFileName = dir_.filePath(QStringLiteral("Log/EventLog.log"));
    // Off for all tests but the one about the event log, which switches it on for its own rig.
    AppStartup().UseLogEvents = false;
    AppStartup().AppDataPath = dir_.path(); // the telemetry journal's folder
}

void tst_Session::startAskingAnAnsweringDeviceSendsTheFourRequestsInOrder() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    // The comparison is exact, so a missing, repeated or swapped request fails as well. "06" asks
    // for the status and "14" for the limits.
    QCOMPARE(SentAfterIdentity(rig, 4), QStringList({"06", "07", "02", "14"}));
    QCOMPARE(rig.Hint(), SessionHint());
    QVERIFY(rig.window->AdvShapeButton1->isChecked());
}

void tst_Session::startAgainstASilentDeviceSendsOnlyTheStatusRequest() {
    Rig rig(dir_.path());
    // Without a reply to the first request the start ends after the reply wait and leaves out the
    // others, yet the session stays open.
    rig.device.setSilent(true);
    QVERIFY(rig.Start());
    const QStringList sent = CommandsAfterIdentity(rig.driver.TakeCommands());
    QVERIFY2(!sent.contains("07") && !sent.contains("02") && !sent.contains("14"),
             qPrintable(sent.join(',')));
    QCOMPARE(rig.Hint(), SessionHint());
}

void tst_Session::startWithoutADeviceShowsNotFoundAndStaysClosed() {
    Rig rig(dir_.path());
    rig.driver.pullCable();
    rig.Click();
    // Checked straight after the click, with no event loop in between: a missing device must end
    // the start within the click itself.
    QVERIFY(!rig.window->Session->Starting());
    QVERIFY(!rig.window->sessionRunning);
    QCOMPARE(rig.window->DeviceCaptionText(), LoadStr2(8));
    QCOMPARE(rig.Hint(), IdleHint());
    rig.driver.plugCable();
    QVERIFY(rig.Start()); // a second click tries again
}

void tst_Session::endingTheSessionRestoresTheHintAndClearsTheBox() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    QCheckBox* box = rig.window->Strip->cbTelemetry;
    box->setChecked(true);
    // Created after the box was checked, so the spy counts just the change made by ending the
    // session.
    QSignalSpy toggled(box, &QCheckBox::toggled);
    rig.Click();
    QVERIFY(!rig.window->sessionRunning);
    QVERIFY(!rig.Link().IsSessionActive());
    QCOMPARE(rig.Hint(), IdleHint());
    QVERIFY(!box->isChecked());
    QCOMPARE(toggled.count(), 1);
}

// The rows differ in who controls the device and which condition is set. Only the overheat makes
// an error row.
void tst_Session::statusReportsGiveLookPanelsCaptionAndRow_data() {
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("master");
    QTest::addColumn<bool>("adcFault");
    QTest::addColumn<bool>("overheat");
    QTest::addColumn<QString>("panel1");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("errorRow");
    QTest::newRow("local") << true << false << false << false << LoadStr2(12)
                           << LoadStr2(19) + " (" + LoadStr2(12) + ")" << false;
    // An ADC fault is reported in the word but changes neither the caption nor the row's error
    // flag.
    QTest::newRow("remote adc") << false << false << true << false << LoadStr2(13) << LoadStr2(19)
                                << false;
    QTest::newRow("remote master") << false << true << false << false << LoadStr2(13)
                                   << LoadStr2(19) + " (" + LoadStr2(17) + ")" << false;
    // Master mode wins the caption over local control, while the first panel still names local
    // control.
    QTest::newRow("local master") << true << true << false << false << LoadStr2(12)
                                  << LoadStr2(19) + " (" + LoadStr2(17) + ")" << false;
    QTest::newRow("remote overheat")
        << false << false << false << true << LoadStr2(13) << LoadStr2(19) << true;
}

void tst_Session::statusReportsGiveLookPanelsCaptionAndRow() {
    QFETCH(bool, local);
    QFETCH(bool, master);
    QFETCH(bool, adcFault);
    QFETCH(bool, overheat);
    QFETCH(QString, panel1);
    QFETCH(QString, caption);
    QFETCH(bool, errorRow);
    // Set before the session, so that the start's first status report holds all of it.
    Rig rig(dir_.path());
    rig.device.setMasterMode(master);
    rig.device.setAdcFault(adcFault);
    rig.device.setHeatsinkOverheat(overheat);
    rig.device.setLocalControl(local);
    QVERIFY(rig.Start());
    // The device clock stands still, so the reply to the start's status request is the only report
    // and gives exactly one row.
    QTRY_COMPARE(rig.Rows(), 1);
    QCOMPARE(rig.window->lastStatusWord, rig.device.snapshot().status.statusWord);
    const std::uint16_t word = rig.window->lastStatusWord;
    // Makes sure the simulated conditions really reached the word; otherwise the checks below
    // could pass on an empty status.
    QCOMPARE(bool(word & 0x10), adcFault);
    QCOMPARE(bool(word & 0x80), master);

    QCOMPARE(rig.window->StatusPanelText(1), panel1);
    // Message 11 contains the placeholder "%.4X"; the panel must show the same word there as four
    // upper-case hex digits.
    QCOMPARE(rig.window->StatusPanelText(2),
             LoadStr2(11).replace("%.4X", QString::asprintf("%04X", word)));
    QCOMPARE(rig.window->ToolBarPager->Caption(), caption);
    QCOMPARE(rig.Link().GetMasterMode(), master);
    // The alarm look painted by the decoding stays until the next report's look.
    const int look = errorRow ? Styler::kCustom
                     : local  ? Styler::kToolbarSilver
                              : Styler::kToolbarLuna;
    QCOMPARE(rig.dm->ToolbarStyler.Style(), look);

    JournalModel& mem = *rig.window->JournalPage->mem;
    const int last = mem.rowCount() - 1;
    QCOMPARE(mem.Flags(last).error, errorRow);
    QCOMPARE(mem.Flags(last).local, local);
    const QColor background = mem.index(last, 0).data(Qt::BackgroundRole).value<QColor>();
    if (errorRow)
        QCOMPARE(background, rig.window->ErrorColor);
    else if (!local)
        QCOMPARE(background, kRemoteRowColour);
    QCOMPARE(mem.index(last, JournalModel::DeviceStatus).data().toString(),
             QString::asprintf("0x%04X", word));
    QCOMPARE(rig.window->Strip->lbT_Main->text(),
             QString::fromStdString(rig.Link().GetTMainText()));
    QVERIFY(rig.window->Strip->rbTemp->isChecked());
}

// The test holds back the event loop, lets an error reply and a status report pile up in the link,
// then runs two ticks by hand to see which is shown first.
void tst_Session::errorAndStatusInOneTickShowTheErrorFirst() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    QTRY_VERIFY(rig.Rows() >= 1);
    QTest::qWait(1);
    const int rows = rig.Rows();
    NXLInterface& link = rig.Link();
    // Both reports arrive while the window does not run: the next tick meets both.
    link.hStatusRemote.Reset();
    rig.device.injectErrorReply(0x08);
    link.SendCommand("06 1");
    QVERIFY(link.hErrorReply.Wait(Rig::kGenerousMs));
    // Comes after the error reply has arrived: sending a command purges earlier input, so a report
    // produced before the command could be lost.
    rig.clock.advance(sim::Thermostat::kStatusInterval);
    QVERIFY(link.hStatusRemote.Wait(Rig::kGenerousMs));
    const QString errorText = QString::fromStdString(link.GetErrorText());
    // Called directly, as the blocking waits above kept the timer from firing. This tick takes the
    // error alone and adds no row; the status stays pending for the second tick.
    rig.window->Session->ReadTimerTimer();
    QCOMPARE(rig.window->StatusPanelText(1), errorText);
    QCOMPARE(rig.Rows(), rows);
    rig.window->Session->ReadTimerTimer();
    QCOMPARE(rig.Rows(), rows + 1);
    QCOMPARE(rig.window->StatusPanelText(1), LoadStr2(13));
}

void tst_Session::reportedLimitsMoveTheThumbsAndWidenTheScale() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    RangeSlider* slider = rig.window->Strip->RangeMinMax;
    QTRY_COMPARE(slider->LeftPosition(), -90); // the device's own limits, -90 to 90
    QCOMPARE(slider->RightPosition(), 90);
    // The clock is not advanced, so the new limits must be reported because of the change itself.
    // They then bound the set point field as well as the thumbs.
    QVERIFY(rig.device.setPanelLimits(-10, 55));
    QTRY_COMPARE(slider->LeftPosition(), -10);
    QCOMPARE(slider->RightPosition(), 55);
    QCOMPARE(rig.window->Strip->edSetPoint->minimum(), -10.0);
    QCOMPARE(rig.window->Strip->edSetPoint->maximum(), 55.0);
    // Saving sends the positions of the thumbs, which shows that the reported limits became the
    // values of the control.
    rig.window->Strip->btMinMaxSave->click();
    QTRY_VERIFY(rig.WasSent("14 -10 55"));
}

void tst_Session::telemetryStateSetsTheBoxAndThePeriod() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    QCheckBox* box = rig.window->Strip->cbTelemetry;
    QDoubleSpinBox* period = rig.window->Strip->spinTelemetryPeriod;
    // Switched on at 1.0 s, so a late reply to "02 1 10" shows the same period.
    period->setValue(1.0);
    box->setChecked(true);
    // The box goes first, so its handler still sees the period shown before the reply.
    double periodWhenUnchecked = 0;
    connect(box, &QCheckBox::toggled, box, [&] { periodWhenUnchecked = period->value(); });
    // The box's handler then switches off again with the period it shows, and that reply sets
    // the field once more: the first value after the box is the one of this reply.
    QList<double> periodsAfterTheBox;
    connect(period, &QDoubleSpinBox::valueChanged, period, [&](double value) {
        if (!box->isChecked())
            periodsAfterTheBox.append(value);
    });
    // Sent past the window's controls, so the box and the field can change only through the
    // device's reply.
    rig.Command("02 0 25");
    QTRY_VERIFY(!periodsAfterTheBox.isEmpty());
    // Still 1.0 when the box changed: the reply must set the box before the period, as its handler
    // reads the field.
    QCOMPARE(periodWhenUnchecked, 1.0);
    QCOMPARE(periodsAfterTheBox.first(), 2.5);
}

void tst_Session::cablePullAndPlugBackLogOneLossAndOneRecovery() {
    Rig rig(dir_.path());
    const QString logFile = dir_.filePath(QStringLiteral("Log/exchange.log"));
    NXLInterface& link = rig.Link();
    link.SetLogDevice(true);
    link.SetLogFileName(logFile.toStdString());
    link.CreateExchangeLog();
    QVERIFY(rig.Start());
    QTRY_VERIFY(rig.window->LED_Connect->IsOn());
    // Kept now because the caption is cleared during the loss, while the log entry about the loss
    // must contain it.
    const QString caption = rig.window->DeviceCaptionText();

    rig.driver.pullCable();
    QTRY_VERIFY(!rig.window->LED_Connect->IsOn());
    QTRY_VERIFY(rig.window->DeviceCaptionText().isEmpty());
    // Further ticks fail to reopen the link while the cable is out; none of them may add another
    // loss entry to the log.
    QTest::qWait(3 * SessionController::kReadTimerMs); // several failed reopenings
    rig.driver.plugCable();
    QTRY_VERIFY(!rig.window->linkLost);
    QTRY_VERIFY(rig.window->LED_Connect->IsOn());
    QCOMPARE(rig.window->StatusPanelText(0), QString::fromUtf8(link.GetIdentity()));

    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    // The loss entry is found by its "413" mark followed by the caption and message 9, the
    // recovery by its "424" mark and by message 10. Each must occur exactly once.
    QCOMPARE(log.count(QStringLiteral("[Main line 413] ") + caption + LoadStr2(9)), 1);
    QCOMPARE(log.count(QStringLiteral("[Main line 424] ")), 1);
    QCOMPARE(log.count(LoadStr2(10)), 1);
}

void tst_Session::stateChangedDuringAPullShowsAfterTheRecoveryOnlyWithResync_data() {
    QTest::addColumn<bool>("resync");
    QTest::newRow("resync on") << true;
    QTest::newRow("resync off") << false;
}

// The device goes over to front-panel control while the cable is out; its report of that is
// lost with the cable.
void tst_Session::stateChangedDuringAPullShowsAfterTheRecoveryOnlyWithResync() {
    QFETCH(bool, resync);
    Rig rig(dir_.path());
    const QString logFile = dir_.filePath(QStringLiteral("Log/resync.log"));
    // Both data rows write to this file. A note left from "resync on" would otherwise be counted
    // in "resync off".
    QFile::remove(logFile);
    NXLInterface& link = rig.Link();
    link.SetLogDevice(true);
    link.SetLogFileName(logFile.toStdString());
    link.CreateExchangeLog();
    rig.SetSwitch("miResyncAfterReconnect", resync);
    rig.window->Session->SetReplyWaitMs(Rig::kGenerousMs); // every reply comes; none is skipped
    QVERIFY(rig.Start());
    QTRY_COMPARE(rig.Rows(), 1);
    QCOMPARE(rig.window->StatusPanelText(1), LoadStr2(13));

    rig.PullCable();
    rig.device.setLocalControl(true);
    // Forgets what was sent before the loss, so the list below begins with the reopening of the
    // link and its identity query.
    rig.driver.TakeCommands();
    rig.driver.plugCable();
    QTRY_VERIFY(!rig.window->linkLost);
    const QString resyncNote =
        SessionController::tr("Повторный запрос состояния после восстановления связи");
    if (resync) {
        QTRY_COMPARE(rig.window->StatusPanelText(1), LoadStr2(12));
        QTRY_VERIFY(!rig.window->Session->Starting());
        // A re-sync repeats the four requests of a start in the same order, and its status reply
        // adds the second row.
        QCOMPARE(SentAfterIdentity(rig, 4), QStringList({"06", "07", "02", "14"}));
        QCOMPARE(rig.Rows(), 2);
        QCOMPARE(rig.window->JournalPage->mem->Flags(1).local, true);
    } else {
        // The device reports nothing until its clock moves on, however long the window waits.
        QTest::qWait(4 * SessionController::kReadTimerMs);
        QCOMPARE(rig.window->StatusPanelText(1), LoadStr2(13));
        // Reopening the link by itself may send no request after the identity query.
        QVERIFY(CommandsAfterIdentity(rig.driver.TakeCommands()).isEmpty());
        // Now the periodic status report falls due and brings the change that the window could not
        // know about.
        rig.clock.advance(sim::Thermostat::kStatusInterval);
        QTRY_COMPARE(rig.window->StatusPanelText(1), LoadStr2(12));
    }
    // Ends the session before the log is read and the notes are counted.
    rig.window->close();
    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()).count(resyncNote), resync ? 1 : 0);
}

void tst_Session::sessionButtonEndsTheSessionDuringAResync() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    // With the short wait the re-sync could give up by itself before the click; this keeps it
    // waiting long enough to be interrupted.
    rig.window->Session->SetReplyWaitMs(Rig::kGenerousMs);
    rig.PullCable();
    rig.device.setSilent(true); // the re-sync waits for its first reply
    rig.driver.plugCable();
    // Starting() is true during a re-sync as well as during a first start, and the same button
    // must break off either one.
    QTRY_VERIFY(rig.window->Session->Starting());
    rig.Click();
    QVERIFY(!rig.window->Session->Starting());
    QVERIFY(!rig.window->sessionRunning);
    QVERIFY(!rig.Link().IsSessionActive());
    QCOMPARE(rig.Hint(), IdleHint());
}

void tst_Session::alertsGoOutOncePerChangeAndNotWhenSwitchedOff() {
    Rig rig(dir_.path());
    QStringList alerts;
    rig.window->Alerts->SetNotifier(std::make_unique<FakeNotifier>(alerts));
    // The watcher's time in milliseconds. It stays at 0 until the test moves it, so the link alert
    // cannot fall due early.
    std::int64_t now = 0;
    rig.window->Alerts->SetClock([&now] { return now; });
    const QString alarm = AlertWatcher::tr("Авария термостата");
    const QString linkLost = AlertWatcher::tr("Нет связи с термостатом");
    // Every command purges what the device sent before, so each change below waits for the
    // last reply of the start or re-sync, the limits.
    unsigned long limitsReplies = rig.Link().hLimits.SetCount();
    QVERIFY(rig.Start());
    QTRY_VERIFY(rig.Link().hLimits.SetCount() > limitsReplies);

    rig.device.setHeatsinkOverheat(true);
    QTRY_COMPARE(alerts, QStringList{alarm});
    const int rows = rig.Rows();
    rig.clock.advance(sim::Thermostat::kStatusInterval); // the same alarm, reported again
    // The new row shows that the repeated report was handled. A second alert from it would appear
    // in the next comparison of the list.
    QTRY_VERIFY(rig.Rows() > rows);

    rig.PullCable();
    // Jumps over the delay of the link alert instead of waiting for it in real time.
    now = kLinkLostAlertMs;
    QTRY_COMPARE(alerts, QStringList({alarm, linkLost}));
    limitsReplies = rig.Link().hLimits.SetCount();
    rig.driver.plugCable();
    QTRY_VERIFY(rig.Link().hLimits.SetCount() > limitsReplies);

    rig.SetSwitch("miAlerts", false);
    QVERIFY(rig.device.setPanelLimits(30, 60)); // a second alarm: 22 °C is below the limits
    // Waits until the window itself has handled the alarm word, since an empty result before that
    // would prove nothing. The comparison after it also shows that the overheat, still present
    // after the recovery, was not announced again.
    QTRY_VERIFY(rig.window->lastStatusWord & 0x0002);
    QCOMPARE(alerts, QStringList({alarm, linkLost}));
}

void tst_Session::regulationControlsSendTheirCommands() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    QTRY_VERIFY(rig.Rows() >= 1);
    RegulationStrip& strip = *rig.window->Strip;
    strip.edSetPoint->setValue(25.5);
    strip.btSetPointSave->click();
    QTRY_VERIFY(rig.WasSent("08 25.5"));
    // Under computer control with regulation stopped a mode choice tells the device.
    strip.rbProg->click();
    // The mode choice decides which field can be edited: the program number or the set point, one
    // at a time.
    QVERIFY(strip.edProgNum->isEnabled());
    QVERIFY(!strip.edSetPoint->isEnabled());
    QTRY_VERIFY(rig.WasSent("07 0"));
    strip.btStart->click();
    QTRY_VERIFY(rig.WasSent("06 1"));
    // Under local control it only switches the editable field.
    rig.device.setLocalControl(true);
    QTRY_VERIFY(rig.Link().IsLocalControl());
    // "08 25.5" was already sent above and would be found again by the check at the end.
    rig.sent.clear();
    // Enabled by hand, so that the click gets through whatever state the strip has given the
    // button.
    strip.rbTemp->setEnabled(true);
    strip.rbTemp->click();
    QVERIFY(strip.edSetPoint->isEnabled());
    QVERIFY(!strip.edProgNum->isEnabled());
    // Gives a command sent by mistake the time to reach the driver before its absence is checked.
    QTest::qWait(50);
    QVERIFY(!rig.WasSent("08 25.5"));
}

void tst_Session::closingTheWindowEndsTheSession() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    rig.window->close();
    QVERIFY(!rig.window->sessionRunning);
    QVERIFY(!rig.Link().IsSessionActive());
}

void tst_Session::deviceListMarksTheThermostatAndAnswersOk() {
    Rig rig(dir_.path());
    DeviceListPage& page = *rig.window->Devices;
    QStringList answers;
    // Collects the messages in a list in place of the page's own way of showing them, so the test
    // can compare them.
    page.ShowMessage = [&](const QString& text) { answers << text; };
    page.AdvGlowButton3Click(); // outside a session the page is disabled
    QTreeWidget* list = page.DeviceList;
    QCOMPARE(list->topLevelItemCount(), 2);
    // The columns hold the index, the description, the serial number and the port.
    const QStringList thermostat = {"0", "THERMOSTAT QM7350", sim::SimDriver::kThermostatSerial,
                                    sim::SimDriver::kThermostatPort};
    const QStringList other = {"1", sim::SimDriver::kOtherDescription, sim::SimDriver::kOtherSerial,
                               sim::SimDriver::kOtherPort};
    for (int row = 0; row < 2; ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        const QStringList expected = row == 0 ? thermostat : other;
        for (int column = 0; column < 4; ++column)
            QCOMPARE(item->text(column), expected[column]);
        // The kind of device is kept as a number in the first column's user data, apart from the
        // visible texts.
        QCOMPARE(item->data(0, Qt::UserRole).toInt(),
                 row == 0 ? DeviceListPage::kThermostatImage : DeviceListPage::kOtherImage);
    }
    // Choosing the other device gives no answer; only the thermostat brings up "Ok".
    list->setCurrentItem(list->topLevelItem(1));
    page.DeviceListClick();
    QVERIFY(answers.isEmpty());
    list->setCurrentItem(list->topLevelItem(0));
    page.DeviceListClick();
    QCOMPARE(answers, QStringList{"Ok"});
    page.AdvGlowButton3Click(); // listed again, not twice
    QCOMPARE(list->topLevelItemCount(), 2);
}

void tst_Session::deviceListLeavesTheSessionsDeviceOpen() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    // The page is enabled during a session, so the real button can be used here.
    rig.window->Devices->AdvGlowButton3->click();
    QCOMPARE(rig.window->Devices->DeviceList->topLevelItem(0)->text(3),
             QString(sim::SimDriver::kThermostatPort));
    // Listing must neither close the session's handle nor upset the link; the command after it
    // shows that the link can still write to the device.
    QVERIFY(rig.Link().CheckConnection());
    rig.Command("06");
}

void tst_Session::eachRowIsWrittenToTheEventLog() {
    // Set before the rig is made, so that the window finds it from the beginning.
    AppStartup().UseLogEvents = true;
    const QString logFile = AppStartup().EventLogFileName;
    QFile::remove(logFile);
    {
        Rig rig(dir_.path());
        QVERIFY(rig.Start());
        QTRY_COMPARE(rig.Rows(), 1);
        rig.window->close(); // closes the event log
    }
    // Put back before the checks below, each of which leaves the function when it fails.
    AppStartup().UseLogEvents = false;
    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // Picks the status row out of any other lines in the log: 0x0040 is remote control with no
    // other condition set.
    const QStringList rows = lines.filter("0x0040\t");
    QCOMPARE(rows.size(), 1);
    const QStringList fields = rows.first().split('\t');
    QCOMPARE(fields.size(), 10); // nine fields, each followed by a tab
    QCOMPARE(fields[1], LoadStr2(20));
    // Message 26 stands for stopped regulation; a running one is written as message 25.
    QCOMPARE(fields[2], LoadStr2(26));
    QCOMPARE(fields[8], LoadStr2(13) + "; ");
    QCOMPARE(fields[9], QString());
}

// The whole road of a received line in the window: the link's wake-up, the drain, then the
// terminal text, the monitor chart, the temperature label and the program editor.
void tst_Session::receivedLinesReachTheTerminalTheChartAndTheProgramEditor() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    rig.window->Strip->spinTelemetryPeriod->setValue(1.0);
    rig.window->Strip->cbTelemetry->setChecked(true);
    auto* chart = rig.window->findChild<QCustomPlot*>(QStringLiteral("Chart2"));
    auto* memo = rig.window->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    QVERIFY(chart && memo);
    QVERIFY(QTest::qWaitFor(
        [&] {
            // The condition itself drives the device: each poll moves its clock by half a second,
            // so with a period of 1.0 s about every second poll yields a point.
            rig.clock.advance(500);
            return chart->graph(0)->dataCount() >= 2;
        },
        Rig::kGenerousMs));
    // Telemetry lines come framed in braces, so one brace in the terminal shows that they arrived
    // there too.
    QTRY_VERIFY(memo->toPlainText().contains(QLatin1Char('{')));
    QVERIFY(!rig.window->Strip->lbT_Main->text().isEmpty());

    ProgramEditor& editor = rig.window->ProgramPage();
    editor.btReadProgramClick();
    // The transfer goes line by line over the link and needs the event loop to run. The rows are
    // read only once it has ended.
    QVERIFY(QTest::qWaitFor([&] { return !editor.TransferRunning(); }, Rig::kGenerousMs));
    const ProgramRow first = editor.Model().Rows()[0];
    QCOMPARE(first.SetPoint, std::optional<double>(30.0));
    QCOMPARE(first.Time, std::optional<int>(120));
    QCOMPARE(editor.Model().Rows()[3].NextLine, std::optional<int>(0));
    QVERIFY(rig.window->Strip->cbTelemetry->isChecked()); // the stream runs again
}

QTEST_MAIN(tst_Session)
#include "tst_Session.moc"
