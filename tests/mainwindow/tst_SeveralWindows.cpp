// SPDX-License-Identifier: GPL-3.0-or-later
// Several thermostats on one computer, with the real programs: two windows (offscreen, copies of
// qm7350 sharing one data folder) on two qm7350-sim pseudo-terminals, each with telemetry and a
// cable pull, twice over. Each exchange log and event log must hold only its own device's lines
// (the devices differ in identity and set point), and each .bak the previous run of the same
// window. Meanwhile a second program on a held port is refused naming the holder while the
// holder's telemetry goes on without a gap, qm7350ctl is refused with exit code 3, a killed
// window's locks are taken over, and only the window closed last writes the settings.

#include "AppLinkEnvironment.h"
#include "DriverChoice.h"
#include "Messages.h"
#include "ProgramCopy.h"
#include "Protocol.h"
#include "TDM.h"
#include "TfrmThermostat.h"
#include "WindowParts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

using namespace qm;

namespace {

constexpr int kGenerousMs = 120000; // only matters when the test fails

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits for `condition`; false at the time-out or as soon as one of `running` has ended.
bool WaitFor(const std::function<bool()>& condition, const std::vector<QProcess*>& running = {}) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        for (const QProcess* process : running)
            if (process->state() != QProcess::Running)
                return false;
        if (timer.elapsed() > kGenerousMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// The frames an exchange log shows as received, without the log's wrapping.
QStringList ReceivedFrames(const QByteArray& log) {
    static const QRegularExpression read(QStringLiteral("NXLRead line \\d+\\]  \\((.*)\\)"));
    QStringList frames;
    for (const QByteArray& line : log.split('\n')) {
        const QRegularExpressionMatch match = read.match(QString::fromUtf8(line).trimmed());
        if (match.hasMatch())
            frames << match.captured(1);
    }
    return frames;
}

// The device times of the telemetry frames of an exchange log, in order.
std::vector<std::int32_t> TelemetryTimes(const QByteArray& log) {
    std::vector<std::int32_t> times;
    for (const QString& frame : ReceivedFrames(log))
        if (frame.startsWith(u'{'))
            times.push_back(ParseTelemetryLine(frame.toStdString(), false, '.').deviceTime);
    return times;
}

// The set points of the status fields of every status frame ("$ 0 1 +31.5 +22.0 ...").
QStringList StatusSetPoints(const QByteArray& log) {
    static const QRegularExpression status(
        QStringLiteral("^[$<]\\S* +\\d+ +\\d+ +([+-]\\d+\\.\\d) +[+-]\\d+\\.\\d +[+-]\\d+\\.\\d "
                       "+[+-]\\d+\\.\\d +[0-9A-F]{4}$"));
    QStringList setPoints;
    for (const QString& frame : ReceivedFrames(log)) {
        const QRegularExpressionMatch match = status.match(frame);
        if (match.hasMatch())
            setPoints << match.captured(1);
    }
    return setPoints;
}

struct Device {
    QString link;      // qm7350-sim's symbolic link to its terminal
    QString identity;  // its --identity
    QString setPoint;  // as its status frames carry it
    QString logFolder; // the data folder's Log, or the further window's own below it
};

} // namespace

class tst_SeveralWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void twoWindowsOnTwoThermostatsWriteTheirOwnLogs();
    void aSecondProgramOnAHeldPortNamesTheHolderAndDisturbsNothing();
    void theLocksOfAKilledWindowAreTakenOver();
    void onlyTheWindowClosedLastWritesTheSettings();
    void aSecondRunKeepsEachWindowsPreviousLogsAsItsBak();
    void cleanupTestCase();

private:
    // clickTelemetry: the operator switches telemetry on once the session is open (it would
    // switch off a device that streams already).
    std::unique_ptr<QProcess> StartWindow(const Device& device, bool clickTelemetry = true);
    bool Streams(const Device& device, std::size_t lines, QProcess& window);
    // Pulls the device's cable for a second and waits until the window has recovered and
    // received telemetry again.
    bool PullAndRecover(QProcess& sim, const Device& device, QProcess& window);
    void CheckOwnLines(const Device& device, const QString& fileName);
    static bool Close(QProcess& window);

    QTemporaryDir dir_;
    QString bin_, data_;
    QProcess simA_, simB_;
    Device a_, b_;
    std::unique_ptr<QProcess> windowA_, windowB_;
    // What the first run's windows left in their logs, for the second run's .bak files.
    QByteArray exchangeA_, eventsA_, exchangeB_, eventsB_;
};

