// SPDX-License-Identifier: GPL-3.0-or-later
// The window through a hundred cable pulls and plug-backs with telemetry on, offscreen, against
// the virtual thermostat on a manual clock. Each pull waits until the session has found the link
// dead and each plug-back until it is open again, so every loss and every recovery is one the
// test knows. Nothing may pile up per reconnection: objects, threads and descriptors are counted
// after the warm-up and at the end.

#include "JournalModel.h"
#include "Lamp.h"
#include "Messages.h"
#include "NumberField.h"
#include "SessionWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <qcustomplot.h>

#include <cstdio>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
// The runtime's own count of live heap bytes (its header is not installed with g++).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using namespace qm;

namespace {

constexpr int kCycles = 100;
constexpr int kWarmUpCycles = 10;
constexpr int kGenerousMs = 10000; // matters only when a test fails
using Rig = test::SessionWindow;

int CountEntries(const char* folder) {
    return static_cast<int>(QDir(QString::fromLatin1(folder))
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                                .size());
}

// Bytes the program holds on its heap now, printed only: the link's and the session's threads
// allocate meanwhile. AddressSanitizer keeps freed blocks in quarantine, so there its own count
// of live blocks is asked.
long long LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long long>(mallinfo2().uordblks);
#endif
}

// Resident pages; printed only: the sanitizers' allocator keeps freed memory for a while.
long ResidentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : -1;
}

// What could pile up per cycle in the window, the link or the process.
struct Census {
    int windowObjects = 0;
    int moduleObjects = 0;
    int threads = 0;
    int descriptors = 0;
    int journalRows = 0;
    int curvePoints = 0;
    long long heapBytes = 0;
    long residentKiB = 0;
};

QString ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class tst_WindowSoak : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void hundredCablePullsLeaveALiveSessionAndNothingPiledUp();

private:
    QTemporaryDir dir_;
};

void tst_WindowSoak::initTestCase() {
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("settings"));
    AppStartup().EventLogFileName = dir_.filePath(QStringLiteral("Log/EventLog.log"));
    AppStartup().UseLogEvents = false;
}

void tst_WindowSoak::hundredCablePullsLeaveALiveSessionAndNothingPiledUp() {
    Rig rig(dir_.path());
    rig.dm->ReadFromAppStorage(); // the telemetry journal in the test's data folder
    NXLInterface& link = rig.Session().Link();
    const QString logFile = dir_.filePath(QStringLiteral("Log/exchange.log"));
    link.SetLogDevice(true);
    link.SetLogFileName(logFile.toStdString());
    link.CreateExchangeLog();
    auto* lamp = rig.Widget<Lamp>("LED_Connect");

    QVERIFY(rig.Start());
    const QString caption = rig.window->DeviceCaptionText();
    rig.Widget<QDoubleSpinBox>("spinTelemetryPeriod")->setValue(1.0); // the shortest period
    QTRY_VERIFY(rig.Widget<QCheckBox>("cbTelemetry")->isEnabled());
    rig.Widget<QCheckBox>("cbTelemetry")->click();
    QVERIFY(QTest::qWaitFor([&] { return rig.device.snapshot().telemetryOn; }, kGenerousMs));

    auto* chart = rig.Widget<QCustomPlot>("Chart2");
    auto* journal = rig.Widget<JournalModel>("mem");
    // A second of device time at a time, until the curve has a new point.
    const auto curveGrows = [&] {
        const int before = chart->graph(0)->dataCount();
        return QTest::qWaitFor(
            [&] {
                rig.clock.advance(1000);
                return chart->graph(0)->dataCount() > before;
            },
            kGenerousMs);
    };
    const auto census = [&] {
        return Census{static_cast<int>(rig.window->findChildren<QObject*>().size()),
                      static_cast<int>(rig.dm->findChildren<QObject*>().size()),
                      CountEntries("/proc/self/task"),
                      CountEntries("/proc/self/fd"),
                      journal->rowCount(),
                      chart->graph(0)->dataCount(),
                      LiveHeapBytes(),
                      ResidentKiB()};
    };

    Census warm;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        const QByteArray at = QStringLiteral("cycle %1").arg(cycle).toUtf8();
        QVERIFY2(curveGrows(), at.constData());
        QVERIFY2(rig.PullCable(), at.constData());
        QVERIFY(!lamp->IsOn());
        rig.clock.advance(2000); // the device goes on alone; what it sends meanwhile is lost
        QVERIFY2(rig.PlugCable(), at.constData());
        QVERIFY(lamp->IsOn());
        QCOMPARE(rig.window->DeviceCaptionText(), caption);
        if (cycle == kWarmUpCycles)
            warm = census();
    }
    QVERIFY2(curveGrows(), "the curve goes on after the last recovery");
    const Census end = census();
    const int measured = kCycles - kWarmUpCycles;

    // The session goes on: a set point saved on the strip reaches the device.
    QVERIFY(rig.Session().Running());
    QVERIFY(link.IsSessionActive());
    QTRY_VERIFY(rig.Widget<QToolButton>("btSetPointSave")->isEnabled());
    rig.Widget<NumberField>("edSetPoint")->setValue(31.5);
    rig.Widget<QToolButton>("btSetPointSave")->click();
    QVERIFY(QTest::qWaitFor([&] { return rig.device.snapshot().status.setPoint == 31.5; },
                            kGenerousMs));

    const QString log = ReadAll(logFile);
    const int losses = log.count(QStringLiteral("[Main line 413] ") + caption + u' ' + LoadStr2(9));
    const int recoveries =
        log.count(QStringLiteral("[Main line 424] ") + caption + u' ' + LoadStr2(10));
    std::printf(
        "window soak: %d cable pulls, %d loss and %d recovery entries in the exchange log\n",
        kCycles, losses, recoveries);
    std::printf("window soak: after %d cycles / after %d: window objects %d / %d, data module "
                "objects %d / %d, threads %d / %d, file descriptors %d / %d\n",
                kWarmUpCycles, kCycles, warm.windowObjects, end.windowObjects, warm.moduleObjects,
                end.moduleObjects, warm.threads, end.threads, warm.descriptors, end.descriptors);
    std::printf("window soak: journal rows %d / %d, curve points %d / %d, live heap bytes %lld / "
                "%lld, resident KiB %ld / %ld\n",
                warm.journalRows, end.journalRows, warm.curvePoints, end.curvePoints,
                warm.heapBytes, end.heapBytes, warm.residentKiB, end.residentKiB);
    std::printf("window soak: heap growth per cycle %lld bytes (received data included; the "
                "link's and the session's threads allocate meanwhile)\n",
                (end.heapBytes - warm.heapBytes) / measured);
    QCOMPARE(losses, kCycles);
    QCOMPARE(recoveries, kCycles);
    QCOMPARE(log.count(LoadStr2(9)), kCycles);
    QCOMPARE(log.count(LoadStr2(10)), kCycles);
    // Ninety cycles after the warm-up: nothing may grow with the count of reconnections.
    QCOMPARE(end.windowObjects, warm.windowObjects);
    QCOMPARE(end.moduleObjects, warm.moduleObjects);
    QCOMPARE(end.threads, warm.threads);
    QCOMPARE(end.descriptors, warm.descriptors);

    rig.Click(); // ends the session
    QVERIFY(!rig.Session().Running());
}

QTEST_MAIN(tst_WindowSoak)
#include "tst_WindowSoak.moc"
