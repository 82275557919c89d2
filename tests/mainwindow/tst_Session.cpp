// SPDX-License-Identifier: GPL-3.0-or-later
// Sessions in the real window, offscreen, against the virtual thermostat on a manual clock: the
// session button's start and end, the reports shown, the journal, the loss and recovery of the
// link, and what the window shows of the device's freshness.

#include "AlertWatcher.h"
#include "AppLinkEnvironment.h"
#include "CommandWords.h"
#include "DeviceListPage.h"
#include "FormatSettings.h"
#include "JournalModel.h"
#include "Lamp.h"
#include "Messages.h"
#include "Notifier.h"
#include "NumberField.h"
#include "PortLock.h"
#include "ProgramEditor.h"
#include "ProgramTableModel.h"
#include "RangeSlider.h"
#include "RegulationCommands.h"
#include "Ribbon.h"
#include "RichText.h"
#include "SerialDriver.h"
#include "SessionWindow.h"
#include "SimDriver.h"
#include "StartupValues.h"
#include "Styler.h"
#include "TelemetryMonitor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <qcustomplot.h>

#include <memory>

using namespace qm;
using Rig = test::SessionWindow;

namespace {

constexpr int kGenerousMs = Rig::kGenerousMs;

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

QString AlertTitle(const char* text) {
    return QCoreApplication::translate("qm::AlertText", text);
}

int Rows(const Rig& rig) {
    return rig.Widget<JournalModel>("mem")->rowCount();
}

} // namespace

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
    void errorAndStatusTogetherShowTheErrorFirst();
    void reportedLimitsMoveTheThumbsAndWidenTheScale();
    void telemetryStateSetsTheBoxAndThePeriodWithoutSending();
    void cablePullAndPlugBackLogOneLossAndOneRecovery();
    void stateChangedDuringAPullShowsAfterTheRecoveryOnlyWithResync_data();
    void stateChangedDuringAPullShowsAfterTheRecoveryOnlyWithResync();
    void sessionButtonEndsTheSessionDuringAResync();
    void alertsGoOutOncePerChangeAndNotWhenSwitchedOff();
    void regulationControlsSendTheirCommands();
    void typedSetPointGoesOutWholeOrNotAtAll();
    void setPointFieldShowsTheDevicesValue();
    void numbersOnScreenTakeTheLanguagesSeparator();
    void closingTheWindowEndsTheSession();
    void deviceListMarksTheThermostatAndAnswersOk();
    void deviceListOpensNoPort();
    void deviceListOpensAFreeThermostatOfAnotherPortInANewWindow();
    void theTitleNamesTheDeviceOnceItIsKnown();
    void eachRowIsWrittenToTheEventLog();
    void receivedLinesReachTheTerminalTheChartAndTheProgramEditor();
    void silentDeviceIsShownNotAnsweringAndALostLinkOld();
    void commandsThatDoNotReachTheDeviceAreSaid();
    void programPageWithAStreamingDeviceReadsEveryLineAndStays();
    void deviceThatNeverAnsweredIsNotShownConnected();
    void lostAndRestoredLinkAreRowsOfTheJournalAndTheEventLog();
    void everyLimitsReplyMovesTheSliderTheFieldAndTheBand();
    void alarmSaysItsCauseInTheStatusBar();
    void journalFailureIsSaidWithoutABoxThatStopsTheRun();
    void deviceListIsReachableFromTheDeviceButtonAndTheMenu();
    void deviceListOpensAFreePortInASecondWindowByClicks();
    void valuesBeforeTheDeviceSpokeAreUnknown();
    void restartSaysWhatItWouldEnd();
    void journalTimeColumnHoldsTheTimeOnOneLine();

private:
    QTemporaryDir dir_;
};

void tst_Session::initTestCase() {
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("settings"));
    AppStartup().EventLogFileName = dir_.filePath(QStringLiteral("Log/EventLog.log"));
    AppStartup().UseLogEvents = false;
}

void tst_Session::startAskingAnAnsweringDeviceSendsTheFourRequestsInOrder() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    QCOMPARE(rig.SentAfterIdentity(4), QStringList({"06", "07", "02", "14"}));
    auto* button = rig.Widget<QToolButton>("AdvShapeButton1");
    QCOMPARE(button->toolTip(), SessionHint());
    QVERIFY(button->isChecked());
}

void tst_Session::startAgainstASilentDeviceSendsOnlyTheStatusRequest() {
    Rig rig(dir_.path());
    rig.device.setSilent(true);
    QVERIFY(rig.Start());
    QTest::qWait(50);
    const QStringList sent = test::CommandsAfterIdentity(rig.driver.TakeCommands());
    QVERIFY2(!sent.contains("07") && !sent.contains("02") && !sent.contains("14"),
             qPrintable(sent.join(',')));
    QCOMPARE(rig.Widget<QToolButton>("AdvShapeButton1")->toolTip(), SessionHint());
}

void tst_Session::startWithoutADeviceShowsNotFoundAndStaysClosed() {
    Rig rig(dir_.path());
    auto* button = rig.Widget<QToolButton>("AdvShapeButton1");
    rig.driver.pullCable();
    rig.Click();
    // While the open runs on the worker, the button and the caption say so.
    QVERIFY(button->isChecked());
    QCOMPARE(rig.window->DeviceCaptionText(), QStringLiteral("Подключение…"));
    QTRY_COMPARE(rig.window->DeviceCaptionText(), LoadStr2(8));
    QVERIFY(!rig.Session().Starting());
    QVERIFY(!rig.Session().Running());
    QVERIFY(!button->isChecked());
    QCOMPARE(button->toolTip(), IdleHint());
    // Where no thermostat opened, the device list says what there is.
    auto* ribbon = rig.Widget<Ribbon>("ToolBarPager");
    QVERIFY(ribbon->IsPageVisible(ribbon->IndexOf(rig.Widget<QWidget>("Config"))));
    QCOMPARE(ribbon->ActivePage()->objectName(), QStringLiteral("Config"));
    rig.driver.plugCable();
    QVERIFY(rig.Start()); // a second click tries again
}