void tst_SeveralWindows::initTestCase() {
    QVERIFY(dir_.isValid());
    bin_ = dir_.filePath(QStringLiteral("bin"));
    data_ = dir_.filePath(QStringLiteral("data"));
    QVERIFY(test::CopyProgram(QStringLiteral(QM7350_PATH), bin_, data_,
                              "[Parameters]\r\nLanguage=1049\r\nUseLogDevice=1\r\n"));
    QVERIFY(QFile::copy(QStringLiteral(QM7350CTL_PATH), bin_ + QStringLiteral("/qm7350ctl")));

    a_ = {dir_.filePath(QStringLiteral("thermostatA")), QStringLiteral("QM7350 FW 2.14 SN 000101"),
          QStringLiteral("+31.5"), data_ + QStringLiteral("/Log")};
    b_ = {dir_.filePath(QStringLiteral("thermostatB")), QStringLiteral("QM7350 FW 2.14 SN 000202"),
          QStringLiteral("+47.5"), data_ + QStringLiteral("/Log/thermostatB")};
    for (auto [sim, device] : {std::pair{&simA_, &a_}, std::pair{&simB_, &b_}}) {
        sim->start(QStringLiteral(QM7350_SIM_PATH),
                   {QStringLiteral("--link"), device->link, QStringLiteral("--identity"),
                    device->identity});
        QVERIFY(sim->waitForStarted(kGenerousMs));
        QVERIFY(WaitFor([sim] { return sim->canReadLine(); }));
        // The devices also differ in their set points, which every status frame carries.
        QProcess ctl;
        ctl.start(bin_ + QStringLiteral("/qm7350ctl"),
                  {QStringLiteral("--port"), device->link, QStringLiteral("setpoint"),
                   device->setPoint.mid(1)});
        QVERIFY(ctl.waitForFinished(kGenerousMs));
        QCOMPARE(ctl.exitCode(), 0);
    }
}

