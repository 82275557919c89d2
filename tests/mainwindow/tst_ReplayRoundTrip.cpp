// SPDX-License-Identifier: GPL-3.0-or-later
// A session of the real window over the serial backend against qm7350-sim, with the exchange log
// on: start, set point, telemetry, a program read and a cable pull. The same steps then run
// against `qm7350-sim --replay` of that log, with the pull sent on the replay's control channel
// as on the recording: the journal and the curve come out the same and no command differs. A
// run that sends another set point is told on the replay's standard error.

#include "AppLinkEnvironment.h"
#include "DriverChoice.h"
#include "JournalModel.h"
#include "ProgramEditor.h"
#include "StartupValues.h"
#include "TDM.h"
#include "TfrmThermostat.h"
#include "WindowParts.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>

using namespace qm;
using test::Child;

namespace {

constexpr int kGenerousMs = 20000; // matters only when a test fails

QString ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Types a set point into the strip's field as the operator would, in the field's locale.
void TypeSetPoint(QWidget* field, double value) {
    field->findChild<QLineEdit*>()->setText(field->locale().toString(value, 'f', 1));
}

// qm7350-sim with its control channel on standard input, its terminal behind `link`.
class SimServer {
public:
    SimServer(QStringList arguments, const QString& link, const QString& errors) {
        process_.setProgram(QStringLiteral(QM7350_SIM_PATH));
        process_.setArguments(arguments << QStringLiteral("--link") << link);
        process_.setStandardErrorFile(errors);
        process_.start();
    }
    ~SimServer() {
        process_.terminate();
        process_.waitForFinished(kGenerousMs);
    }
    // The terminal is served once its path is printed.
    bool Started() {
        return process_.waitForStarted(kGenerousMs) &&
               QTest::qWaitFor([this] { return process_.canReadLine(); }, kGenerousMs);
    }
    void Control(const QByteArray& line) { process_.write(line + '\n'); }

private:
    QProcess process_;
};

// What a run shows: the journal's rows without their dates, the curve without its breaks, and
// how many lines the session had received at each step, which the replay waits for.
struct Outcome {
    QStringList journal;
    QList<QPointF> curve;
    QList<qsizetype> pointsAt; // after telemetry on, after the program read
    qsizetype linesBeforePull = 0;
};

// The window and its data module on the serial port `port`, logging the exchange to `log`.
class WindowRun {
public:
    WindowRun(const QString& folder, const QString& port, const QString& log)
        : driver_(false, port.toStdString()) {
        WindowSettings settings; // the rest as a window has it by default
        settings.appDataPath = folder;
        settings.eventLogFileName = AppStartup().EventLogFileName;
        window = std::make_unique<TfrmThermostat>(settings);
        dm_ = std::make_unique<TDM>(*window, driver_.driver(), environment_);
        dm_->AppStorage().SetFileName(folder + QStringLiteral("/qm7350.cfg"));
        NXLInterface& link = Session().Link();
        link.SetLogDevice(true);
        link.SetLogFileName(log.toStdString());
        link.CreateExchangeLog();
        window->SetDataModule(*dm_);
        window->show();
        QObject::connect(&Session(), &ThermostatSession::lineReceived, &Session(),
                         [this] { ++lines; });
    }
    ~WindowRun() {
        window.reset(); // the data module outlives the window, as in the program
        dm_.reset();
    }

    ThermostatSession& Session() const { return *dm_->Session(); }
    template <class T> T* Widget(const char* name) const { return Child<T>(window.get(), name); }
    bool WaitFor(const std::function<bool()>& condition) const {
        return QTest::qWaitFor(condition, kGenerousMs);
    }
    QList<QPointF> Curve() const {
        QList<QPointF> points;
        const QCPGraph* graph = Widget<QCustomPlot>("Chart2")->graph(0);
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
            if (!std::isnan(it->value))
                points << QPointF(it->key, it->value);
        return points;
    }
    QStringList Journal() const {
        const auto* model = Widget<JournalModel>("mem");
        QStringList rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = JournalModel::Mode; column < JournalModel::ColumnCount; ++column)
                cells << model->index(row, column).data().toString();
            rows << cells.join(u'|');
        }
        return rows;
    }
    bool Connected() const {
        return Session().Running() && !Session().Starting() && Session().State().Connected();
    }
    void ClickTelemetry() const { Widget<QCheckBox>("cbTelemetry")->click(); }

    std::unique_ptr<TfrmThermostat> window;
    qsizetype lines = 0;

private:
    DriverChoice driver_;
    AppLinkEnvironment environment_;
    std::unique_ptr<TDM> dm_;
};

// Where a run waits: on the recording, for enough to have happened; on the replay, for what the
// recording had at that step.
struct Waits {
    std::function<qsizetype(qsizetype enough, int step)> points;
    std::function<bool(const WindowRun&)> readyToPull;
    qsizetype rowsAtTheEnd = 0;
};

} // namespace

class tst_ReplayRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void replayedLogGivesTheSameJournalAndCurve();
    void changedCommandIsReportedByTheReplay();

private:
    void RunSteps(WindowRun& run, SimServer& sim, const Waits& waits, Outcome* outcome);

    QTemporaryDir dir_;
    QString recording_;
};

void tst_ReplayRoundTrip::initTestCase() {
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("settings"));
    AppStartup().EventLogFileName = dir_.filePath(QStringLiteral("Log/EventLog.log"));
    AppStartup().UseLogEvents = false;
}