// The box follows the device when the session ends: no click effect, so nothing is sent by it.
void tst_Session::endingTheSessionRestoresTheHintAndClearsTheBox() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    auto* box = rig.Widget<QCheckBox>("cbTelemetry");
    box->click(); // the operator switches telemetry on
    QTRY_VERIFY(rig.device.snapshot().telemetryOn);
    QSignalSpy toggled(box, &QCheckBox::toggled);
    rig.Click();
    QVERIFY(!rig.Session().Running());
    QTRY_VERIFY(!rig.Session().Link().IsSessionActive());
    QCOMPARE(rig.Widget<QToolButton>("AdvShapeButton1")->toolTip(), IdleHint());
    QVERIFY(!box->isChecked());
    QCOMPARE(toggled.count(), 0);
}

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
    QTest::newRow("remote adc") << false << false << true << false << LoadStr2(13) << LoadStr2(19)
                                << false;
    QTest::newRow("remote master") << false << true << false << false << LoadStr2(13)
                                   << LoadStr2(19) + " (" + LoadStr2(17) + ")" << false;
    QTest::newRow("local master") << true << true << false << false << LoadStr2(12)
                                  << LoadStr2(19) + " (" + LoadStr2(17) + ")" << false;
    QTest::newRow("remote overheat")
        << false << false << false << true
        << QStringLiteral("<b>Авария:</b> %1; %2").arg(LoadStr2(16), LoadStr2(13)) << LoadStr2(19)
        << true;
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
    QTRY_COMPARE(Rows(rig), 1);
    const std::uint16_t word = rig.State().values.statusWord;
    QCOMPARE(word, rig.device.snapshot().status.statusWord);
    QCOMPARE(bool(word & 0x10), adcFault);
    QCOMPARE(bool(word & 0x80), master);

    QCOMPARE(rig.window->StatusPanelText(1), panel1);
    QCOMPARE(rig.window->StatusPanelText(2),
             LoadStr2(11).replace("%.4X", QString::asprintf("%04X", word)));
    QCOMPARE(rig.Widget<Ribbon>("ToolBarPager")->Caption(), caption);
    QCOMPARE(rig.Session().Link().GetMasterMode(), master);
    // The alarm look painted by the decoding stays until the next report's look.
    const int look = errorRow ? Styler::kCustom
                     : local  ? Styler::kToolbarSilver
                              : Styler::kToolbarLuna;
    QCOMPARE(rig.dm->ToolbarStyler().Style(), look);

    JournalModel& mem = *rig.Widget<JournalModel>("mem");
    const int last = mem.rowCount() - 1;
    QCOMPARE(mem.Flags(last).error, errorRow);
    QCOMPARE(mem.Flags(last).local, local);
    const QColor background = mem.index(last, 0).data(Qt::BackgroundRole).value<QColor>();
    if (errorRow)
        QCOMPARE(background, TfrmThermostat::ErrorColor());
    else if (!local)
        QCOMPARE(background, kRemoteRowColour);
    QCOMPARE(mem.index(last, JournalModel::DeviceStatus).data().toString(),
             QString::asprintf("0x%04X", word));
    // The value, in the window's language: "+22.0" from the device reads "22.0" in English.
    QCOMPARE(rig.window->locale().toDouble(rig.Widget<QLabel>("lbT_Main")->text()),
             rig.State().values.tMain);
    QVERIFY(rig.Widget<QRadioButton>("rbTemp")->isChecked());
}

// An error reply and a status report that arrive together: the error is shown first, alone; the
// status report follows with its row.
void tst_Session::errorAndStatusTogetherShowTheErrorFirst() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    QTRY_VERIFY(rig.Heard("<14")); // the start's last reply is in
    QTRY_VERIFY(Rows(rig) >= 1);
    const int rows = Rows(rig);
    QStringList shown; // panel 1 and the rows as each report was shown
    connect(&rig.Session(), &ThermostatSession::errorReplied, this, [&] {
        shown << rig.window->StatusPanelText(1) + QStringLiteral(" / %1").arg(Rows(rig));
    });
    connect(&rig.Session(), &ThermostatSession::statusReported, this, [&] {
        shown << rig.window->StatusPanelText(1) + QStringLiteral(" / %1").arg(Rows(rig));
    });
    rig.device.sendErrorReply(0x08);
    rig.clock.advance(sim::Thermostat::kStatusInterval); // both due at once
    QTRY_COMPARE(shown.size(), 2);
    QCOMPARE(shown, QStringList({LoadStr2(31) + " ;" + QStringLiteral(" / %1").arg(rows),
                                 LoadStr2(13) + QStringLiteral(" / %1").arg(rows + 1)}));
}

void tst_Session::reportedLimitsMoveTheThumbsAndWidenTheScale() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    auto* slider = rig.Widget<RangeSlider>("RangeMinMax");
    auto* setPoint = rig.Widget<NumberField>("edSetPoint");
    QTRY_COMPARE(slider->LeftPosition(), -90); // the device's own limits, -90 to 90
    QCOMPARE(slider->RightPosition(), 90);
    QVERIFY(rig.device.setPanelLimits(-10, 55));
    QTRY_COMPARE(slider->LeftPosition(), -10);
    QCOMPARE(slider->RightPosition(), 55);
    QCOMPARE(setPoint->minimum(), -10.0);
    QCOMPARE(setPoint->maximum(), 55.0);
    rig.Widget<QToolButton>("btMinMaxSave")->click();
    QTRY_VERIFY(rig.WasSent("14 -10 55"));
}

// A telemetry-state reply sets the box and the period field; the box follows without the
// effects of a click, so nothing is sent for it.
void tst_Session::telemetryStateSetsTheBoxAndThePeriodWithoutSending() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    auto* box = rig.Widget<QCheckBox>("cbTelemetry");
    auto* period = rig.Widget<QDoubleSpinBox>("spinTelemetryPeriod");
    period->setValue(1.0);
    box->click(); // the operator switches on at 1.0 s
    QTRY_VERIFY(rig.device.snapshot().telemetryOn);
    QVERIFY(rig.Command("02 0 25")); // switched off from elsewhere, with another period
    QTRY_VERIFY(!box->isChecked());
    QTRY_COMPARE(period->value(), 2.5);
    QTest::qWait(50);
    rig.sent += rig.driver.TakeCommands();
    QCOMPARE(rig.sent.filter(QStringLiteral("02 ")), QStringList{"02 0 25"});
}

