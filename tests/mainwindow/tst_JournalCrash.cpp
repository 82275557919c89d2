// SPDX-License-Identifier: GPL-3.0-or-later
// The telemetry journal against a real crash: a copy of the program runs on the virtual
// thermostat with telemetry every second, is killed with SIGKILL just after a line reached it,
// and its journal file must hold the lines the exchange log shows it received, in order and
// whole. A killed write(2) can only leave the newest line partial (no CR LF yet); that one
// counts as lost. The figure printed is the number of received lines missing from the journal.
// The same file is then opened on the monitor chart, and a copy with a damaged line refused.

#include "AppLinkEnvironment.h"
#include "CsvLines.h"
#include "DriverChoice.h"
#include "ProgramCopy.h"
#include "Protocol.h"
#include "TDM.h"
#include "TelemetryCharts.h"
#include "TelemetryJournal.h"
#include "TelemetryMonitor.h"
#include "TfrmThermostat.h"
#include "WindowParts.h"

#include <qcustomplot.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace qm;

namespace {

constexpr int kGenerousMs = 120000; // only matters when the test fails
// Killed as soon as the link has logged the fifth line; the journal has the first three by then
// (waited for), the fourth and fifth are what the kill may catch on their way.
constexpr int kReceivedBeforeKill = 5;
constexpr int kJournaledBeforeKill = 3;

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WaitFor(const std::function<bool()>& condition, const QProcess& program) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > kGenerousMs || program.state() != QProcess::Running)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// The telemetry frames the link received, from the exchange log, as (device time, main).
std::vector<TelemetryRecord> ReceivedTelemetry(const QByteArray& log) {
    static const QRegularExpression frame(QStringLiteral("NXLRead line \\d+\\]  \\((\\{.*\\})\\)"));
    std::vector<TelemetryRecord> records;
    for (const QByteArray& line : log.split('\n')) {
        const QRegularExpressionMatch match = frame.match(QString::fromUtf8(line));
        if (match.hasMatch())
            records.push_back(ParseTelemetryLine(match.captured(1).toStdString(), false, '.'));
    }
    return records;
}

struct JournalContent {
    QList<QByteArray> wholeLines; // without CR LF
    QByteArray partial;           // after the last CR LF
};

JournalContent SplitJournal(const QByteArray& text) {
    JournalContent content;
    content.wholeLines = text.split('\n');
    content.partial = content.wholeLines.takeLast();
    for (QByteArray& line : content.wholeLines) {
        if (!line.endsWith('\r'))
            line = "<no CR before LF>";
        line.chop(1);
    }
    return content;
}

} // namespace

class JournalCrashTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void killedProgramLeavesEveryReceivedLineInTheJournal();
    void journalOfTheKilledRunOpensAsTheSamePoints();
    void damagedCopyIsShownWithoutItsDamagedLine();

private:
    QString OpenOnMonitor(const QString& path, QList<QPointF>* points);

    QTemporaryDir dir_;
    QString journalPath_;
    std::vector<TelemetryRecord> journaled_;
};

void JournalCrashTest::initTestCase() {
    QVERIFY(dir_.isValid());
}

