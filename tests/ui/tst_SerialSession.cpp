// A session in the real window over the serial backend, against qm7350-sim on a pseudo-terminal:
// the cable is pulled once through the simulator's control channel and plugged back behind the
// same link path.

#include "AppLinkEnvironment.h"
#include "DriverChoice.h"
#include "Lamp.h"
#include "Messages.h"
#include "SessionController.h"
#include "StartupValues.h"
#include "TDM.h"
#include "TfrmThermostat.h"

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
    QTemporaryDir dir_;
    QProcess sim_;
};

void tst_SerialSession::initTestCase() {
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("settings"));
    AppStartup().EventLogFileName = dir_.filePath(QStringLiteral("Log/EventLog.log"));
    AppStartup().UseLogEvents = false;
    sim_.setProgram(QStringLiteral(QM7350_SIM_PATH));
    sim_.setArguments({QStringLiteral("--link"), dir_.filePath(QStringLiteral("thermostat"))});
    sim_.start();
    QVERIFY(sim_.waitForStarted(kGenerousMs));
    QVERIFY(QTest::qWaitFor([this] { return sim_.canReadLine(); }, kGenerousMs));
}

void tst_SerialSession::cablePulledAtTheSimulatorIsLostOnceAndRecoveredOnce() {
    DriverChoice driver(false, dir_.filePath(QStringLiteral("thermostat")).toStdString());
    AppLinkEnvironment environment;
    // The window goes first, as in the program: the data module outlives it.
    std::unique_ptr<TDM> dmOwner;
    auto window = std::make_unique<TfrmThermostat>();
    dmOwner = std::make_unique<TDM>(*window, driver.driver(), environment);
    TDM& dm = *dmOwner;
    dm.AppStorage.SetFileName(dir_.filePath(QStringLiteral("qm7350.cfg")));
    const QString logFile = dir_.filePath(QStringLiteral("Log/exchange.log"));
    dm.Link->SetLogDevice(true);
    dm.Link->SetLogFileName(logFile.toStdString());
    dm.Link->CreateExchangeLog();
    window->SetDataModule(dm);
    window->show();

    window->AdvShapeButton1->click();
    QVERIFY(QTest::qWaitFor([&] { return window->sessionRunning && !window->Session->Starting(); },
                            kGenerousMs));
    QTRY_VERIFY_WITH_TIMEOUT(window->LED_Connect->IsOn(), kGenerousMs);
    const QString caption = window->DeviceCaptionText();
    QVERIFY(!caption.isEmpty());

    sim_.write("pull 1\n");
    // Loss and recovery may fall into one tick when the fresh terminal is already there.
    QTRY_VERIFY_WITH_TIMEOUT(ReadAll(logFile).contains(LoadStr2(10)), kGenerousMs);
    QVERIFY(!window->linkLost);
    QTRY_VERIFY_WITH_TIMEOUT(window->LED_Connect->IsOn(), kGenerousMs);
    QVERIFY(window->sessionRunning);

    const QString log = ReadAll(logFile);
    QCOMPARE(log.count(QStringLiteral("[Main line 413] ") + caption + LoadStr2(9)), 1);
    QCOMPARE(log.count(QStringLiteral("[Main line 424] ")), 1);
    QCOMPARE(log.count(LoadStr2(10)), 1);

    window->AdvShapeButton1->click(); // ends the session
    QVERIFY(!window->sessionRunning);
}

void tst_SerialSession::cleanupTestCase() {
    sim_.terminate();
    QVERIFY(sim_.waitForFinished(kGenerousMs));
}

QTEST_MAIN(tst_SerialSession)
#include "tst_SerialSession.moc"