void tst_Session::cablePullAndPlugBackLogOneLossAndOneRecovery() {
    Rig rig(dir_.path());
    const QString logFile = dir_.filePath(QStringLiteral("Log/exchange.log"));
    NXLInterface& link = rig.Session().Link();
    link.SetLogDevice(true);
    link.SetLogFileName(logFile.toStdString());
    link.CreateExchangeLog();
    auto* lamp = rig.Widget<Lamp>("LED_Connect");
    QVERIFY(rig.Start());
    QTRY_VERIFY(lamp->IsOn());
    const QString caption = rig.window->DeviceCaptionText();

    rig.driver.pullCable();
    QTRY_VERIFY(!lamp->IsOn());
    QTRY_VERIFY(rig.window->DeviceCaptionText().isEmpty());
    QTest::qWait(150); // several failed reopenings
    rig.driver.plugCable();
    QTRY_COMPARE(rig.State().link, LinkState::Connected);
    QTRY_VERIFY(lamp->IsOn());
    QCOMPARE(rig.window->StatusPanelText(0), QString::fromUtf8(link.GetIdentity()));
    QCOMPARE(rig.window->DeviceCaptionText(), caption);

    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    QCOMPARE(log.count(QStringLiteral("[Main line 413] ") + caption + u' ' + LoadStr2(9)), 1);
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
    QFile::remove(logFile);
    NXLInterface& link = rig.Session().Link();
    link.SetLogDevice(true);
    link.SetLogFileName(logFile.toStdString());
    link.CreateExchangeLog();
    rig.SetSwitch("miResyncAfterReconnect", resync);
    rig.SetReplyWaitMs(kGenerousMs); // every reply comes; none is skipped
    QVERIFY(rig.Start());
    QTRY_COMPARE(Rows(rig), 1);
    QCOMPARE(rig.window->StatusPanelText(1), LoadStr2(13));
    QTRY_VERIFY(rig.Heard("<14")); // the start's last request is not cut off by the pull

    QVERIFY(rig.PullCable());
    rig.device.setLocalControl(true);
    rig.driver.TakeCommands();
    QVERIFY(rig.PlugCable());
    const QString resyncNote =
        ThermostatSession::tr("Повторный запрос состояния после восстановления связи");
    if (resync) {
        QTRY_COMPARE(rig.window->StatusPanelText(1), LoadStr2(12));
        QTRY_VERIFY(!rig.Session().Starting());
        QCOMPARE(rig.SentAfterIdentity(4), QStringList({"06", "07", "02", "14"}));
        // The lost and the restored link stand between the two reports.
        QCOMPARE(Rows(rig), 4);
        QCOMPARE(rig.Widget<JournalModel>("mem")->Flags(3).local, true);
    } else {
        // The device reports nothing until its clock moves on, however long the window waits.
        QTest::qWait(200);
        QCOMPARE(rig.window->StatusPanelText(1), LoadStr2(13));
        QVERIFY(test::CommandsAfterIdentity(rig.driver.TakeCommands()).isEmpty());
        rig.clock.advance(sim::Thermostat::kStatusInterval);
        QTRY_COMPARE(rig.window->StatusPanelText(1), LoadStr2(12));
    }
    rig.window->close();
    QTRY_VERIFY(!link.IsOpened()); // the log is complete once the link is closed
    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()).count(resyncNote), resync ? 1 : 0);
}

void tst_Session::sessionButtonEndsTheSessionDuringAResync() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    rig.SetReplyWaitMs(kGenerousMs);
    QVERIFY(rig.PullCable());
    rig.device.setSilent(true); // the re-sync waits for its first reply
    rig.driver.plugCable();
    QTRY_VERIFY(rig.Session().Starting());
    rig.Click();
    QVERIFY(!rig.Session().Starting());
    QVERIFY(!rig.Session().Running());
    QTRY_VERIFY(!rig.Session().Link().IsSessionActive());
    QCOMPARE(rig.Widget<QToolButton>("AdvShapeButton1")->toolTip(), IdleHint());
}

void tst_Session::alertsGoOutOncePerChangeAndNotWhenSwitchedOff() {
    Rig rig(dir_.path());
    QStringList alerts;
    rig.Widget<AlertWatcher>("AlertWatcher")->SetNotifier(std::make_unique<FakeNotifier>(alerts));
    std::int64_t now = 0;
    rig.Session().SetClock([&now] { return now; });
    const QString alarm = AlertTitle("Авария термостата");
    const QString linkLost = AlertTitle("Нет связи с термостатом");
    // Every command purges what the device sent before, so each change below waits for the
    // last reply of the start or re-sync, the limits.
    unsigned long limitsReplies = rig.Session().Link().hLimits.SetCount();
    QVERIFY(rig.Start());
    QTRY_VERIFY(rig.Session().Link().hLimits.SetCount() > limitsReplies);

    rig.device.setHeatsinkOverheat(true);
    QTRY_COMPARE(alerts, QStringList{alarm});
    const int rows = Rows(rig);
    rig.clock.advance(sim::Thermostat::kStatusInterval); // the same alarm, reported again
    QTRY_VERIFY(Rows(rig) > rows);

    QVERIFY(rig.PullCable());
    now = kLinkLostAlertMs;
    QTRY_COMPARE(alerts, QStringList({alarm, linkLost}));
    limitsReplies = rig.Session().Link().hLimits.SetCount();
    rig.driver.plugCable();
    // The next reopen attempt waits for its pause on the session's clock.
    QVERIFY(QTest::qWaitFor(
        [&] {
            now += 100;
            return rig.Session().Link().hLimits.SetCount() > limitsReplies;
        },
        kGenerousMs));

    rig.SetSwitch("miAlerts", false);
    QVERIFY(rig.device.setPanelLimits(30, 60)); // a second alarm: 22 °C is below the limits
    QTRY_VERIFY(rig.State().values.statusWord & 0x0002);
    QCOMPARE(alerts, QStringList({alarm, linkLost}));
}

void tst_Session::regulationControlsSendTheirCommands() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    QTRY_VERIFY(Rows(rig) >= 1);
    auto* setPoint = rig.Widget<NumberField>("edSetPoint");
    auto* programNumber = rig.Widget<QWidget>("edProgNum");
    setPoint->setValue(25.5);
    rig.Widget<QToolButton>("btSetPointSave")->click();
    QTRY_VERIFY(rig.WasSent("08 25.5"));
    // Under computer control with regulation stopped a mode choice tells the device.
    rig.Widget<QRadioButton>("rbProg")->click();
    QVERIFY(programNumber->isEnabled());
    QVERIFY(!setPoint->isEnabled());
    QTRY_VERIFY(rig.WasSent("07 0"));
    rig.Widget<QToolButton>("btStart")->click();
    QTRY_VERIFY(rig.WasSent("06 1"));
    // Under local control it only switches the editable field.
    rig.device.setLocalControl(true);
    rig.clock.advance(sim::Thermostat::kStatusInterval);
    QTRY_VERIFY(rig.State().values.IsLocalControl());
    rig.sent.clear();
    auto* temperature = rig.Widget<QRadioButton>("rbTemp");
    temperature->setEnabled(true);
    temperature->click();
    QVERIFY(setPoint->isEnabled());
    QVERIFY(!programNumber->isEnabled());
    QTest::qWait(50);
    QVERIFY(!rig.WasSent("08 25.5"));
}