void JournalCrashTest::killedProgramLeavesEveryReceivedLineInTheJournal() {
    // A copy with an install file naming a fresh data folder, logging the exchange.
    const QString bin = dir_.filePath(QStringLiteral("bin"));
    const QString data = dir_.filePath(QStringLiteral("data"));
    QVERIFY(test::CopyProgram(QStringLiteral(QM7350_PATH), bin, data,
                              "[Parameters]\r\nUseLogDevice=1\r\n"));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = dir_.filePath(QStringLiteral("home"));
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(QLatin1String(name), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The operator's click on the telemetry box once the session is open.
    environment.insert(QStringLiteral("QM7350_AUTOCLICK"), QStringLiteral("cbTelemetry"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(bin + QStringLiteral("/qm7350"),
                  {QStringLiteral("--simulate"), QStringLiteral("--connect")});
    QVERIFY(program.waitForStarted());

    const QString telemetry = data + QStringLiteral("/Telemetry");
    const QString exchangeLog = data + QStringLiteral("/Log/qm7350.log");
    const auto journalFile = [&] {
        const QStringList files = QDir(telemetry).entryList({QStringLiteral("*.csv")}, QDir::Files);
        return files.size() == 1 ? telemetry + u'/' + files[0] : QString();
    };
    const bool streamed = WaitFor(
        [&] {
            return !journalFile().isEmpty() &&
                   SplitJournal(ReadFile(journalFile())).wholeLines.size() > kJournaledBeforeKill &&
                   ReceivedTelemetry(ReadFile(exchangeLog)).size() >= kReceivedBeforeKill;
        },
        program);
    program.kill(); // SIGKILL
    QVERIFY(program.waitForFinished());
    QVERIFY2(streamed, "the program ended or never streamed five lines");

    journalPath_ = journalFile();
    const JournalContent content = SplitJournal(ReadFile(journalPath_));
    const std::vector<TelemetryRecord> received = ReceivedTelemetry(ReadFile(exchangeLog));
    QCOMPARE(content.wholeLines.first() + "\r\n", JournalHeaderLine());
    const qsizetype rows = content.wholeLines.size() - 1;
    QVERIFY(rows >= kJournaledBeforeKill);
    QVERIFY(static_cast<std::size_t>(rows) <= received.size());
    static const QRegularExpression stamp(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d;\\d\\d:\\d\\d:\\d\\d;"));
    for (qsizetype i = 0; i < rows; ++i) {
        const QByteArray& line = content.wholeLines[i + 1];
        const TelemetryRecord& r = received[static_cast<std::size_t>(i)];
        QVERIFY2(stamp.match(QString::fromLatin1(line)).hasMatch(), line.constData());
        // The row of the line received at that place, in order.
        // Its seven values come before the run's conditions.
        QCOMPARE(line.mid(20).split(';').mid(0, 7).join(';') + "\r\n",
                 CsvRowLine(CsvLayout::Advanced, {QTime(0, 0), r}).mid(9));
        journaled_.push_back(r);
    }
    const auto lost = static_cast<qsizetype>(received.size()) - rows;
    qInfo("journal: %lld lines, exchange log: %zu received, lost at SIGKILL: %lld (%s)",
          static_cast<long long>(rows), received.size(), static_cast<long long>(lost),
          content.partial.isEmpty() ? "no partial line" : "the newest line partial");
}

QString JournalCrashTest::OpenOnMonitor(const QString& path, QList<QPointF>* points) {
    DriverChoice driver(true, std::string());
    AppLinkEnvironment environment;
    // The window goes first, as in the program: the data module outlives it.
    std::unique_ptr<TDM> dm;
    TfrmThermostat window(WindowSettings{dir_.path(), QString(), false, QLocale()});
    dm = std::make_unique<TDM>(window, driver.driver(), environment);
    window.SetDataModule(*dm);
    TelemetryMonitor& monitor = *test::Child<TelemetryMonitor>(&window, "TelemetryMonitor");
    QString message;
    monitor.FileOpen = [&] { return path; };
    monitor.ErrorBox = [&](const QString& text) { message = text; };
    QSignalSpy read(&monitor, &TelemetryMonitor::recordedRunRead);
    test::Child<QAction>(&window, "TeeCommander1Open")->trigger();
    if (!read.wait(kGenerousMs))
        return QStringLiteral("the run was not read");
    if (monitor.Charts().ShowingRecordedRun())
        for (auto it = monitor.Charts().RecordedGraph()->data()->constBegin();
             it != monitor.Charts().RecordedGraph()->data()->constEnd(); ++it)
            points->append({it->key, it->value});
    return message;
}

void JournalCrashTest::journalOfTheKilledRunOpensAsTheSamePoints() {
    QVERIFY(!journaled_.empty());
    QList<QPointF> shown;
    QCOMPARE(OpenOnMonitor(journalPath_, &shown), QString());
    QList<QPointF> expected;
    for (const TelemetryRecord& r : journaled_)
        expected.append({static_cast<double>(r.deviceTime), r.tMain});
    QCOMPARE(shown, expected);
}

void JournalCrashTest::damagedCopyIsShownWithoutItsDamagedLine() {
    QList<QByteArray> lines = ReadFile(journalPath_).split('\n');
    QVERIFY(lines.size() > 3);
    lines[2] = "2026-12-14;12:00:00;damaged\r";
    const QString copy = dir_.filePath(QStringLiteral("damaged.csv"));
    QFile file(copy);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(lines.join('\n'));
    file.close();
    QList<QPointF> shown;
    const QString message = OpenOnMonitor(copy, &shown);
    QVERIFY2(message.contains(QStringLiteral(": 1,")) &&
                 message.contains(QStringLiteral(" 3:\n2026-12-14;12:00:00;damaged")),
             qPrintable(message));
    QList<QPointF> expected; // every row but the damaged second one
    for (std::size_t i = 0; i < journaled_.size(); ++i)
        if (i != 1)
            expected.append({static_cast<double>(journaled_[i].deviceTime), journaled_[i].tMain});
    QCOMPARE(shown, expected);
}

QTEST_MAIN(JournalCrashTest)
#include "tst_JournalCrash.moc"
