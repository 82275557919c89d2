// SPDX-License-Identifier: GPL-3.0-or-later
// A session in the real window over the serial backend, against qm7350-sim on a pseudo-terminal:
// the cable is pulled once through the simulator's control channel and plugged back behind the
// same link path.

#include "AppLinkEnvironment.h"
#include "DriverChoice.h"
#include "Lamp.h"
#include "Messages.h"
#include "StartupValues.h"
#include "TDM.h"
#include "TfrmThermostat.h"
#include "WindowParts.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace qm;

namespace {

constexpr int kGenerousMs = 15000; // matters only when a test fails

// A file that cannot be opened reads as an empty string, so a caller polling the exchange log
// before it exists just sees no match yet and tries again.
QString ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class tst_SerialSession : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cablePulledAtTheSimulatorIsLostOnceAndRecoveredOnce();
    void cleanupTestCase();

private:
    // Declared before sim_ and so destroyed after it: the folder holding the simulator's link goes
    // only once the process object is gone.
    QTemporaryDir dir_;
    QProcess sim_;
};

void tst_SerialSession::initTestCase() {
    QVERIFY(dir_.isValid());
    // Must come before a window is built, so that native user-scope settings are kept in the
    // temporary folder and not in the user's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("settings"));
    AppStartup().EventLogFileName = dir_.filePath(QStringLiteral("Log/EventLog.log"));
    AppStartup().UseLogEvents = false;
    sim_.setProgram(QStringLiteral(QM7350_SIM_PATH));
    sim_.setArguments({QStringLiteral("--link"), dir_.filePath(QStringLiteral("thermostat"))});
    sim_.start();
    QVERIFY(sim_.waitForStarted(kGenerousMs));
    // A started process may not have its terminal ready. The first full line on its standard
    // output is the sign that the link can be opened.
    QVERIFY(QTest::qWaitFor([this] { return sim_.canReadLine(); }, kGenerousMs));
}

void tst_SerialSession::cablePulledAtTheSimulatorIsLostOnceAndRecoveredOnce() {
    DriverChoice driver(false, dir_.filePath(QStringLiteral("thermostat")).toStdString());
    AppLinkEnvironment environment;
    // The window goes first, as in the program: the data module outlives it.
    std::unique_ptr<TDM> dmOwner;
    // The data module needs a finished window, yet must be destroyed after it. Declaring the empty
    // dmOwner first gives both, since locals are destroyed in reverse order.
    auto window = std::make_unique<TfrmThermostat>(WindowSettings{
        dir_.path(), AppStartup().EventLogFileName, AppStartup().UseLogEvents, QLocale()});
    dmOwner = std::make_unique<TDM>(*window, driver.driver(), environment);
    TDM& dm = *dmOwner;
    ThermostatSession& session = *dm.Session();
    dm.AppStorage().SetFileName(dir_.filePath(QStringLiteral("qm7350.cfg")));
    const QString logFile = dir_.filePath(QStringLiteral("Log/exchange.log"));
    // Logging is set up before the session starts, so the counts at the end cover the first
    // connection as well as the pull.
    session.Link().SetLogDevice(true);
    session.Link().SetLogFileName(logFile.toStdString());
    session.Link().CreateExchangeLog();
    window->SetDataModule(dm);
    window->show();
    auto* sessionButton = test::Child<QToolButton>(window.get(), "AdvShapeButton1");
    auto* lamp = test::Child<Lamp>(window.get(), "LED_Connect");

    sessionButton->click();
    QVERIFY(QTest::qWaitFor([&] { return session.Running() && !session.Starting(); }, kGenerousMs));
    QTRY_VERIFY_WITH_TIMEOUT(lamp->IsOn(), kGenerousMs);
    // Read before the pull, because the log line counted below is built from it.
    const QString caption = window->DeviceCaptionText();
    QVERIFY(!caption.isEmpty());

    sim_.write("pull 1\n");
    // Waits on the log, not the lamp: the lamp is already lit before the pull, so checking it
    // first could pass before the loss was noticed.
    QTRY_VERIFY_WITH_TIMEOUT(ReadAll(logFile).contains(LoadStr2(10)), kGenerousMs);
    QCOMPARE(session.State().link, LinkState::Connected);
    QTRY_VERIFY_WITH_TIMEOUT(lamp->IsOn(), kGenerousMs);
    QVERIFY(session.Running());

    const QString log = ReadAll(logFile);
    // Exactly one of each: a missing entry fails as much as a repeated one.
    QCOMPARE(log.count(QStringLiteral("[Main line 413] ") + caption + u' ' + LoadStr2(9)), 1);
    QCOMPARE(log.count(QStringLiteral("[Main line 424] ")), 1);
    QCOMPARE(log.count(LoadStr2(10)), 1);

    sessionButton->click(); // ends the session
    // Checked without waiting, so the click itself must have ended the session.
    QVERIFY(!session.Running());
}

void tst_SerialSession::cleanupTestCase() {
    sim_.terminate();
    QVERIFY(sim_.waitForFinished(kGenerousMs));
}

QTEST_MAIN(tst_SerialSession)
#include "tst_SerialSession.moc"