// The field keeps every keystroke; what the device could take only changed is refused beside
// the field and nothing goes out.
void tst_Session::typedSetPointGoesOutWholeOrNotAtAll() {
    Rig rig(dir_.path(), {}, 200, QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(rig.Start());
    QTRY_VERIFY(rig.Heard("<14")); // checked against the device's limits, not the field's
    auto* field = rig.Widget<NumberField>("edSetPoint");
    auto* message = rig.Widget<QLabel>("lbInputMessage");
    const auto save = [&](const QString& typed) {
        field->selectAll();
        QTest::keyClicks(field, typed);
        rig.Widget<QToolButton>("btSetPointSave")->click();
    };
    const struct {
        const char* typed;
        const char* sent; // nullptr: refused
    } cases[] = {{"95", nullptr},     {"-95", nullptr},  {"0.05", nullptr},
                 {"12,5", "08 12.5"}, {"0,05", nullptr}, {"-7.5", "08 -7.5"}};
    for (const auto& c : cases) {
        rig.sent.clear();
        save(QString::fromUtf8(c.typed));
        QCOMPARE(field->text(), QString::fromUtf8(c.typed)); // nothing dropped or corrected
        if (c.sent) {
            QTRY_VERIFY(rig.WasSent(QString::fromLatin1(c.sent)));
            QVERIFY(message->isHidden());
        } else {
            QVERIFY2(!message->isHidden() && !message->text().isEmpty(), c.typed);
            QTest::qWait(50);
            rig.WasSent(QString()); // takes what went out
            QVERIFY2(rig.sent.filter(QRegularExpression(QStringLiteral("^08"))).isEmpty(), c.typed);
        }
    }
    QCOMPARE(rig.device.snapshot().status.setPoint, -7.5);
}

// The device's limits close in on a value it keeps: the field still shows the device's set point.
void tst_Session::setPointFieldShowsTheDevicesValue() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    QTRY_VERIFY(Rows(rig) >= 1);
    auto* field = rig.Widget<NumberField>("edSetPoint");
    const double setPoint = rig.device.snapshot().status.setPoint;
    QVERIFY(setPoint < 90);
    QVERIFY(rig.device.setPanelLimits(90, 90));
    QTRY_COMPARE(rig.Widget<RangeSlider>("RangeMinMax")->LeftPosition(), 90);
    const int rows = Rows(rig);
    rig.clock.advance(sim::Thermostat::kStatusInterval);
    QTRY_VERIFY(Rows(rig) > rows);
    QCOMPARE(field->value(), setPoint);
    QCOMPARE(rig.State().values.setPoint, setPoint);
}

// One rule for what the operator reads: the language's separator, from status reports and
// telemetry alike.
void tst_Session::numbersOnScreenTakeTheLanguagesSeparator() {
    Rig rig(dir_.path(), {}, 200, QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(rig.Start());
    QTRY_VERIFY(Rows(rig) >= 1);
    const auto germanOnly = [](const QString& text) {
        return text.contains(QRegularExpression(QStringLiteral("\\d,\\d"))) &&
               !text.contains(QRegularExpression(QStringLiteral("\\d\\.\\d")));
    };
    auto* big = rig.Widget<QLabel>("lbT_Main");
    QTRY_VERIFY2(germanOnly(big->text()), qPrintable(big->text()));
    QVERIFY2(germanOnly(rig.Widget<NumberField>("edSetPoint")->text()),
             qPrintable(rig.Widget<NumberField>("edSetPoint")->text()));
    for (const char* line : {"Line1", "Line2"})
        QVERIFY2(germanOnly(rig.Widget<QLabel>(line)->text()),
                 qPrintable(rig.Widget<QLabel>(line)->text()));
    JournalModel& mem = *rig.Widget<JournalModel>("mem");
    for (int column = JournalModel::SetPoint; column <= JournalModel::T_ambient; ++column) {
        const QString cell = mem.index(0, column).data().toString();
        QVERIFY2(germanOnly(cell), qPrintable(cell));
    }
    // Telemetry now writes the big temperature.
    big->clear();
    rig.Widget<QCheckBox>("cbTelemetry")->click();
    QTRY_VERIFY(rig.device.snapshot().telemetryOn);
    rig.clock.advance(1000);
    QTRY_VERIFY(rig.Heard("{"));
    QTRY_VERIFY2(germanOnly(big->text()), qPrintable(big->text()));
}

void tst_Session::closingTheWindowEndsTheSession() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    rig.window->close();
    QVERIFY(!rig.Session().Running());
    QTRY_VERIFY(!rig.Session().Link().IsSessionActive());
}

void tst_Session::deviceListMarksTheThermostatAndAnswersOk() {
    Rig rig(dir_.path());
    auto* page = rig.Widget<DeviceListPage>("DeviceListPage");
    QStringList answers;
    page->ShowMessage = [&](const QString& text) { answers << text; };
    page->AdvGlowButton3Click(); // outside a session the page is disabled
    auto* list = rig.Widget<QTreeWidget>("DeviceList");
    QCOMPARE(list->topLevelItemCount(), 2);
    const QStringList thermostat = {"0", "THERMOSTAT QM7350", sim::SimDriver::kThermostatSerial,
                                    sim::SimDriver::kThermostatPort};
    const QStringList other = {"1", sim::SimDriver::kOtherDescription, sim::SimDriver::kOtherSerial,
                               sim::SimDriver::kOtherPort};
    for (int row = 0; row < 2; ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        const QStringList expected = row == 0 ? thermostat : other;
        for (int column = 0; column < 4; ++column)
            QCOMPARE(item->text(column), expected[column]);
        QCOMPARE(item->data(0, Qt::UserRole).toInt(),
                 row == 0 ? DeviceListPage::kThermostatImage : DeviceListPage::kOtherImage);
    }
    list->setCurrentItem(list->topLevelItem(1));
    page->DeviceListClick();
    QVERIFY(answers.isEmpty());
    list->setCurrentItem(list->topLevelItem(0));
    page->DeviceListClick();
    QCOMPARE(answers, QStringList{"Ok"});
    page->AdvGlowButton3Click(); // listed again, not twice
    QCOMPARE(list->topLevelItemCount(), 2);
}

// The port names come from the enumeration: listing opens no port, neither an idle one nor the
// session's, which goes on working.
void tst_Session::deviceListOpensNoPort() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    rig.Widget<QToolButton>("AdvGlowButton3")->click();
    QCOMPARE(rig.Widget<QTreeWidget>("DeviceList")->topLevelItem(1)->text(3),
             QString(sim::SimDriver::kOtherPort));
    QCOMPARE(rig.driver.opensByIndex.load(), 0);
    QCOMPARE(rig.State().link, LinkState::Connected);
    QVERIFY(rig.Command("06"));
    auto* thermostat = rig.Widget<QTreeWidget>("DeviceList")->topLevelItem(0);
    QCOMPARE(thermostat->text(4), QStringLiteral("это окно"));
}