void tst_ReplayRoundTrip::RunSteps(WindowRun& run, SimServer& sim, const Waits& waits,
                                   Outcome* outcome) {
    const auto curveReaches = [&](qsizetype points) {
        return run.WaitFor([&] { return run.Curve().size() >= points; });
    };
    Child<QToolButton>(run.window.get(), "AdvShapeButton1")->click();
    QVERIFY(run.WaitFor([&] { return run.Connected(); }));

    TypeSetPoint(run.Widget<QWidget>("edSetPoint"), 30.0);
    run.Widget<QToolButton>("btSetPointSave")->click();
    QVERIFY(run.WaitFor([&] { return run.Session().State().values.setPoint == 30.0; }));

    run.Widget<QDoubleSpinBox>("spinTelemetryPeriod")->setValue(1.0);
    run.ClickTelemetry();
    QVERIFY(curveReaches(waits.points(3, 0)));
    outcome->pointsAt << run.Curve().size();

    auto* editor = run.Widget<ProgramEditor>("ProgramEditor");
    editor->btReadProgramClick();
    QVERIFY(run.WaitFor([&] { return !editor->TransferRunning(); }));
    QVERIFY(curveReaches(waits.points(outcome->pointsAt[0] + 2, 1)));
    outcome->pointsAt << run.Curve().size();

    // Telemetry off and the device quiet, so that nothing is on its way when the cable goes.
    run.ClickTelemetry();
    QVERIFY(run.WaitFor([&] { return !run.Session().State().telemetryOn; }));
    QVERIFY(run.WaitFor([&] { return waits.readyToPull(run); }));
    outcome->linesBeforePull = run.lines;
    sim.Control("pull 1");
    QVERIFY(run.WaitFor([&] { return !run.Session().State().Connected(); }));
    QVERIFY(run.WaitFor([&] { return run.Connected(); })); // reopened and re-synced

    run.ClickTelemetry();
    QVERIFY(curveReaches(waits.points(outcome->pointsAt[1] + 2, 2)));
    QVERIFY(run.WaitFor([&] { return run.Journal().size() >= waits.rowsAtTheEnd; }));
    Child<QToolButton>(run.window.get(), "AdvShapeButton1")->click();
    QVERIFY(run.WaitFor([&] { return !run.Session().Running(); }));
    outcome->journal = run.Journal();
    outcome->curve = run.Curve();
}

void tst_ReplayRoundTrip::replayedLogGivesTheSameJournalAndCurve() {
    const QString link = dir_.filePath(QStringLiteral("thermostat"));
    recording_ = dir_.filePath(QStringLiteral("recorded.log"));
    Outcome recorded;
    {
        SimServer sim({}, link, dir_.filePath(QStringLiteral("sim.err")));
        QVERIFY(sim.Started());
        WindowRun run(dir_.path(), link, recording_);
        qsizetype quietSince = -1;
        QElapsedTimer quiet;
        const Waits waits{[](qsizetype points, int) { return points; },
                          [&](const WindowRun& r) {
                              // Half a second without a line.
                              if (r.lines != quietSince) {
                                  quietSince = r.lines;
                                  quiet.start();
                              }
                              return quiet.elapsed() >= 500;
                          }};
        RunSteps(run, sim, waits, &recorded);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(!recorded.journal.isEmpty());
    QVERIFY(recorded.curve.size() >= 7);
    QVERIFY(ReadAll(recording_).contains(QStringLiteral("[Main line 413]")));

    const QString errors = dir_.filePath(QStringLiteral("replay.err"));
    Outcome replayed;
    {
        SimServer replay({QStringLiteral("--replay"), recording_}, link, errors);
        QVERIFY(replay.Started());
        WindowRun run(dir_.path(), link, dir_.filePath(QStringLiteral("replayed.log")));
        const Waits waits{[&](qsizetype, int step) {
                              return step < recorded.pointsAt.size() ? recorded.pointsAt[step]
                                                                     : recorded.curve.size();
                          },
                          [&](const WindowRun& r) { return r.lines >= recorded.linesBeforePull; },
                          recorded.journal.size()};
        RunSteps(run, replay, waits, &replayed);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(replayed.curve, recorded.curve);
    QCOMPARE(replayed.journal, recorded.journal);
    const QString reports = ReadAll(errors);
    QVERIFY2(!reports.contains(QStringLiteral("differs")), qPrintable(reports));
}

void tst_ReplayRoundTrip::changedCommandIsReportedByTheReplay() {
    QVERIFY2(QFile::exists(recording_), "needs the recording of the round trip");
    const QString link = dir_.filePath(QStringLiteral("changed"));
    const QString errors = dir_.filePath(QStringLiteral("changed.err"));
    SimServer replay({QStringLiteral("--replay"), recording_}, link, errors);
    QVERIFY(replay.Started());
    WindowRun run(dir_.path(), link, dir_.filePath(QStringLiteral("changed.log")));
    Child<QToolButton>(run.window.get(), "AdvShapeButton1")->click();
    QVERIFY(run.WaitFor([&] { return run.Connected(); }));
    TypeSetPoint(run.Widget<QWidget>("edSetPoint"), 31.0);
    run.Widget<QToolButton>("btSetPointSave")->click();
    // Answered as the log did: the device reports the recorded set point.
    QVERIFY(run.WaitFor([&] { return run.Session().State().values.setPoint == 30.0; }));
    QVERIFY(run.WaitFor([&] {
        return ReadAll(errors).contains(
            QStringLiteral("differs from the log: received \"08 31.0\", the log has \"08 30.0\""));
    }));
    Child<QToolButton>(run.window.get(), "AdvShapeButton1")->click();
    QVERIFY(run.WaitFor([&] { return !run.Session().Running(); }));
}

QTEST_MAIN(tst_ReplayRoundTrip)
#include "tst_ReplayRoundTrip.moc"
