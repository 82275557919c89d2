// The drain of received lines, on a link over a scripted driver: what reaches the terminal,
// what counts as telemetry, and that every program-line reply reaches the editor's signal.

#include "FakeDriver.h"
#include "FakeEnvironment.h"
#include "NXLInterface.h"
#include "ReplyDrain.h"

#include <QSignalSpy>
#include <QTest>

#include <condition_variable>
#include <mutex>

using namespace qm;

namespace {

constexpr int kGenerousMs = 5000; // matters only when a test fails

} // namespace

class ReplyDrainTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyLineReachesTheTerminalWithoutSemicolons();
    void telemetryIsWhatTheLinkFramedInBraces();
    void everyProgramLineReplyOfOneDrainIsHandedOn();

private:
    // The device sends `bytes`; returns once the link has queued `frames` frames.
    void Deliver(std::string_view bytes, int frames);

    test::FakeDriver driver;
    test::FakeEnvironment environment;
    std::unique_ptr<NXLInterface> link;
    ReplyDrain drain;
    std::mutex mutex;
    std::condition_variable framed;
    int frameCount = 0;
};

void ReplyDrainTest::init() {
    driver.SetReply("03", "03 <03 QM7350 FW 2.14 SN 004711;\r\n");
    link = std::make_unique<NXLInterface>(driver, environment);
    link->SetTiming(LinkTiming{200, 200, 2});
    QVERIFY(link->Open());
    frameCount = 0;
    link->SetReportCallback([this] {
        std::lock_guard lock(mutex);
        ++frameCount;
        framed.notify_all();
    });
    link->TakeReplies();
}

void ReplyDrainTest::cleanup() {
    link->SetReportCallback(nullptr);
    link.reset();
}

void ReplyDrainTest::Deliver(std::string_view bytes, int frames) {
    std::unique_lock lock(mutex);
    const int target = frameCount + frames;
    driver.Feed(bytes);
    QVERIFY(framed.wait_for(lock, std::chrono::milliseconds(kGenerousMs),
                            [&] { return frameCount >= target; }));
}

void ReplyDrainTest::everyLineReachesTheTerminalWithoutSemicolons() {
    link->telemetryStream = true;
    Deliver("{ 1200; 22.5 ;31.0 25.0 }", 1);
    link->telemetryStream = false;
    Deliver("<06 1;<ERROR-09;", 2);
    QSignalSpy lines(&drain, &ReplyDrain::terminalLine);
    drain.Drain(*link);
    QCOMPARE(lines.count(), 3);
    QCOMPARE(lines[0][0].toString(), QStringLiteral("{ 1200 22.5 31.0 25.0 }"));
    QCOMPARE(lines[1][0].toString(), QStringLiteral("<06 1"));
    QCOMPARE(lines[2][0].toString(), QStringLiteral("<ERROR-09"));
    drain.Drain(*link);
    QCOMPARE(lines.count(), 3);
}

void ReplyDrainTest::telemetryIsWhatTheLinkFramedInBraces() {
    QSignalSpy points(&drain, &ReplyDrain::telemetryAccepted);
    QSignalSpy lines(&drain, &ReplyDrain::terminalLine);

    // A notification in the same burst ends telemetry framing before the drain runs: the line
    // framed in braces is still a point.
    link->telemetryStream = true;
    Deliver("{ 1000 22.5 31.0 25.3 }$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;", 2);
    QVERIFY(!link->telemetryStream);
    drain.Drain(*link);
    QCOMPARE(points.count(), 1);
    QCOMPARE(points[0][0].value<TelemetryRecord>().deviceTime, 1000);
    points.clear();

    // A reply drained while the stream is on is not a point.
    Deliver("<02 1 010;", 1);
    link->telemetryStream = true;
    drain.Drain(*link);
    QCOMPARE(points.count(), 0);

    Deliver("{ 1200 22.5 31.0 25.0 }", 1);
    drain.Drain(*link);
    QCOMPARE(points.count(), 1);
    const auto record = points[0][0].value<TelemetryRecord>();
    QCOMPARE(record.deviceTime, 1200);
    QCOMPARE(record.tAmbient, 22.5);
    QCOMPARE(record.tHeatsink, 31.0);
    QCOMPARE(record.tMain, 25.0);
    QCOMPARE(link->GetTimeOrigin(), 1000u);
    QCOMPARE(lines.count(), 4);
}

void ReplyDrainTest::everyProgramLineReplyOfOneDrainIsHandedOn() {
    Deliver("<05 3 4 +25.00 600 5 1;<06 1;<05 3 5 +30.00 300 6 1;", 3);
    QSignalSpy programLines(&drain, &ReplyDrain::programLineReply);
    drain.Drain(*link);
    QCOMPARE(programLines.count(), 2);
    QCOMPARE(programLines[0][0].toString(), QStringLiteral("<05 3 4 +25.00 600 5 1"));
    QCOMPARE(programLines[1][0].toString(), QStringLiteral("<05 3 5 +30.00 300 6 1"));
}

QTEST_GUILESS_MAIN(ReplyDrainTest)
#include "tst_ReplyDrain.moc"