// Four ports (they need not exist: listing opens none): a free thermostat, one that a running
// program holds by its lock file, this window's own (--port) and a device that is no thermostat.
// Only the first may be opened in a new window; the virtual thermostat never may.
void tst_Session::deviceListOpensAFreeThermostatOfAnotherPortInANewWindow() {
    QTemporaryDir lockFolder;
    const std::vector<SerialPortInfo> ports = {
        {"/nonexistent/ttyUSB0", kThermostatDescription, "A", 0},
        {"/nonexistent/ttyUSB1", kThermostatDescription, "B", 0},
        {"/nonexistent/ttyUSB2", kThermostatDescription, "C", 0},
        {"/nonexistent/ttyUSB3", "USB SERIAL", "D", 0},
    };
    QFile held(lockFolder.filePath(QString::fromStdString(LockFileName(ports[1].name))));
    QVERIFY(held.open(QIODevice::WriteOnly));
    held.write(QByteArray::fromStdString(LockFileContent(1))); // init: always running
    held.close();
    SerialDriver driver("", lockFolder.path().toStdString(), [&ports] { return ports; });
    QWidget band, sheet;
    DeviceListPage page(&band, &sheet, driver, QStringLiteral("/nonexistent/ttyUSB2"));
    QStringList launched;
    page.Launcher = [&](const QString& program, const QStringList& arguments) {
        launched = QStringList{program} + arguments;
        return true;
    };
    page.ShowMessage = [](const QString&) {};
    auto* list = sheet.findChild<QTreeWidget*>(QStringLiteral("DeviceList"));
    auto* open = band.findChild<QToolButton*>(QStringLiteral("btOpenInNewWindow"));
    page.AdvGlowButton3Click();
    QCOMPARE(list->topLevelItemCount(), 4);
    const QString init = QString::fromStdString(ProcessName(1));
    QCOMPARE(list->topLevelItem(1)->text(4), init.isEmpty()
                                                 ? QStringLiteral("процесс 1")
                                                 : QStringLiteral("процесс 1 (%1)").arg(init));
    QCOMPARE(list->topLevelItem(0)->text(4), QString());
    for (int row : {1, 2, 3}) {
        list->setCurrentItem(list->topLevelItem(row));
        QVERIFY2(!open->isEnabled(), qPrintable(list->topLevelItem(row)->text(3)));
        page.btOpenInNewWindowClick();
        QVERIFY(launched.isEmpty());
    }
    list->setCurrentItem(list->topLevelItem(0));
    QVERIFY(open->isEnabled());
    open->click();
    QCOMPARE(launched, (QStringList{QCoreApplication::applicationFilePath(), "--port",
                                    "/nonexistent/ttyUSB0"}));

    QStringList said;
    page.ShowMessage = [&](const QString& text) { said << text; };
    page.Launcher = [](const QString&, const QStringList&) { return false; };
    open->click();
    QCOMPARE(said.size(), 1);
    QVERIFY(said[0].contains("/nonexistent/ttyUSB0"));

    Rig rig(dir_.path()); // the virtual thermostat's rows
    rig.Widget<DeviceListPage>("DeviceListPage")->AdvGlowButton3Click();
    auto* simulated = rig.Widget<QTreeWidget>("DeviceList");
    simulated->setCurrentItem(simulated->topLevelItem(0));
    QVERIFY(!rig.Widget<QToolButton>("btOpenInNewWindow")->isEnabled());
}

// Task bars show titles: two windows must be told apart by them.
void tst_Session::theTitleNamesTheDeviceOnceItIsKnown() {
    Rig rig(dir_.path());
    QCOMPARE(rig.window->windowTitle(), LoadStr2(19));
    QVERIFY(rig.Start());
    const QString identity = QString::fromStdString(rig.Session().Link().GetIdentity());
    QVERIFY(!identity.isEmpty());
    QCOMPARE(rig.window->windowTitle(), identity + QStringLiteral(" — ") + LoadStr2(19));
    rig.Widget<QToolButton>("AdvShapeButton1")->click(); // the end keeps the device named
    QTRY_COMPARE(rig.State().link, LinkState::Closed);
    QCOMPARE(rig.window->windowTitle(), identity + QStringLiteral(" — ") + LoadStr2(19));
}

void tst_Session::eachRowIsWrittenToTheEventLog() {
    AppStartup().UseLogEvents = true;
    const QString logFile = AppStartup().EventLogFileName;
    QFile::remove(logFile);
    {
        Rig rig(dir_.path());
        QVERIFY(rig.Start());
        QTRY_COMPARE(Rows(rig), 1);
        rig.window->close(); // closes the event log
    }
    AppStartup().UseLogEvents = false;
    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    const QStringList rows = lines.filter("0x0040\t");
    QCOMPARE(rows.size(), 1);
    const QStringList fields = rows.first().split('\t');
    QCOMPARE(fields.size(), 10); // nine fields, each followed by a tab
    QCOMPARE(fields[1], LoadStr2(20));
    QCOMPARE(fields[2], LoadStr2(26));
    QCOMPARE(fields[8], LoadStr2(13) + "; ");
    QCOMPARE(fields[9], QString());
}

// The whole road of a received line in the window: the session's drain, then the terminal text,
// the monitor chart, the temperature label and the program editor.
void tst_Session::receivedLinesReachTheTerminalTheChartAndTheProgramEditor() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    rig.Widget<QDoubleSpinBox>("spinTelemetryPeriod")->setValue(1.0);
    auto* box = rig.Widget<QCheckBox>("cbTelemetry");
    box->click();
    auto* chart = rig.Widget<QCustomPlot>("Chart2");
    auto* memo = rig.Widget<QPlainTextEdit>("Memo1");
    QVERIFY(QTest::qWaitFor(
        [&] {
            rig.clock.advance(500);
            return chart->graph(0)->dataCount() >= 2;
        },
        kGenerousMs));
    QTRY_VERIFY(memo->toPlainText().contains(QLatin1Char('{')));
    QVERIFY(!rig.Widget<QLabel>("lbT_Main")->text().isEmpty());

    auto* editor = rig.Widget<ProgramEditor>("ProgramEditor");
    editor->btReadProgramClick();
    QVERIFY(editor->TransferRunning());
    QVERIFY(QTest::qWaitFor([&] { return !editor->TransferRunning(); }, kGenerousMs));
    const ProgramRow first = editor->Model().Rows()[0];
    QCOMPARE(first.SetPoint, std::optional<double>(30.0));
    QCOMPARE(first.Time, std::optional<int>(120));
    QCOMPARE(editor->Model().Rows()[3].NextLine, std::optional<int>(0));
    QVERIFY(box->isChecked()); // the stream runs again
    QTRY_VERIFY(rig.device.snapshot().telemetryOn);
}

