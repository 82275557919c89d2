// SPDX-License-Identifier: GPL-3.0-or-later
// The window's event loop while the link waits for a silent device for its whole identity window
// (the program's own ten seconds): a start, reopen attempts with the cable pulled and then
// plugged back into a device that does not answer, and the end. Every wait runs on the session's
// worker, so the loop never stands still for long. The largest gap is printed; the bound is far
// above any machine's noise and far below the identity window a blocked loop would show.

#include "LoopGapWatch.h"
#include "SessionWindow.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace qm;
using Rig = test::SessionWindow;
using test::LoopGapWatch;

namespace {

constexpr qint64 kLargestAllowedGapMs = 1000;

} // namespace

class tst_WindowResponsive : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void silentDeviceNeverStopsTheWindowsEventLoop();

private:
    QTemporaryDir dir_;
};

void tst_WindowResponsive::initTestCase() {
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("settings"));
    AppStartup().UseLogEvents = false;
}

void tst_WindowResponsive::silentDeviceNeverStopsTheWindowsEventLoop() {
    Rig rig(dir_.path(), {}, LinkTiming{}.identityWindowMs);
    LoopGapWatch watch;
    watch.Start();

    // A start against a silent device waits in the identity window; a click cuts it short.
    rig.device.setSilent(true);
    rig.Click();
    QTest::qWait(300);
    QCOMPARE(rig.State().link, LinkState::Connecting);
    QCOMPARE(rig.window->DeviceCaptionText(), QStringLiteral("Подключение…"));
    rig.Click();
    QCOMPARE(rig.State().link, LinkState::Closed);
    QVERIFY(QTest::qWaitFor([&] { return !rig.Session().Link().IsOpened(); }, Rig::kGenerousMs));

    // A session, then the cable pulled: reopen attempts; plugged back into a device that has
    // gone silent: a reopening that waits in the identity window; then the end.
    rig.device.setSilent(false);
    QVERIFY(rig.Start());
    rig.device.setSilent(true);
    QVERIFY(rig.PullCable());
    QTest::qWait(300);
    QCOMPARE(rig.State().link, LinkState::Reconnecting);
    rig.driver.plugCable();
    QTest::qWait(500);
    QCOMPARE(rig.State().link, LinkState::Reconnecting);
    rig.Click();
    QCOMPARE(rig.State().link, LinkState::Closed);
    QVERIFY(QTest::qWaitFor([&] { return !rig.Session().Link().IsOpened(); }, Rig::kGenerousMs));
    QTest::qWait(50);

    std::printf("window event loop: largest gap %lld ms during a start, reopen attempts and the "
                "end against a silent device (identity window %d ms)\n",
                static_cast<long long>(watch.LargestMs()), LinkTiming{}.identityWindowMs);
    QVERIFY2(
        watch.LargestMs() < kLargestAllowedGapMs,
        qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(watch.LargestMs())));
}

QTEST_MAIN(tst_WindowResponsive)
#include "tst_WindowResponsive.moc"
