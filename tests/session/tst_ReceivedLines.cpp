// SPDX-License-Identifier: GPL-3.0-or-later
// What the faces of the program are handed of the received lines, by a session on a scripted
// driver: every line for the terminal without its semicolons, a telemetry point for each line
// the link framed in braces and for nothing else, and every program-line reply.

#include "FakeDriver.h"
#include "FakeEnvironment.h"
#include "ThermostatSession.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace qm;

namespace {

constexpr int kGenerousMs = 5000; // matters only when a test fails

} // namespace

class ReceivedLinesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyLineReachesTheTerminalWithoutSemicolons();
    void telemetryIsWhatTheLinkFramedInBraces();
    void everyProgramLineReplyOfOneBurstIsHandedOn();
    void onlyBraceFramesArePoints_data();
    void onlyBraceFramesArePoints();

private:
    // The device sends `bytes`; returns once the session has handed on `lines` more lines.
    bool Deliver(std::string_view bytes, int lines);

    test::FakeDriver driver;
    test::FakeEnvironment environment;
    std::unique_ptr<ThermostatSession> session;
    std::unique_ptr<QSignalSpy> received;
};

void ReceivedLinesTest::init() {
    driver.SetReply("03", "03 <03 QM7350 FW 2.14 SN 004711;\r\n");
    session = std::make_unique<ThermostatSession>(driver, environment);
    session->Link().SetTiming(LinkTiming{200, 200, 2});
    ThermostatSession::Timing timing;
    timing.replyWaitMs = 20; // the scripted device answers none of the start's requests
    session->SetTiming(timing);
    received = std::make_unique<QSignalSpy>(session.get(), &ThermostatSession::lineReceived);
    session->Start();
    QVERIFY(QTest::qWaitFor([this] { return session->Running() && !session->Starting(); },
                            kGenerousMs));
    received->clear();
}

void ReceivedLinesTest::cleanup() {
    received.reset();
    session.reset();
}

bool ReceivedLinesTest::Deliver(std::string_view bytes, int lines) {
    const qsizetype target = received->count() + lines;
    driver.Feed(bytes);
    return QTest::qWaitFor([&] { return received->count() >= target; }, kGenerousMs);
}

void ReceivedLinesTest::everyLineReachesTheTerminalWithoutSemicolons() {
    session->Link().telemetryStream = true;
    QVERIFY(Deliver("{ 1200; 22.5 ;31.0 25.0 }", 1));
    session->Link().telemetryStream = false;
    QVERIFY(Deliver("<06 1;<ERROR-09;", 2));
    QCOMPARE(received->count(), 3);
    QCOMPARE((*received)[0][0].toString(), QStringLiteral("{ 1200 22.5 31.0 25.0 }"));
    QCOMPARE((*received)[1][0].toString(), QStringLiteral("<06 1"));
    QCOMPARE((*received)[2][0].toString(), QStringLiteral("<ERROR-09"));
    QTest::qWait(20);
    QCOMPARE(received->count(), 3);
}

void ReceivedLinesTest::telemetryIsWhatTheLinkFramedInBraces() {
    QSignalSpy points(session.get(), &ThermostatSession::telemetryReceived);

    // A notification in the same burst ends telemetry framing: the line framed in braces is
    // still a point.
    session->Link().telemetryStream = true;
    QVERIFY(Deliver("{ 1000 22.5 31.0 25.3 }$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;", 2));
    QVERIFY(!session->Link().telemetryStream);
    QCOMPARE(points.count(), 1);
    QCOMPARE(points[0][0].value<TelemetrySample>().record.deviceTime, 1000);
    points.clear();

    // The reply to a telemetry switch is not a point.
    QVERIFY(Deliver("<02 1 010;", 1));
    QCOMPARE(points.count(), 0);

    session->Link().telemetryStream = true;
    QVERIFY(Deliver("{ 1200 22.5 31.0 25.0 }", 1));
    QCOMPARE(points.count(), 1);
    const TelemetrySample sample = points[0][0].value<TelemetrySample>();
    QCOMPARE(sample.record.deviceTime, 1200);
    QCOMPARE(sample.record.tAmbient, 22.5);
    QCOMPARE(sample.record.tHeatsink, 31.0);
    QCOMPARE(sample.record.tMain, 25.0);
    QCOMPARE(sample.timeOrigin, 1000.0);
    QCOMPARE(received->count(), 4);
}

void ReceivedLinesTest::everyProgramLineReplyOfOneBurstIsHandedOn() {
    QSignalSpy programLines(session.get(), &ThermostatSession::programLineReceived);
    QVERIFY(Deliver("<05 3 4 +25.00 600 5 1;<06 1;<05 3 5 +30.00 300 6 1;", 3));
    QCOMPARE(programLines.count(), 2);
    const auto first = programLines[0][0].value<ProgramLineReply>();
    const auto second = programLines[1][0].value<ProgramLineReply>();
    QCOMPARE(first.LineNum, 4);
    QCOMPARE(first.SetPoint, 25.0);
    QCOMPARE(first.Time, 600);
    QCOMPARE(second.LineNum, 5);
    QCOMPARE(second.SetPoint, 30.0);
    QVERIFY(first.allRead && second.allRead);
}

void ReceivedLinesTest::onlyBraceFramesArePoints_data() {
    QTest::addColumn<bool>("streaming"); // replies other than errors come only without stream
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("point");
    QTest::newRow("telemetry") << true << QByteArray("{ 1200 22.5 31.0 25.0 }") << true;
    QTest::newRow("notification") << true << QByteArray("$ 1 0 +40.0 +21.0 +25.5 +39.8 0041;")
                                  << false;
    QTest::newRow("error reply") << true << QByteArray("<ERROR-80;") << false;
    QTest::newRow("reply") << false << QByteArray("<07 3;") << false;
    QTest::newRow("program line") << false << QByteArray("<05 3 4 +25.00 600 5 1;") << false;
}

void ReceivedLinesTest::onlyBraceFramesArePoints() {
    QFETCH(bool, streaming);
    QFETCH(QByteArray, frame);
    QFETCH(bool, point);
    QSignalSpy points(session.get(), &ThermostatSession::telemetryReceived);
    session->Link().telemetryStream = streaming;
    QVERIFY(Deliver(frame.toStdString(), 1));
    QCOMPARE(points.count(), point ? 1 : 0);
}

QTEST_GUILESS_MAIN(ReceivedLinesTest)
#include "tst_ReceivedLines.moc"