// A device that says nothing for three report periods shows as not answering: lamp in its
// waiting colour, values greyed. A lost link shows the values as old and disables what sends.
void tst_Session::silentDeviceIsShownNotAnsweringAndALostLinkOld() {
    Rig rig(dir_.path());
    std::int64_t now = 0;
    rig.Session().SetClock([&now] { return now; });
    QVERIFY(rig.Start());
    QTRY_VERIFY(rig.Heard("<14")); // the start's last reply is in
    auto* lamp = rig.Widget<Lamp>("LED_Connect");
    QList<QWidget*> values;
    for (const char* name : {"lbT_Main", "lbMode", "Line1", "Line2"})
        values << rig.Widget<QWidget>(name);
    const auto greyed = [&] {
        return std::all_of(values.begin(), values.end(),
                           [](QWidget* w) { return !w->isEnabled(); });
    };
    QTRY_VERIFY(lamp->IsOn());
    QVERIFY(!greyed());

    rig.device.setSilent(true);
    now += 3 * sim::Thermostat::kStatusInterval + 1;
    QTRY_VERIFY(lamp->IsWaiting());
    QVERIFY(!lamp->IsOn());
    QVERIFY(greyed());
    QVERIFY(!lamp->toolTip().isEmpty());

    rig.device.setSilent(false);
    rig.clock.advance(sim::Thermostat::kStatusInterval); // the device speaks again
    QTRY_VERIFY(lamp->IsOn());
    QVERIFY(!greyed());
    QVERIFY(rig.Widget<QWidget>("btMinMaxSave")->isEnabled());

    QVERIFY(rig.PullCable());
    QTRY_VERIFY(greyed());
    QVERIFY(!lamp->IsOn() && !lamp->IsWaiting());
    for (const char* name :
         {"btStart", "btStop", "edSetPoint", "edProgNum", "rbTemp", "rbProg", "btSetPointSave",
          "btProgNumSave", "btMinMaxSave", "cbTelemetry", "spinTelemetryPeriod", "btSendCommand",
          "btReadProgram", "btWriteProgram"})
        QVERIFY2(!rig.Widget<QWidget>(name)->isEnabled(), name);
    QVERIFY(rig.PlugCable());
    QTRY_VERIFY(!greyed());
    QVERIFY(rig.Widget<QWidget>("btMinMaxSave")->isEnabled());
}

// A command the device never takes is said in the status bar, in words; one the session
// refuses is said and stays out of the history.
void tst_Session::commandsThatDoNotReachTheDeviceAreSaid() {
    QSettings(QStringLiteral("NXL"), QStringLiteral("QM7350")).clear();
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    QTRY_VERIFY(rig.Heard("<14")); // the start's last reply is in
    QTRY_VERIFY(rig.Widget<QWidget>("btStart")->isEnabled());
    rig.device.setSilent(true);
    rig.Widget<QToolButton>("btStart")->click();
    // In words, the command itself in the tip; the terminal says only what it sent.
    QTRY_VERIFY(rig.window->StatusPanelText(1).contains(CommandWords::Of(StartCommand())));
    QVERIFY(!rig.window->StatusPanelText(1).contains(StartCommand()));
    QVERIFY(rig.Widget<QLabel>("StatusPanel1")->toolTip().contains(StartCommand()));
    auto* message = rig.Widget<QLabel>("lbCommandMessage");
    QVERIFY(message->text().isEmpty());
    rig.device.setSilent(false);

    auto* box = rig.Widget<QComboBox>("edSendCommand");
    const QString overlong(32, u'7');
    box->setEditText(overlong);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QVERIFY(message->text().contains(QStringLiteral("31")));
    QCOMPARE(rig.window->StatusPanelText(1), message->text());
    QCOMPARE(box->count(), 0);
    QCOMPARE(rig.window->CommandHistory(), QStringList());
}

// A device that already streams telemetry when the session starts, with the program page shown:
// the start's four requests, then every line of the program read, each answered; the page stays
// and the run keeps one journal file.
void tst_Session::programPageWithAStreamingDeviceReadsEveryLineAndStays() {
    QTemporaryDir data;
    Rig rig(data.path());
    rig.SetReplyWaitMs(kGenerousMs); // every reply comes; none is skipped
    rig.dm->ReadFromAppStorage();    // the telemetry journal on, in the data folder
    rig.device.receive("\r02 1 10\r");
    rig.device.readAll();
    auto* ribbon = rig.Widget<Ribbon>("ToolBarPager");
    ribbon->SetActivePage(ribbon->IndexOf(rig.Widget<QWidget>("Program")));
    QSignalSpy finished(&rig.Session(), &ThermostatSession::transferFinished);
    QVERIFY(rig.Start());
    QTRY_COMPARE(finished.count(), 1);
    const TransferResult read = finished.first().first().value<TransferResult>();
    QCOMPARE(read.kind, TransferKind::Read);
    QCOMPARE(read.lines.size(), std::size_t(kPrgLineCount));
    QVERIFY(read.AllConfirmed());

    QStringList requests;
    for (int line = 0; line < kPrgLineCount; ++line)
        requests << QStringLiteral("05 0 %1").arg(line);
    const QStringList sent = rig.SentAfterIdentity(4 + 1 + kPrgLineCount + 1);
    QCOMPARE(sent.mid(0, 4), QStringList({"06", "07", "02", "14"}));
    QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("^05 "))), requests);
    QCOMPARE(ribbon->ActivePage()->objectName(), QStringLiteral("Program"));
    QCOMPARE(rig.Widget<QStackedWidget>("Pager")->currentWidget()->objectName(),
             QStringLiteral("TabProgram"));
    QTRY_VERIFY(rig.device.snapshot().telemetryOn);
    QVERIFY(rig.Widget<QCheckBox>("cbTelemetry")->isChecked());
    QVERIFY(QTest::qWaitFor(
        [&] {
            rig.clock.advance(1000);
            return !QDir(data.filePath(QStringLiteral("Telemetry"))).isEmpty();
        },
        kGenerousMs));
    rig.clock.advance(1000);
    QTest::qWait(50);
    QCOMPARE(QDir(data.filePath(QStringLiteral("Telemetry"))).entryList(QDir::Files).size(), 1);
}