std::unique_ptr<QProcess> tst_SeveralWindows::StartWindow(const Device& device,
                                                          bool clickTelemetry) {
    auto window = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = dir_.filePath(QStringLiteral("home"));
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(QLatin1String(name), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (clickTelemetry)
        environment.insert(QStringLiteral("QM7350_AUTOCLICK"), QStringLiteral("cbTelemetry"));
    window->setProcessEnvironment(environment);
    window->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The logs of an earlier run are still there until the new window has moved them aside:
    // waiting for their .bak keeps the checks that follow off the old lines.
    std::vector<std::pair<QString, QByteArray>> previous;
    for (const char* name : {"/qm7350", "/EventLog"}) {
        const QString path = device.logFolder + QLatin1String(name);
        if (const QByteArray log = ReadFile(path + QStringLiteral(".log")); !log.isEmpty())
            previous.emplace_back(path + QStringLiteral(".bak"), log);
    }
    window->start(bin_ + QStringLiteral("/qm7350"),
                  {QStringLiteral("--port"), device.link, QStringLiteral("--connect")});
    window->waitForStarted(kGenerousMs);
    WaitFor(
        [&previous] {
            return std::all_of(previous.begin(), previous.end(),
                               [](const auto& log) { return ReadFile(log.first) == log.second; });
        },
        {window.get()});
    return window;
}

bool tst_SeveralWindows::Streams(const Device& device, std::size_t lines, QProcess& window) {
    const QString log = device.logFolder + QStringLiteral("/qm7350.log");
    return WaitFor([&] { return TelemetryTimes(ReadFile(log)).size() >= lines; }, {&window});
}

bool tst_SeveralWindows::PullAndRecover(QProcess& sim, const Device& device, QProcess& window) {
    const QString log = device.logFolder + QStringLiteral("/qm7350.log");
    const std::size_t before = TelemetryTimes(ReadFile(log)).size();
    sim.write("pull 1\n");
    return WaitFor([&] { return ReadFile(log).contains(LoadStr2(10).toUtf8()); }, {&window}) &&
           Streams(device, before + 2, window);
}

// Every line of one of the device's logs that tells a device apart tells this one: the event
// log's set points, the exchange log's identities and the set points of its status frames.
void tst_SeveralWindows::CheckOwnLines(const Device& device, const QString& fileName) {
    const Device& other = &device == &a_ ? b_ : a_;
    const QString path = device.logFolder + u'/' + fileName;
    const QByteArray log = ReadFile(path);
    QVERIFY2(!log.isEmpty(), qPrintable(path));
    if (fileName.startsWith(QStringLiteral("EventLog"))) {
        // A row: time, mode, run state, set point, the temperatures, status, text. A link's
        // loss or return has its time and text only, and tells no device apart.
        for (const QByteArray& row : log.trimmed().split('\n')) {
            const QString setPoint = QString::fromUtf8(row.split('\t').value(3));
            if (row.split('\t').value(1).isEmpty())
                continue;
            QVERIFY2(QString(setPoint).replace(u',', u'.') == device.setPoint.mid(1),
                     qPrintable(path + u':' + QString::fromUtf8(row)));
        }
        return;
    }
    QVERIFY2(!log.contains(other.identity.toUtf8()), qPrintable(path));
    QVERIFY2(log.contains(device.identity.toUtf8()), qPrintable(path)); // loss and recovery
    const QStringList setPoints = StatusSetPoints(log);
    QVERIFY2(!setPoints.isEmpty(), qPrintable(path));
    for (const QString& setPoint : setPoints)
        QVERIFY2(setPoint == device.setPoint, qPrintable(path + u':' + setPoint));
}

bool tst_SeveralWindows::Close(QProcess& window) {
    window.terminate(); // SIGTERM closes the window as the operator would
    return window.waitForFinished(kGenerousMs) && window.exitStatus() == QProcess::NormalExit &&
           window.exitCode() == 0;
}

void tst_SeveralWindows::twoWindowsOnTwoThermostatsWriteTheirOwnLogs() {
    windowA_ = StartWindow(a_);
    QVERIFY(Streams(a_, 2, *windowA_));
    windowB_ = StartWindow(b_); // finds the data folder in use
    QVERIFY(Streams(b_, 2, *windowB_));
    QVERIFY(PullAndRecover(simA_, a_, *windowA_));
    QVERIFY(PullAndRecover(simB_, b_, *windowB_));
    for (const Device* device : {&a_, &b_}) {
        CheckOwnLines(*device, QStringLiteral("qm7350.log"));
        CheckOwnLines(*device, QStringLiteral("EventLog.log"));
        QVERIFY(!QFile::exists(device->logFolder + QStringLiteral("/qm7350.bak")));
    }
    QVERIFY(QFile::exists(data_ + QStringLiteral("/qm7350.lock")));
    QVERIFY(QFile::exists(b_.logFolder + QStringLiteral("/qm7350.lock")));
}

// This test process as the second program on window A's port: its window says who holds the
// port, qm7350ctl exits 3 with the same words, and A's telemetry goes on without a gap.
void tst_SeveralWindows::aSecondProgramOnAHeldPortNamesTheHolderAndDisturbsNothing() {
    QVERIFY(windowA_ && windowA_->state() == QProcess::Running);
    const QString logA = a_.logFolder + QStringLiteral("/qm7350.log");
    const std::size_t before = TelemetryTimes(ReadFile(logA)).size();
    const QString holder = QStringLiteral("%1 используется процессом %2 (qm7350).")
                               .arg(a_.link)
                               .arg(windowA_->processId());
    {
        DriverChoice driver(false, a_.link.toStdString());
        AppLinkEnvironment environment;
        std::unique_ptr<TDM> dm; // outlives the window, as in the program
        TfrmThermostat window(WindowSettings{dir_.path(), QString(), false, QLocale(), a_.link});
        dm = std::make_unique<TDM>(window, driver.driver(), environment);
        window.SetDataModule(*dm);
        window.show();
        test::Child<QToolButton>(&window, "AdvShapeButton1")->click();
        QTRY_COMPARE_WITH_TIMEOUT(window.DeviceCaptionText(), holder, kGenerousMs);
        QCOMPARE(dm->Session()->State().link, LinkState::Closed);
        window.close();
    }

    QProcess ctl;
    ctl.start(bin_ + QStringLiteral("/qm7350ctl"),
              {QStringLiteral("--port"), a_.link, QStringLiteral("status")});
    QVERIFY(ctl.waitForFinished(kGenerousMs));
    QCOMPARE(ctl.exitCode(), 3);
    QVERIFY2(QString::fromUtf8(ctl.readAllStandardError()).contains(holder), qPrintable(holder));
    ctl.start(
        bin_ + QStringLiteral("/qm7350ctl"),
        {QStringLiteral("--port"), a_.link, QStringLiteral("list"), QStringLiteral("--json")});
    QVERIFY(ctl.waitForFinished(kGenerousMs));
    const QJsonObject listed =
        QJsonDocument::fromJson(ctl.readAllStandardOutput()).array().first().toObject();
    QVERIFY(listed[QStringLiteral("busy")].toBool());
    QCOMPARE(listed[QStringLiteral("holder")][QStringLiteral("pid")].toInteger(),
             windowA_->processId());

    // The frames on either side of the refusals come one telemetry period apart.
    QVERIFY(Streams(a_, before + 3, *windowA_));
    const QByteArray log = ReadFile(logA);
    const std::vector<std::int32_t> times = TelemetryTimes(log);
    const std::int32_t period = times[before] - times[before - 1];
    QVERIFY(period > 0);
    for (std::size_t i = before - 1; i + 1 < times.size(); ++i)
        QVERIFY2(times[i + 1] - times[i] == period,
                 qPrintable(QStringLiteral("telemetry gap after device time %1").arg(times[i])));
    QCOMPARE(log.count(LoadStr2(9).toUtf8()), 1); // the pull's loss only
}

// Window B killed: its port's lock file, its log folder's lock and the terminal's exclusive
// mode are left behind. A new window on that port takes all of them over and keeps B's last
// log as its .bak.
void tst_SeveralWindows::theLocksOfAKilledWindowAreTakenOver() {
    windowB_->kill();
    QVERIFY(windowB_->waitForFinished(kGenerousMs));
    QVERIFY(QFile::exists(b_.logFolder + QStringLiteral("/qm7350.lock")));
    const QByteArray killedExchange = ReadFile(b_.logFolder + QStringLiteral("/qm7350.log"));
    const QByteArray killedEvents = ReadFile(b_.logFolder + QStringLiteral("/EventLog.log"));

    windowB_ = StartWindow(b_, false); // the killed window left the device streaming
    QVERIFY(Streams(b_, 2, *windowB_));
    QCOMPARE(ReadFile(b_.logFolder + QStringLiteral("/qm7350.bak")), killedExchange);
    QCOMPARE(ReadFile(b_.logFolder + QStringLiteral("/EventLog.bak")), killedEvents);
    QVERIFY(!QDir(data_ + QStringLiteral("/Log/thermostatB-2")).exists());
    QVERIFY(PullAndRecover(simB_, b_, *windowB_));
    CheckOwnLines(b_, QStringLiteral("qm7350.log"));
}

void tst_SeveralWindows::onlyTheWindowClosedLastWritesTheSettings() {
    const QString settings = data_ + QStringLiteral("/qm7350.cfg");
    const QByteArray before = ReadFile(settings);
    QVERIFY(Close(*windowA_));
    QCOMPARE(ReadFile(settings), before);
    QVERIFY(!QFile::exists(data_ + QStringLiteral("/qm7350.lock")));
    QVERIFY(Close(*windowB_));
    QVERIFY(ReadFile(settings).contains("[Main]"));
    QVERIFY(!QFile::exists(b_.logFolder + QStringLiteral("/qm7350.lock")));
    exchangeA_ = ReadFile(a_.logFolder + QStringLiteral("/qm7350.log"));
    eventsA_ = ReadFile(a_.logFolder + QStringLiteral("/EventLog.log"));
    exchangeB_ = ReadFile(b_.logFolder + QStringLiteral("/qm7350.log"));
    eventsB_ = ReadFile(b_.logFolder + QStringLiteral("/EventLog.log"));
}

void tst_SeveralWindows::aSecondRunKeepsEachWindowsPreviousLogsAsItsBak() {
    windowA_ = StartWindow(a_);
    QVERIFY(Streams(a_, 2, *windowA_));
    windowB_ = StartWindow(b_);
    QVERIFY(Streams(b_, 2, *windowB_));
    QVERIFY(PullAndRecover(simA_, a_, *windowA_));
    QVERIFY(PullAndRecover(simB_, b_, *windowB_));
    QVERIFY(Close(*windowB_));
    QVERIFY(Close(*windowA_));
    QCOMPARE(ReadFile(a_.logFolder + QStringLiteral("/qm7350.bak")), exchangeA_);
    QCOMPARE(ReadFile(a_.logFolder + QStringLiteral("/EventLog.bak")), eventsA_);
    QCOMPARE(ReadFile(b_.logFolder + QStringLiteral("/qm7350.bak")), exchangeB_);
    QCOMPARE(ReadFile(b_.logFolder + QStringLiteral("/EventLog.bak")), eventsB_);
    for (const Device* device : {&a_, &b_})
        for (const char* file : {"qm7350.log", "EventLog.log", "qm7350.bak", "EventLog.bak"})
            CheckOwnLines(*device, QLatin1String(file));
}

void tst_SeveralWindows::cleanupTestCase() {
    for (QProcess* process : {windowA_.get(), windowB_.get(), &simA_, &simB_}) {
        if (process && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    }
}

QTEST_MAIN(tst_SeveralWindows)
#include "tst_SeveralWindows.moc"