// A device silent from the start: the open port is no connection. The lamp waits, the device
// button and the status bar say "no answer", and nothing that sends may be used until the device
// speaks.
void tst_Session::deviceThatNeverAnsweredIsNotShownConnected() {
    Rig rig(dir_.path());
    rig.device.setSilent(true);
    QVERIFY(rig.Start());
    QVERIFY(rig.State().NoAnswer());
    auto* lamp = rig.Widget<Lamp>("LED_Connect");
    QTRY_VERIFY(lamp->IsWaiting());
    QVERIFY(!lamp->IsOn());
    QVERIFY(rig.window->DeviceCaptionText().contains(QStringLiteral("Нет ответа")));
    QVERIFY(rig.window->StatusPanelText(1).contains(QStringLiteral("Нет ответа")));
    const char* const senders[] = {
        "cbTelemetry",    "spinTelemetryPeriod", "RangeMinMax",   "btMinMaxSave",  "btStart",
        "btSetPointSave", "btSendCommand",       "btReadProgram", "btWriteProgram"};
    for (const char* name : senders)
        QVERIFY2(!rig.Widget<QWidget>(name)->isEnabled(), name);

    rig.device.setSilent(false);
    rig.clock.advance(sim::Thermostat::kStatusInterval); // its steady report
    QTRY_VERIFY(!rig.State().NoAnswer());
    QTRY_VERIFY(lamp->IsOn());
    QVERIFY(!rig.window->DeviceCaptionText().contains(QStringLiteral("Нет ответа")));
    for (const char* name : {"cbTelemetry", "btSendCommand", "btReadProgram"})
        QTRY_VERIFY2(rig.Widget<QWidget>(name)->isEnabled(), name);
}

// A pulled cable and its return are rows of the journal and lines of the event log: the time,
// then the text in the meaning column, the columns between empty.
void tst_Session::lostAndRestoredLinkAreRowsOfTheJournalAndTheEventLog() {
    AppStartup().UseLogEvents = true;
    const QString logFile = AppStartup().EventLogFileName;
    QFile::remove(logFile);
    {
        Rig rig(dir_.path());
        QVERIFY(rig.Start());
        QTRY_VERIFY(Rows(rig) >= 1);
        auto* mem = rig.Widget<JournalModel>("mem");
        const auto hasRow = [mem](const QString& text) {
            for (int row = 0; row < mem->rowCount(); ++row)
                if (mem->Row(row).kind == JournalRowKind::LinkEvent && mem->Row(row).Text == text)
                    return true;
            return false;
        };
        QVERIFY(rig.PullCable());
        QTRY_VERIFY(hasRow(LoadStr2(9)));
        QVERIFY(rig.PlugCable());
        QTRY_VERIFY(hasRow(LoadStr2(10)));
        rig.window->close(); // closes the event log
    }
    AppStartup().UseLogEvents = false;
    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    for (int message : {9, 10}) {
        const QStringList found = lines.filter(LoadStr2(message));
        QCOMPARE(found.size(), 1);
        const QStringList fields = found.first().split(u'\t');
        QCOMPARE(fields.size(), 10); // the columns of every other line
        QVERIFY(QTime::fromString(fields[0].left(8), QStringLiteral("HH:mm:ss")).isValid());
        QCOMPARE(fields.mid(1, 7), QStringList(7, QString()));
        QCOMPARE(fields[8], LoadStr2(message));
    }
}

// Limits answered to anyone (the terminal too) move the slider, bound the set point's arrows and
// move the chart's band; the slider's own save is shown as the device answered it.
void tst_Session::everyLimitsReplyMovesTheSliderTheFieldAndTheBand() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    auto* slider = rig.Widget<RangeSlider>("RangeMinMax");
    auto* setPoint = rig.Widget<NumberField>("edSetPoint");
    QTRY_COMPARE(slider->LeftPosition(), -90);

    QVERIFY(rig.Command("14 -20 80")); // from the terminal, as typed there
    QTRY_COMPARE(slider->LeftPosition(), -20);
    QCOMPARE(slider->RightPosition(), 80);
    QCOMPARE(setPoint->minimum(), -20.0);
    QCOMPARE(setPoint->maximum(), 80.0);

    slider->SetPositions(-15, 70); // the operator's thumbs, then the save
    rig.Widget<QToolButton>("btMinMaxSave")->click();
    QTRY_COMPARE(rig.State().values.minLimit, -15.0);
    QCOMPARE(setPoint->minimum(), -15.0);
    QCOMPARE(setPoint->maximum(), 70.0);

    rig.Widget<QCheckBox>("cbTelemetry")->click();
    QTRY_VERIFY(rig.device.snapshot().telemetryOn);
    auto& charts = rig.Widget<TelemetryMonitor>("TelemetryMonitor")->Charts();
    const auto bandAt = [&] {
        rig.clock.advance(1000);
        charts.ReplotNow();
        const auto* lower = charts.LowerLimitGraph()->data().data();
        return lower->isEmpty() ? qQNaN() : (lower->constEnd() - 1)->value;
    };
    QTRY_COMPARE(bandAt(), -15.0);
}

// The alarm look says its cause where the operator looks: the status bar.
void tst_Session::alarmSaysItsCauseInTheStatusBar() {
    Rig rig(dir_.path());
    QVERIFY(rig.Start());
    QTRY_VERIFY(Rows(rig) >= 1);
    rig.device.setHeatsinkOverheat(true);
    rig.clock.advance(sim::Thermostat::kStatusInterval);
    QTRY_VERIFY(rig.window->StatusPanelText(1).contains(LoadStr2(16)));
    QVERIFY(rig.window->StatusPanelText(1).contains(LoadStr2(13))); // and who has control
    QCOMPARE(rig.Widget<QLabel>("StatusPanel1")->toolTip(),
             PlainText(rig.window->StatusPanelText(1)));
    rig.device.setHeatsinkOverheat(false);
    rig.clock.advance(sim::Thermostat::kStatusInterval);
    QTRY_COMPARE(rig.window->StatusPanelText(1), LoadStr2(13));
}

// A telemetry journal that cannot be written is said in the status bar and as a desktop alert
// (a modal box would wait for a click while a run left alone goes on).
void tst_Session::journalFailureIsSaidWithoutABoxThatStopsTheRun() {
    Rig rig(dir_.path());
    QStringList alerts;
    rig.Widget<AlertWatcher>("AlertWatcher")->SetNotifier(std::make_unique<FakeNotifier>(alerts));
    QVERIFY(rig.Start());
    emit rig.Session().journalFailed(QStringLiteral("No space left on device"));
    QTRY_VERIFY(rig.window->StatusPanelText(1).contains(QStringLiteral("No space left on device")));
    QCOMPARE(alerts, QStringList{AlertWatcher::tr("Журнал телеметрии не записывается")});
}

// The hidden configuration page is one click away: the device button, or the options menu.
void tst_Session::deviceListIsReachableFromTheDeviceButtonAndTheMenu() {
    Rig rig(dir_.path());
    auto* ribbon = rig.Widget<Ribbon>("ToolBarPager");
    const int config = ribbon->IndexOf(rig.Widget<QWidget>("Config"));
    QVERIFY(!ribbon->IsPageVisible(config));
    QTest::mouseClick(rig.Widget<QToolButton>("DeviceCaption"), Qt::LeftButton);
    QVERIFY(ribbon->IsPageVisible(config));
    QCOMPARE(ribbon->ActivePageIndex(), config);
    QCOMPARE(rig.Widget<QStackedWidget>("Pager")->currentWidget()->objectName(),
             QStringLiteral("TabConfig"));
    auto* list = rig.Widget<QTreeWidget>("DeviceList");
    QCOMPARE(list->topLevelItemCount(), 2); // listed at once, usable without a session
    QVERIFY(list->isEnabled());
    QVERIFY(rig.Widget<QToolButton>("AdvGlowButton3")->isEnabled());

    ribbon->SetActivePage(ribbon->IndexOf(rig.Widget<QWidget>("Monitor")));
    list->clear();
    rig.dm->PopupOptions()->findChild<QAction*>(QStringLiteral("miDeviceList"))->trigger();
    QCOMPARE(ribbon->ActivePageIndex(), config);
    QCOMPARE(list->topLevelItemCount(), 2);
}

// As the operator does it: the device button, a click on the free thermostat's row, "open in a
// new window" - the program starts again on that port.
void tst_Session::deviceListOpensAFreePortInASecondWindowByClicks() {
    const std::vector<SerialPortInfo> ports = {
        {"/nonexistent/ttyUSB0", kThermostatDescription, "A", 0},
        {"/nonexistent/ttyUSB1", kThermostatDescription, "B", 0},
    };
    QTemporaryDir lockFolder;
    SerialDriver driver("", lockFolder.path().toStdString(), [&ports] { return ports; });
    AppLinkEnvironment environment;
    auto window = std::make_unique<TfrmThermostat>(
        WindowSettings{dir_.path(), QString(), false, QLocale(), "/nonexistent/ttyUSB0"});
    TDM dm(*window, driver, environment);
    window->SetDataModule(dm);
    window->show();
    QStringList launched;
    auto* page = test::Child<DeviceListPage>(window.get(), "DeviceListPage");
    page->Launcher = [&](const QString& program, const QStringList& arguments) {
        launched = QStringList{program} + arguments;
        return true;
    };
    page->ShowMessage = [](const QString&) {};

    QTest::mouseClick(test::Child<QToolButton>(window.get(), "DeviceCaption"), Qt::LeftButton);
    auto* list = test::Child<QTreeWidget>(window.get(), "DeviceList");
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->topLevelItemCount(), 2);
    auto* open = test::Child<QToolButton>(window.get(), "btOpenInNewWindow");
    const auto clickRow = [&](int row) {
        const QRect cell = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    };
    clickRow(0); // this window's own port
    QVERIFY(!open->isEnabled());
    clickRow(1);
    QVERIFY(open->isEnabled());
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(launched, (QStringList{QCoreApplication::applicationFilePath(), "--port",
                                    "/nonexistent/ttyUSB1"}));
    window.reset();
}

// Before the device has spoken nothing of it is shown as if known, and the limits cannot be
// moved; a lost link takes the slider away again.
void tst_Session::valuesBeforeTheDeviceSpokeAreUnknown() {
    Rig rig(dir_.path());
    auto* setPoint = rig.Widget<NumberField>("edSetPoint");
    auto* slider = rig.Widget<RangeSlider>("RangeMinMax");
    QCOMPARE(setPoint->text(), QStringLiteral("—"));
    QCOMPARE(rig.Widget<NumberField>("edProgNum")->text(), QStringLiteral("—"));
    QCOMPARE(rig.Widget<QLabel>("lbT_Main")->text(), QStringLiteral("—"));
    QVERIFY(!slider->Known());
    QVERIFY(slider->TrackLabel().contains(QStringLiteral("—")));
    QVERIFY(!slider->isEnabled());
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(10, slider->height() - 8));
    QVERIFY(!slider->Known()); // nothing moved

    QVERIFY(rig.Start());
    QTRY_VERIFY(slider->Known());
    QTRY_VERIFY(slider->isEnabled());
    QVERIFY(setPoint->text() != QStringLiteral("—"));
    QVERIFY(rig.PullCable());
    QTRY_VERIFY(!slider->isEnabled());
    QVERIFY(rig.PlugCable());
    QTRY_VERIFY(slider->isEnabled());

    rig.Click(); // the end, then a new start: the last session's values are not the device's
    QTRY_COMPARE(rig.State().link, LinkState::Closed);
    rig.device.setSilent(true);
    rig.Click();
    QTRY_COMPARE(setPoint->text(), QStringLiteral("—"));
    QVERIFY(!slider->Known());
}

void tst_Session::restartSaysWhatItWouldEnd() {
    Rig rig(dir_.path());
    QCOMPARE(rig.window->WhatARestartEnds(), QStringList());
    QVERIFY(rig.Start());
    QCOMPARE(rig.window->WhatARestartEnds().size(), 1);
    auto* editor = rig.Widget<ProgramEditor>("ProgramEditor");
    QVERIFY(const_cast<ProgramTableModel&>(editor->Model())
                .setData(editor->Model().index(0, ProgramTableModel::Time), QStringLiteral("5")));
    QCOMPARE(rig.window->WhatARestartEnds().size(), 2);
}

// "12/28/26 10:58:58 PM" stands on one line: the time column is as wide as its text.
void tst_Session::journalTimeColumnHoldsTheTimeOnOneLine() {
    FillFormatSettings(1033);
    Rig rig(dir_.path(), {}, 200, QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(rig.Start());
    QTRY_VERIFY(Rows(rig) >= 1);
    auto* grid = rig.Widget<QTableView>("DBGridEh2");
    const QString shown = grid->model()->index(0, JournalModel::Date).data().toString();
    QVERIFY2(shown.contains(QStringLiteral("M")), qPrintable(shown)); // AM or PM
    const QString widest = QDateTime(QDate(2026, 12, 28), QTime(22, 58, 58))
                               .toString(AppFormatSettings().ShortDateFormat + u' ' +
                                         AppFormatSettings().LongTimeFormat);
    QVERIFY(grid->horizontalHeader()->sectionSize(JournalModel::Date) >
            grid->fontMetrics().horizontalAdvance(widest));
    FillFormatSettings(1049);
}

QTEST_MAIN(tst_Session)
#include "tst_Session.moc"
