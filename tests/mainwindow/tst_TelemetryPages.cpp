// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor and terminal pages in the real window offscreen, with the data module's link on a
// scripted driver: points, axes, the telemetry switch, the CSV export and the terminal.

#include "AlertWatcher.h"
#include "ChartTrace.h"
#include "FakeDriver.h"
#include "FakeEnvironment.h"
#include "Notifier.h"
#include "Ribbon.h"
#include "RunReporter.h"
#include "StartupValues.h"
#include "TDM.h"
#include "TelemetryJournal.h"
#include "TelemetryMonitor.h"
#include "TerminalPage.h"
#include "TfrmThermostat.h"
#include "ThermostatSession.h"
#include "WindowParts.h"

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

#include <memory>

using namespace qm;
using test::Child;

namespace {

// Waits return as soon as their condition holds, so a passing test does not spend this time.
constexpr int kGenerousMs = 5000; // matters only when a test fails

// Returned by reference because initTestCase assigns it. Until then it is empty, so a Fixture made
// with the default argument relies on initTestCase having run.
QString& DataPath() {
    static QString path;
    return path;
}

// The window and its data module, a session running on a scripted driver that answers the
// identity query only.
struct Fixture {
    // Builds the program in the order its parts need: the driver's reply and the timing come
    // before Start, and so does the spy, which would otherwise miss early lines. The constructor
    // then runs the event loop until the session is up. It cannot fail a test itself, so it leaves
    // the outcome in ok for the test to check.
    explicit Fixture(const QString& dataPath = DataPath()) {
        // This identity returns in the tests below as the start of the proposed export, journal
        // and report file names.
        driver.SetReply("03", "03 <03 QM7350 FW 2.14 SN 004711;\r\n");
        window =
            std::make_unique<TfrmThermostat>(WindowSettings{dataPath, QString(), false, QLocale()});
        // The data module is given the window, driver and environment by reference, so all three
        // have to exist before it.
        dm = std::make_unique<TDM>(*window, driver, environment);
        dm->SetAppDataPath(dataPath);
        dm->ReadFromAppStorage(); // the telemetry journal in the data folder
        session().Link().SetTiming(LinkTiming{200, 200, 2});
        ThermostatSession::Timing timing;
        // Short waits matter here: requests without a scripted reply run into them, and longer
        // ones would slow down each test.
        timing.replyWaitMs = 30; // the scripted device answers no request
        timing.transfer.lineMs = 30;
        timing.transfer.telemetryOffMs = 30;
        session().SetTiming(timing);
        window->SetDataModule(*dm);
        lines = std::make_unique<QSignalSpy>(&session(), &ThermostatSession::lineReceived);
        session().Start();
        // Both conditions are needed: a session can be running while its start is still going on.
        ok = QTest::qWaitFor([this] { return session().Running() && !session().Starting(); },
                             kGenerousMs);
    }
    // The spy goes first, as it watches the session reached through the data module. The window
    // goes before the data module it was handed; left to the order of the members, the data module
    // would go first.
    ~Fixture() {
        lines.reset();
        window.reset();
        dm.reset();
    }

    ThermostatSession& session() const { return *dm->Session(); }
    NXLInterface& link() const { return session().Link(); }
    Ribbon& ribbon() const { return *Child<Ribbon>(window.get(), "ToolBarPager"); }
    TelemetryMonitor& telemetry() const {
        return *Child<TelemetryMonitor>(window.get(), "TelemetryMonitor");
    }
    TerminalPage& terminal() const { return *Child<TerminalPage>(window.get(), "TerminalPage"); }
    template <class T> T* widget(const char* name) const { return Child<T>(window.get(), name); }
    QCustomPlot* chart(const char* name) const { return widget<QCustomPlot>(name); }
    // Graph 0 is the live curve. Points of an opened run are in RecordedGraph and are not counted
    // here.
    int points(const char* chartName) const { return chart(chartName)->graph(0)->dataCount(); }
    void activate(const char* page) const {
        ribbon().SetActivePage(ribbon().IndexOf(widget<QWidget>(page)));
    }
    // Showing the window is not enough for tests that click the telemetry box: the action puts the
    // controls in their in-session state first.
    void ShowInSession() const {
        window->show();
        dm->actEnableControls()->trigger();
    }
    // The window in session with the terminal page shown (F9 shows its tab).
    void ShowTerminalInSession() const {
        ShowInSession();
        window->ApplicationEvents1ShortCut();
        activate("Terminal");
    }

    // The device sends `bytes` holding `count` lines; the session hands them on.
    bool Receive(std::string_view bytes, int count) {
        // The target is set before the bytes are fed, so lines received earlier cannot satisfy the
        // wait. More lines than asked for are accepted.
        const qsizetype target = lines->count() + count;
        driver.Feed(bytes);
        return QTest::qWaitFor([&] { return lines->count() >= target; }, kGenerousMs);
    }
    // Feeds one telemetry line, with ambient and heat sink fixed: Telemetry(1000, 25.3) sends "{
    // 1000 22.5 31.0 25.3 }". The stream flag is set first, so a test that has cleared it gets it
    // back with the next call. Returns once the session has handed the line on, which may be
    // before slower receivers such as the journal are done with it.
    bool Telemetry(int time, double tMain) {
        link().telemetryStream = true;
        const std::string line = "{ " + std::to_string(time) + " 22.5 31.0 " +
                                 QByteArray::number(tMain).toStdString() + " }";
        return Receive(line, 1);
    }
    // Waits, with the event loop running (the session's queue needs it), until the driver has
    // written `text` `count` times.
    bool WaitForWritten(const std::string& text, int count = 1) const {
        // Counts from the start of the fixture, not from the call. To wait for a repeated command
        // a test has to ask for the total, as with the second "02 1 10".
        return QTest::qWaitFor([&] { return WrittenCount(text) >= count; }, kGenerousMs);
    }
    // Searches the whole stream the driver has been sent. Callers end a command with its CR to
    // match it to its end: "14\r" is not found in "14 -90 90\r", whereas "02 " finds every switch
    // command whatever its arguments.
    int WrittenCount(const std::string& command) const {
        const std::string written = driver.Written();
        int count = 0;
        for (auto at = written.find(command); at != std::string::npos;
             at = written.find(command, at + 1))
            ++count;
        return count;
    }

    // Declared before the data module, which refers to both, so they are also destroyed after it.
    test::FakeDriver driver;
    test::FakeEnvironment environment;
    std::unique_ptr<TfrmThermostat> window;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<QSignalSpy> lines;
    bool ok = false;
};

// Records the text of each desktop notification in the test's own list and drops the other
// arguments, so that a test can count messages and look into them.
class ListNotifier : public Notifier {
public:
    explicit ListNotifier(QStringList& texts) : texts_(texts) {}
    void Notify(const QString&, const QString& text, bool) override { texts_ << text; }

private:
    QStringList& texts_;
};

// Splitting leaves an empty string after the final CR LF, and that one is removed. Blank lines
// inside the text still count, and an empty text gives no lines at all.
QStringList Lines(const QByteArray& text) {
    QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A missing file reads as empty and so has no lines, which lets tests poll for a journal before it
// has been created.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test builds a window and session of its own, but the data folder and the settings are
// shared by all. Tests that count commands in the history clear the settings first, and tests that
// look for a journal compare the folder with an earlier listing.
class TelemetryPagesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pointsGoToMonitorAlwaysAndTerminalWhenShown();
    void firstPointSetsBothAxes();
    void monitorStopsFollowingWhenZoomedUntilAskedAgain();
    void toolBarCopiesAndReadsOutUnderTheMouse();
    void telemetryClickSendsAndMovesToMonitor_data();
    void telemetryClickSendsAndMovesToMonitor();
    void switchingOffKeepsRowsAndOnEmptiesThem();
    void exportWritesTheTableOfTheLayout_data();
    void exportWritesTheTableOfTheLayout();
    void savingTwiceWritesTwoFilesAndKeepsTheRows();
    void unwritableTargetShowsTheReasonAndLeavesNoFile();
    void emptyTablesSaveNothing();
    void enterSendsOnceAndKeepsTheText();
    void enterTypedAsAPersonTypesSendsExactlyTheText();
    void controlByteIsRefusedWithItsReason();
    void textAreaFollowsLinesThatCameBeforeThePageWasOpened();
    void emptyTimeOfDayChartNamesNoTime();
    void historyIsMostRecentFirstAndTenLong();
    void overlongCommandIsRefusedVisibly();
    void clearMenuEmptiesTextAndTerminalChart();
    void textAreaKeepsTheNewestLines();
    void textAreaFollowsNewLinesUnlessScrolledUp();
    void emptyCommandBoxSendsNothing();
    void longCommandMessageDoesNotWidenTheWindow();
    void journalHoldsEveryLineAndStartsAFileAtEachSwitchOn();
    void journalSwitchedOffInTheMenuWritesNothing();
    void unwritableJournalFolderIsToldOnceAndTelemetryGoesOn();
    void openedRunReplacesTheLiveCurveUntilLiveIsChosen();
    void fileThatIsNoRunNamesItsLine();
    void runWithDamagedLinesIsShownAndTheSkipIsSaid();
    void timeOfDayRedrawsTheLiveCurve();
    void timeOfDayShowsARecordedRunAcrossMidnightWithItsGap();
    void reportButtonWritesThePdfOfTheLiveAndOfTheOpenedRun();

private:
    QTemporaryDir dir_;
};

void TelemetryPagesTest::initTestCase() {
    QVERIFY(dir_.isValid());
    // Done before the first Fixture: QSettings objects made later use this folder, so clearing the
    // history in a test does not touch the settings of the user who runs it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("settings"));
    AppStartup().UseLogEvents = false;
    DataPath() = dir_.filePath(QStringLiteral("data"));
}

void TelemetryPagesTest::pointsGoToMonitorAlwaysAndTerminalWhenShown() {
    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.Telemetry(1000, 25.3));
    QCOMPARE(f.points("Chart2"), 1);
    QCOMPARE(f.points("Chart1"), 0);
    f.window->ApplicationEvents1ShortCut(); // F9 shows the terminal page's tab
    QVERIFY(f.Telemetry(1001, 25.4));
    QCOMPARE(f.points("Chart2"), 2);
    // The point received before the tab was shown is not added afterwards: the terminal chart
    // starts at 1001, while the monitor has both.
    QCOMPARE(f.points("Chart1"), 1);
    QCOMPARE(f.telemetry().Tables().RowCount(), 2u);
    // Every line is shown in the terminal, telemetry or not.
    QVERIFY(f.Receive("$ 1 0 +40.0 +21.0 +25.5 +39.8 0041;", 1));
    QCOMPARE(f.points("Chart2"), 2);
    // Polled because the text area may be filled later than the signal the fixture waits for. The
    // closing semicolon of the status line is its terminator and is not shown.
    QTRY_COMPARE(f.widget<QPlainTextEdit>("Memo1")->toPlainText(),
                 QStringLiteral("{ 1000 22.5 31.0 25.3 }\n{ 1001 22.5 31.0 25.4 }\n"
                                "$ 1 0 +40.0 +21.0 +25.5 +39.8 0041"));
}

void TelemetryPagesTest::firstPointSetsBothAxes() {
    Fixture f;
    QVERIFY(f.ok);
    // The range shown before any value, 0 to 50.
    QCOMPARE(f.chart("Chart2")->yAxis->range().upper, 50.0);
    QVERIFY(f.Telemetry(1000, 25.3));
    // Brings the axes up to date at once instead of waiting for the chart's own redraw.
    f.telemetry().Charts().ReplotNow();
    const QCPRange bottom = f.chart("Chart2")->xAxis->range();
    const QCPRange left = f.chart("Chart2")->yAxis->range();
    QCOMPARE(bottom.lower, 1000.0);
    // 100 seconds of room after the newest point, here also the first. The temperature below has 2
    // degrees on each side of 25.3.
    QCOMPARE(bottom.upper, 1100.0);
    QCOMPARE(left.lower, 23.3);
    QCOMPARE(left.upper, 27.3);
    QVERIFY(f.Telemetry(1010, 30.0));
    QVERIFY(f.Telemetry(1020, 20.0));
    f.telemetry().Charts().ReplotNow();
    // Newest time 1020 plus 100. The values now span 20 to 30, which with the margin gives 18 to
    // 32.
    QCOMPARE(f.chart("Chart2")->xAxis->range().upper, 1120.0);
    QCOMPARE(f.chart("Chart2")->yAxis->range().lower, 18.0);
    QCOMPARE(f.chart("Chart2")->yAxis->range().upper, 32.0);
    QCOMPARE(f.chart("Chart2")->xAxis->label(), QStringLiteral("время устройства, с"));
    QCOMPARE(f.chart("Chart2")->yAxis->label(), QStringLiteral("°C"));
}

void TelemetryPagesTest::monitorStopsFollowingWhenZoomedUntilAskedAgain() {
    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.Telemetry(1000, 25.0));
    TelemetryCharts& charts = f.telemetry().Charts();
    charts.ReplotNow();
    // Halves the range from outside the chart's own code, which has to be taken as the operator's
    // choice and end the following.
    f.chart("Chart2")->xAxis->scaleRange(0.5); // what the wheel does
    QVERIFY(!charts.FollowingNewest());
    QVERIFY(f.Telemetry(2000, 25.0));
    charts.ReplotNow();
    // Following would have moved the end to 2000 + 100. Staying below that shows that the new
    // point left the zoomed view alone.
    QVERIFY(f.chart("Chart2")->xAxis->range().upper < 2100.0);
    charts.TeeCommander1Follow->trigger();
    QVERIFY(charts.FollowingNewest());
    QCOMPARE(f.chart("Chart2")->xAxis->range().upper, 2100.0);
}

void TelemetryPagesTest::toolBarCopiesAndReadsOutUnderTheMouse() {
    Fixture f;
    QVERIFY(f.ok);
    f.ShowInSession();
    // The page has to be on screen and laid out, or the pixel positions computed below would not
    // match the chart's.
    f.activate("Monitor");
    QVERIFY(f.Telemetry(1000, 25.0));
    TelemetryCharts& charts = f.telemetry().Charts();
    charts.ReplotNow();
    QCustomPlot* chart = f.chart("Chart2");
    // The centre of the axes: time runs from 1000 to 1100 and temperature from 23 to 27 after a
    // single point of 25.
    const QPoint middle(chart->xAxis->coordToPixel(1050), chart->yAxis->coordToPixel(25.0));
    QTest::mouseMove(chart, middle);
    // The expected text is built with the system locale, as the label is meant for people. The CSV
    // texts, in contrast, always have a point.
    QCOMPARE(charts.TeeCommander1Label->text(), QStringLiteral("время %1   T %2 °C")
                                                    .arg(QLocale::system().toString(1050.0, 'f', 0),
                                                         QLocale::system().toString(25.0, 'f', 1)));
    // Emptied first, so that an image left by something else cannot pass for the copy.
    QGuiApplication::clipboard()->clear();
    charts.TeeCommander1Copy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), chart->size());
}

void TelemetryPagesTest::telemetryClickSendsAndMovesToMonitor_data() {
    QTest::addColumn<QString>("startPage");
    QTest::addColumn<bool>("terminalShown");
    QTest::addColumn<QString>("endPage");
    QTest::newRow("program page") << "Program" << false << "Monitor";
    QTest::newRow("journal page") << "LogTab" << false << "Monitor";
    QTest::newRow("monitor page") << "Monitor" << false << "Monitor";
    // The one case where the page stays: the terminal is being looked at and draws the curve
    // itself. In the next row its tab is shown but not active, and the click goes to the monitor.
    QTest::newRow("terminal page active") << "Terminal" << true << "Terminal";
    QTest::newRow("terminal shown, journal active") << "LogTab" << true << "Monitor";
}

void TelemetryPagesTest::telemetryClickSendsAndMovesToMonitor() {
    QFETCH(QString, startPage);
    QFETCH(bool, terminalShown);
    QFETCH(QString, endPage);
    Fixture f;
    QVERIFY(f.ok);
    f.ShowInSession();
    if (terminalShown)
        f.window->ApplicationEvents1ShortCut();
    f.activate(qPrintable(startPage));
    // Leaves a row from an earlier run, without which the check for empty tables after the click
    // would prove nothing.
    QVERIFY(f.Telemetry(1000, 25.0));
    // Telemetry() has switched the flag on. It is cleared so that the check at the end shows the
    // click setting it.
    f.link().telemetryStream = false;
    QCOMPARE(f.telemetry().Tables().RowCount(), 1u);
    f.widget<QDoubleSpinBox>("spinTelemetryPeriod")->setValue(2.5);

    f.widget<QCheckBox>("cbTelemetry")->click(); // the operator's click
    QCOMPARE(f.ribbon().ActivePage()->objectName(), endPage);
    // Checked before any new line has come: the click itself empties the tables, not the first row
    // of the new run.
    QVERIFY(f.telemetry().Tables().Empty()); // a new run
    // 2.5 seconds are sent as 25 tenths.
    QVERIFY(f.WaitForWritten("02 1 25\r"));
    QVERIFY(f.link().telemetryStream);
}

// The operator's clicks switch the stream; the device's own report of its telemetry state sets
// the box without a click's effects: nothing is sent for it and no page changes.
void TelemetryPagesTest::switchingOffKeepsRowsAndOnEmptiesThem() {
    Fixture f;
    QVERIFY(f.ok);
    auto* box = f.widget<QCheckBox>("cbTelemetry");
    f.widget<QDoubleSpinBox>("spinTelemetryPeriod")->setValue(1.0);
    f.ShowInSession();
    QTest::mouseClick(box, Qt::LeftButton); // the operator's click
    QVERIFY(box->isChecked());
    QVERIFY(f.WaitForWritten("02 1 10\r"));
    QVERIFY(f.Telemetry(1000, 25.0));
    QVERIFY(f.Telemetry(1001, 25.1));

    QTest::mouseClick(box, Qt::LeftButton);
    // Switching off sends the period as well, here 1.0 second as 10.
    QVERIFY(f.WaitForWritten("02 0 10\r"));
    QVERIFY(!f.link().telemetryStream);
    // The rows outlive the run so that it can still be exported. The next click, which switches
    // on, is what discards them.
    QCOMPARE(f.telemetry().Tables().RowCount(), 2u);
    QCOMPARE(f.points("Chart2"), 2);

    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(f.telemetry().Tables().Empty());
    QCOMPARE(f.points("Chart2"), 2); // the monitor chart keeps the run

    // Switched off at the device (its reply to a terminal's "02 0"): the box follows, silently.
    QVERIFY(f.WaitForWritten("02 1 10\r", 2));
    // A page other than the monitor, so that an unwanted change of page would show.
    f.activate("LogTab");
    // Counted before the device's report, to be compared after it.
    const int switches = f.WrittenCount("02 ");
    f.link().telemetryStream = false;
    QVERIFY(f.Receive("<02 00 010;", 1));
    QVERIFY(!box->isChecked());
    // Nothing signals that no command was sent, so the event loop gets time in which a wrong one
    // would go out.
    QTest::qWait(50);
    QCOMPARE(f.WrittenCount("02 "), switches);
    QCOMPARE(f.ribbon().ActivePage()->objectName(), QStringLiteral("LogTab"));
}

// The expected rows leave out the time of day, which depends on the clock.
void TelemetryPagesTest::exportWritesTheTableOfTheLayout_data() {
    QTest::addColumn<bool>("masterMode");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("row");
    QTest::newRow("simple") << false << "TIME;DEVICE_TIME;TEMPERATURE"
                            << "1000;24";
    QTest::newRow("extended") << true
                              << "TIME;DEVICE_TIME;T_AMBIENT;T_MAIN;T_HEATSINK;R_AMBIENT;R_MAIN;"
                                 "R_HEATSINK"
                              << "1000;22.5;24;31;0;0;0";
}

void TelemetryPagesTest::exportWritesTheTableOfTheLayout() {
    QFETCH(bool, masterMode);
    QFETCH(QString, header);
    QFETCH(QString, row);
    Fixture f;
    QVERIFY(f.ok);
    // The rows come before the report that decides the layout, so the tables have to keep what
    // both layouts need and choose when the file is written.
    QVERIFY(f.Telemetry(1000, 24.0));
    QVERIFY(f.Telemetry(1001, 24.5));
    QVERIFY(f.Telemetry(1002, -12.0));
    // The device's status report tells its layout (bit 0x80: master mode, the extended one).
    f.link().telemetryStream = false;
    // 0xC0 contains the bit 0x80 and 0x40 does not; the two reports are otherwise the same.
    QVERIFY(f.Receive(masterMode ? "$ 0 0 +25.0 +24.0 +31.0 +22.5 00C0;"
                                 : "$ 0 0 +25.0 +24.0 +31.0 +22.5 0040;",
                      1));
    QTRY_COMPARE(f.session().State().values.masterMode, masterMode);

    QString proposed;
    // The folder does not exist at first and has to be made by the save. The second data row uses
    // the same path and finds the file of the first, which has to be replaced and not added to.
    const QString target = dir_.filePath(QStringLiteral("export/new folder/run.csv"));
    // Takes the place of the save dialog: it notes the name offered and answers with another, as
    // an operator who chooses a different place would.
    f.telemetry().FileSave = [&](const QString& offered) {
        proposed = offered;
        return target;
    };
    f.telemetry().TeeCommander1SaveClick();
    QCOMPARE(QFileInfo(proposed).absolutePath(), DataPath());
    QVERIFY(QFileInfo(proposed).fileName().startsWith(QStringLiteral("QM7350 FW 2.14 SN 004711 ")));
    QVERIFY(proposed.endsWith(QStringLiteral(".csv")));

    const QStringList lines = Lines(ReadFile(target));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], header);
    QVERIFY(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d;")).match(lines[1]).hasMatch());
    // Skips the nine characters of "hh:mm:ss;", whose form has been checked just above.
    QCOMPARE(lines[1].mid(9), row);
    QVERIFY(lines[2].contains(QStringLiteral(";1001;")));
    QVERIFY(lines[2].contains(QStringLiteral(";24.5")));
}

void TelemetryPagesTest::savingTwiceWritesTwoFilesAndKeepsTheRows() {
    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.Telemetry(1000, 24.0));
    QVERIFY(f.Telemetry(1001, 24.5));
    // One target for each save, handed out in order.
    QStringList targets = {dir_.filePath(QStringLiteral("twice/a.csv")),
                           dir_.filePath(QStringLiteral("twice/b.csv"))};
    f.telemetry().FileSave = [&](const QString&) { return targets.takeFirst(); };
    f.telemetry().Charts().TeeCommander1Save->trigger();
    f.telemetry().Charts().TeeCommander1Save->trigger();
    const QByteArray first = ReadFile(dir_.filePath(QStringLiteral("twice/a.csv")));
    // The header and two rows, so the first save did not empty the tables.
    QCOMPARE(Lines(first).size(), 3);
    // 30 bytes are exactly the simple layout's header with its CR LF. Together with the count of
    // rows this shows that the second save wrote a file of its own.
    QCOMPARE(ReadFile(dir_.filePath(QStringLiteral("twice/b.csv"))).mid(0, 30), first.mid(0, 30));
    QCOMPARE(f.telemetry().Tables().RowCount(), 2u);
}

void TelemetryPagesTest::unwritableTargetShowsTheReasonAndLeavesNoFile() {
    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.Telemetry(1000, 24.0));
    // A file where a folder should be: no folder can be made there, not even by root.
    const QString blocker = dir_.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString target = blocker + QStringLiteral("/run.csv");
    QString message;
    f.telemetry().FileSave = [&](const QString&) { return target; };
    f.telemetry().ErrorBox = [&](const QString& text) { message = text; };
    f.telemetry().TeeCommander1SaveClick();
    // The message names the file that was asked for, so the operator knows which save failed.
    QVERIFY2(message.contains(target), qPrintable(message));
    QVERIFY(!QFile::exists(target));
    // A failed save keeps the rows, and the operator can try again elsewhere.
    QCOMPARE(f.telemetry().Tables().RowCount(), 1u);

    // An existing file that cannot be replaced keeps its content and leaves no temporary file.
    const QString folder = dir_.filePath(QStringLiteral("kept"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/run.csv"))); // a folder in the way
    // Cleared so that the earlier failure's text cannot satisfy the check below.
    message.clear();
    f.telemetry().FileSave = [&](const QString&) { return folder + QStringLiteral("/run.csv"); };
    f.telemetry().TeeCommander1SaveClick();
    QVERIFY(!message.isEmpty());
    // The folder in the way is the one entry left, so no temporary file was left beside it.
    QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("run.csv")});
}

void TelemetryPagesTest::emptyTablesSaveNothing() {
    Fixture f;
    bool asked = false;
    f.telemetry().FileSave = [&](const QString&) {
        asked = true;
        return QString();
    };
    // With no rows there is nothing to write, and the operator is not asked for a name at all.
    f.telemetry().TeeCommander1SaveClick();
    QVERIFY(!asked);
}

void TelemetryPagesTest::enterSendsOnceAndKeepsTheText() {
    // Sent commands are kept in the settings. They are cleared before the window is built, so the
    // box starts empty and the counts below are this test's own.
    QSettings(QStringLiteral("NXL"), QStringLiteral("QM7350")).clear();
    Fixture f;
    QVERIFY(f.ok);
    auto* box = f.widget<QComboBox>("edSendCommand");
    QCOMPARE(box->width(), 402);
    box->setEditText(QStringLiteral("06 1"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QVERIFY(f.WaitForWritten("06 1\r"));
    // The text stays in the box after sending, so the same command can be repeated or changed.
    QCOMPARE(box->currentText(), QStringLiteral("06 1"));
    QCOMPARE(box->count(), 1);
    QCOMPARE(box->itemText(0), QStringLiteral("06 1"));
    // Sent once: a later command finds one "06 1" before it on the line.
    box->setEditText(QStringLiteral("07"));
    f.widget<QToolButton>("btSendCommand")->click();
    QVERIFY(f.WaitForWritten("07\r"));
    QCOMPARE(f.WrittenCount("06 1\r"), 1);
}

// Keys go where a person's keys go: to the focused combo box, not to its line edit. Enter sends
// what was typed, also where the history holds a longer command starting with it, and each
// sent command stands among the received lines.
void TelemetryPagesTest::enterTypedAsAPersonTypesSendsExactlyTheText() {
    QSettings(QStringLiteral("NXL"), QStringLiteral("QM7350")).clear();
    Fixture f;
    QVERIFY(f.ok);
    f.ShowTerminalInSession();
    // Key events below go to the focused widget, which exists only while the window is active.
    // Offscreen this does not happen by itself in time, so it is asked for and waited for.
    QApplication::setActiveWindow(f.window.get());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    auto* box = f.widget<QComboBox>("edSendCommand");
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    const auto type = [&](const QString& text) {
        // The focus is asked for again each time instead of being assumed, as a person's keys
        // would follow it.
        QWidget* focused = QApplication::focusWidget();
        // Selects the command left from before, so that the new text replaces it instead of being
        // added to it.
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused, text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    type(QStringLiteral("14 -90 90"));
    QVERIFY(f.WaitForWritten("14 -90 90\r"));
    // A prefix of the command just sent. A box that completes from its history would turn it into
    // "14 -90 90" and send that a second time.
    type(QStringLiteral("14"));
    QVERIFY(f.WaitForWritten("14\r"));
    QCOMPARE(f.WrittenCount("14 -90 90\r"), 1); // not completed into the history's entry
    QCOMPARE(box->currentText(), QStringLiteral("14"));
    type(QStringLiteral("02"));
    QVERIFY(f.WaitForWritten("02\r"));
    QCOMPARE(box->itemText(0), QStringLiteral("02"));
    auto* memo = f.widget<QPlainTextEdit>("Memo1");
    // Polled, as the text area is filled a moment later. Once the second command's echo is there,
    // the first one's has to be there too.
    QTRY_VERIFY(memo->toPlainText().contains(TerminalPage::EchoLine(QStringLiteral("14"))));
    QVERIFY(memo->toPlainText().contains(TerminalPage::EchoLine(QStringLiteral("14 -90 90"))));
}

// "06 0\r06 1" would make the device run two commands: refused, with the reason, nothing sent.
void TelemetryPagesTest::controlByteIsRefusedWithItsReason() {
    QSettings(QStringLiteral("NXL"), QStringLiteral("QM7350")).clear();
    Fixture f;
    QVERIFY(f.ok);
    f.ShowTerminalInSession();
    auto* box = f.widget<QComboBox>("edSendCommand");
    // The start has already written to the driver, so the stream is compared with this copy and
    // not with an empty text.
    const std::string before = f.driver.Written();
    box->setEditText(QStringLiteral("06 0\r06 1"));
    f.widget<QToolButton>("btSendCommand")->click();
    const QString said = f.widget<QLabel>("lbCommandMessage")->text();
    QVERIFY2(said.contains(OutcomeTexts::Reason(OutcomeReason::ControlCharacter)),
             qPrintable(said));
    // Gives a command that was queued after all the time to reach the driver.
    QTest::qWait(20);
    QCOMPARE(f.driver.Written(), before);
    // A refused command does not enter the history, from which it could be picked again.
    QCOMPARE(box->count(), 0);
}

// Lines that came while the terminal was never shown: opened, it is at their end, and it keeps
// following the lines that come on.
void TelemetryPagesTest::textAreaFollowsLinesThatCameBeforeThePageWasOpened() {
    Fixture f;
    QVERIFY(f.ok);
    f.ShowInSession();
    TerminalPage& terminal = f.terminal();
    auto* memo = f.widget<QPlainTextEdit>("Memo1");
    for (int i = 0; i < 300; ++i)
        terminal.AppendLine(QString::number(i));
    // Waits for the last line, so that all 300 are in the document before the page is first
    // opened.
    QTRY_COMPARE(memo->document()->lastBlock().text(), QStringLiteral("299"));
    f.window->ApplicationEvents1ShortCut();
    f.activate("Terminal");
    QScrollBar* bar = memo->verticalScrollBar();
    // Checked first, because at a maximum of 0 the bar would be at its end whether or not the page
    // follows.
    QTRY_VERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());
    // The second batch tells a view that follows from one that was merely placed at the end once
    // on opening.
    for (int i = 300; i < 400; ++i)
        terminal.AppendLine(QString::number(i));
    QTRY_COMPARE(memo->document()->lastBlock().text(), QStringLiteral("399"));
    QTRY_COMPARE(bar->value(), bar->maximum());
}

// A time-of-day axis without a point would count from midnight: it shows no time at all.
void TelemetryPagesTest::emptyTimeOfDayChartNamesNoTime() {
    Fixture f;
    QVERIFY(f.ok);
    f.ShowInSession();
    f.activate("Monitor");
    f.dm->actChartTimeOfDay()->setChecked(true);
    QCustomPlot* chart = f.chart("Chart2");
    f.telemetry().Charts().ReplotNow();
    // Hiding the labels, not the axis, is what avoids naming a wrong time.
    QVERIFY(!chart->xAxis->tickLabels());
    QVERIFY(f.Telemetry(1000, 25.0));
    f.telemetry().Charts().ReplotNow();
    QVERIFY(chart->xAxis->tickLabels());
    // Put back because timeOfDayRedrawsTheLiveCurve expects the switch to be off when it starts.
    f.dm->actChartTimeOfDay()->setChecked(false);
}

void TelemetryPagesTest::historyIsMostRecentFirstAndTenLong() {
    QSettings(QStringLiteral("NXL"), QStringLiteral("QM7350")).clear();
    Fixture f;
    QVERIFY(f.ok);
    auto* box = f.widget<QComboBox>("edSendCommand");
    const auto send = [&](const QString& text) {
        box->setEditText(text);
        f.widget<QToolButton>("btSendCommand")->click();
    };
    // Eleven commands, "00" to "010", one more than the history holds.
    for (int i = 0; i < 11; ++i)
        send(QStringLiteral("0%1").arg(i));
    QCOMPARE(box->count(), 10);
    QCOMPARE(box->itemText(0), QStringLiteral("010"));
    QCOMPARE(box->itemText(9), QStringLiteral("01")); // "00" dropped
    // A command already in the list moves to the top instead of being added again: the count stays
    // at 10 and "010" drops to second place.
    send(QStringLiteral("05"));
    QCOMPARE(box->count(), 10);
    QCOMPARE(box->itemText(0), QStringLiteral("05"));
    QCOMPARE(box->itemText(1), QStringLiteral("010"));
    QCOMPARE(box->currentText(), QStringLiteral("05"));
}

void TelemetryPagesTest::overlongCommandIsRefusedVisibly() {
    QSettings(QStringLiteral("NXL"), QStringLiteral("QM7350")).clear();
    Fixture f;
    QVERIFY(f.ok);
    f.ShowTerminalInSession();
    auto* box = f.widget<QComboBox>("edSendCommand");
    auto* message = f.widget<QLabel>("lbCommandMessage");
    // 32 characters, one more than is accepted; the first 31 of them go out further down.
    const QString longCommand(32, u'7');
    box->setEditText(longCommand);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QVERIFY(!message->text().isEmpty());
    QCOMPARE(box->count(), 0);
    // The refused text stays in the box to be shortened, but does not enter the history.
    QCOMPARE(box->currentText(), longCommand);
    // 31 characters go out, and the message goes away.
    box->setEditText(longCommand.left(31));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QVERIFY(f.WaitForWritten(longCommand.left(31).toStdString() + "\r"));
    // The 31 characters sent cannot contain 32 sevens, so a match would mean that the long command
    // had gone out as well.
    QCOMPARE(f.WrittenCount(longCommand.toStdString()), 0);
    QVERIFY(message->text().isEmpty());
    QCOMPARE(box->count(), 1);
}

void TelemetryPagesTest::clearMenuEmptiesTextAndTerminalChart() {
    Fixture f;
    QVERIFY(f.ok);
    f.window->ApplicationEvents1ShortCut();
    QVERIFY(f.Telemetry(1000, 25.0));
    QCOMPARE(f.points("Chart1"), 1);
    QMenu* menu = f.widget<QToolButton>("btTerminalClear")->menu();
    QVERIFY(menu);
    auto* memo = f.widget<QPlainTextEdit>("Memo1");
    // Clearing acts on the terminal's chart alone; the monitor keeps its point.
    menu->findChild<QAction*>(QStringLiteral("miChartClear"))->trigger();
    QCOMPARE(f.points("Chart1"), 0);
    QCOMPARE(f.points("Chart2"), 1);
    // Waits until the line has arrived in the text area. Otherwise the check after the clearing
    // could pass on a text that had never been filled.
    QTRY_VERIFY(!memo->toPlainText().isEmpty());
    menu->findChild<QAction*>(QStringLiteral("miMemoClear"))->trigger();
    QVERIFY(memo->toPlainText().isEmpty());
}

void TelemetryPagesTest::textAreaKeepsTheNewestLines() {
    Fixture f;
    TerminalPage& terminal = f.terminal();
    const auto receive = [&](int first, int count) {
        for (int i = first; i < first + count; ++i)
            terminal.AppendLine(QString::number(i));
    };
    QTextDocument* text = f.widget<QPlainTextEdit>("Memo1")->document();
    // Fills the text area exactly to its limit and waits, so that the next batch starts from a
    // full one.
    receive(0, TerminalPage::kMemoLineLimit);
    QTRY_COMPARE(text->blockCount(), TerminalPage::kMemoLineLimit);
    receive(TerminalPage::kMemoLineLimit, TerminalPage::kMemoTrimStep + 1);
    QTRY_COMPARE(text->lastBlock().text(),
                 QString::number(TerminalPage::kMemoLineLimit + TerminalPage::kMemoTrimStep));
    QCOMPARE(text->blockCount(), TerminalPage::kMemoLineLimit);
    // The first line kept is number step + 1, so the oldest were dropped and none from the middle.
    QCOMPARE(text->firstBlock().text(), QString::number(TerminalPage::kMemoTrimStep + 1));
}

void TelemetryPagesTest::textAreaFollowsNewLinesUnlessScrolledUp() {
    Fixture f;
    QVERIFY(f.ok);
    f.ShowTerminalInSession();
    TerminalPage& terminal = f.terminal();
    QScrollBar* bar = f.widget<QPlainTextEdit>("Memo1")->verticalScrollBar();
    int next = 0;
    // Appends the next numbers and waits until the last of them is in the document, so the scroll
    // bar is looked at after the text has changed.
    const auto receive = [&](int count) {
        const int last = next + count - 1;
        for (; next <= last; ++next)
            terminal.AppendLine(QString::number(next));
        return QTest::qWaitFor([&] {
            QTextDocument* text = f.widget<QPlainTextEdit>("Memo1")->document();
            return text->lastBlock().text() == QString::number(last);
        });
    };
    QVERIFY(receive(200));
    QTRY_COMPARE(bar->value(), bar->maximum());
    // Rules out that the bar was at its end merely because everything fits on the page.
    QVERIFY(bar->maximum() > 0);
    // The operator reads older lines: they stay in view.
    bar->setValue(bar->maximum() / 2);
    // The position is read back from the bar and has to stay exactly the same while 50 lines are
    // added below.
    const int reading = bar->value();
    QVERIFY(receive(50));
    QCOMPARE(bar->value(), reading);
    // Back at the end, it follows again, also past the trimming of old lines.
    bar->setValue(bar->maximum());
    // More lines than the limit and the step together, so old lines are removed while the view
    // follows. Losing blocks at the top must not be taken for the operator scrolling up.
    QVERIFY(receive(TerminalPage::kMemoLineLimit + TerminalPage::kMemoTrimStep));
    QCOMPARE(bar->value(), bar->maximum());
    // Lines that come while another page is shown are at the end when the terminal is back.
    f.activate("Monitor");
    QVERIFY(receive(50));
    f.activate("Terminal");
    QTRY_COMPARE(bar->value(), bar->maximum());
}

void TelemetryPagesTest::emptyCommandBoxSendsNothing() {
    QSettings(QStringLiteral("NXL"), QStringLiteral("QM7350")).clear();
    Fixture f;
    QVERIFY(f.ok);
    auto* box = f.widget<QComboBox>("edSendCommand");
    const std::string before = f.driver.Written();
    // No text and blanks alone, each tried with the button and with Enter, since both ways have to
    // refuse.
    for (const QString& text : {QString(), QStringLiteral("   ")}) {
        box->setEditText(text);
        f.widget<QToolButton>("btSendCommand")->click();
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
    QTest::qWait(50);
    QCOMPARE(f.driver.Written(), before);
    QCOMPARE(box->count(), 0);
}

// The message naming a refused command takes the room there is; the whole of it is its tip.
void TelemetryPagesTest::longCommandMessageDoesNotWidenTheWindow() {
    QSettings(QStringLiteral("NXL"), QStringLiteral("QM7350")).clear();
    Fixture f;
    QVERIFY(f.ok);
    f.ShowTerminalInSession();
    // Lets the layout settle, so that the size taken next is the final one.
    QTest::qWait(20);
    const QSize size = f.window->size();
    auto* box = f.widget<QComboBox>("edSendCommand");
    box->setEditText(QString(200, u'7'));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    auto* message = f.widget<QLabel>("lbCommandMessage");
    QVERIFY(!message->text().isEmpty());
    // The label may have too little room for the whole message, so the tool tip repeats it in
    // full.
    QCOMPARE(message->toolTip(), message->text());
    QTest::qWait(20);
    QCOMPARE(f.window->size(), size);
}

namespace {

// Names in sorted order. A folder that does not exist gives an empty list, which is the state
// before the first journal.
QStringList JournalFiles(const QString& dataPath = DataPath()) {
    return QDir(dataPath + QStringLiteral("/Telemetry"))
        .entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
}

// The file that appeared since `before` was listed.
QString NewJournalFile(const QStringList& before) {
    // The folder keeps the journals of earlier tests, so a new one is found by comparing lists.
    // The result is empty while there is none and also if there is more than one, and a test that
    // polls then fails.
    QStringList files = JournalFiles();
    for (const QString& old : before)
        files.removeAll(old);
    return files.size() == 1 ? DataPath() + QStringLiteral("/Telemetry/") + files.first()
                             : QString();
}

QAction* OptionsItem(const TDM& dm, const char* name) {
    return dm.PopupOptions()->findChild<QAction*>(QLatin1String(name));
}

// QVERIFY leaves just this helper when it fails: the failure is recorded, but the calling test
// runs on. The file is closed on return, so its content is on disk for the caller.
void WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

void TelemetryPagesTest::journalHoldsEveryLineAndStartsAFileAtEachSwitchOn() {
    Fixture f;
    QVERIFY(f.ok);
    f.ShowInSession();
    auto* box = f.widget<QCheckBox>("cbTelemetry");
    const QStringList before = JournalFiles();
    box->click();
    QVERIFY(f.Telemetry(1000, 25.0));
    QVERIFY(f.Telemetry(1001, 25.5));
    // Written on the journal's own thread, a moment later.
    QString first;
    // The assignment is inside the macro so that the folder is listed again at each try.
    QTRY_VERIFY(!(first = NewJournalFile(before)).isEmpty());
    QCOMPARE(QFileInfo(first).absolutePath(), DataPath() + "/Telemetry");
    QVERIFY(QFileInfo(first).fileName().startsWith(QStringLiteral("QM7350 FW 2.14 SN 004711 ")));
    // On disk before any close: what a crash at this moment would leave.
    QTRY_COMPARE(Lines(ReadFile(first)).size(), 3);
    const QStringList lines = Lines(ReadFile(first));
    QCOMPARE(lines[0] + "\r\n", QString::fromLatin1(JournalHeaderLine()));
    // Main 25.5 comes before heat sink 31, as in the file's order, and the resistances are 0
    // because the line fed has none. The five fields of conditions may hold anything or nothing,
    // but all five have to be there.
    const QRegularExpression row(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d;\\d\\d:\\d\\d:\\d\\d;1001;22.5;25.5;31;0;0;0(;[^;]*){5}$"));
    QVERIFY2(row.match(lines[2]).hasMatch(), qPrintable(lines[2]));

    box->click(); // off: the file ends
    // The box was clicked without the period being set, so this is its starting value of one
    // second in tenths.
    QVERIFY(f.WaitForWritten("02 0 10\r"));
    // A new listing that includes the first file, so that the next difference is the second file
    // alone.
    const QStringList withFirst = JournalFiles();
    box->click(); // on again: the next line starts a new file
    QVERIFY(f.Telemetry(1002, 26.0));
    QString second;
    QTRY_VERIFY(!(second = NewJournalFile(withFirst)).isEmpty());
    QVERIFY(second != first);
    QTRY_COMPARE(Lines(ReadFile(second)).size(), 2);
    // The line that came after switching on again went to the new file; the first still has its
    // header and two rows.
    QCOMPARE(Lines(ReadFile(first)).size(), 3);
}

void TelemetryPagesTest::journalSwitchedOffInTheMenuWritesNothing() {
    Fixture f;
    QVERIFY(f.ok);
    QAction* item = OptionsItem(*f.dm, "miTelemetryJournal");
    QVERIFY(item->isCheckable());
    // The menu sets its check marks when it is about to open. Sending the signal does this without
    // opening it.
    emit f.dm->PopupOptions()->aboutToShow();
    QVERIFY(item->isChecked()); // on by default
    const QStringList before = JournalFiles();
    item->trigger();
    QVERIFY(!AppStartup().TelemetryJournal);
    QVERIFY(f.Telemetry(1000, 25.0));
    // The journal is written on another thread, so a wrong file could appear later than this look.
    // The count at the end of the test would find it.
    QCOMPARE(JournalFiles(), before);
    item->trigger(); // on again in the middle of a stream: the next line starts a file
    QVERIFY(AppStartup().TelemetryJournal);
    QVERIFY(f.Telemetry(1001, 25.0));
    QString started;
    QTRY_VERIFY(!(started = NewJournalFile(before)).isEmpty());
    QTRY_COMPARE(Lines(ReadFile(started)).size(), 2);
    // One file more than before in the whole test; its two lines are the header and the one row
    // received after switching on.
    QCOMPARE(JournalFiles().size(), before.size() + 1); // none for the line while off
}

void TelemetryPagesTest::unwritableJournalFolderIsToldOnceAndTelemetryGoesOn() {
    // A file where the data folder should be: no folder can be made there, not even by root.
    const QString blocker = dir_.filePath(QStringLiteral("data-blocker"));
    WriteFile(blocker, "x");
    // The data folder given here is a file, so the journal has nowhere to go, while the session
    // itself starts as usual.
    Fixture f(blocker);
    QVERIFY(f.ok);
    f.ShowInSession();
    QStringList messages; // on the desktop; no box holds up a run left alone
    // A box would wait for someone to close it. QFAIL here marks the test as failed if one is
    // asked for.
    f.telemetry().ErrorBox = [&](const QString& text) { QFAIL(qPrintable(text)); };
    f.widget<AlertWatcher>("AlertWatcher")->SetNotifier(std::make_unique<ListNotifier>(messages));
    for (int i = 0; i < 3; ++i)
        QVERIFY(f.Telemetry(1000 + i, 25.0));
    // Three lines met the same failure, but one message is given for the run.
    QTRY_COMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(blocker), qPrintable(messages[0]));
    QVERIFY2(f.window->StatusPanelText(1).contains(blocker),
             qPrintable(f.window->StatusPanelText(1)));
    // The failed journal costs neither points nor rows, and an export is still possible.
    QCOMPARE(f.points("Chart2"), 3);
    QCOMPARE(f.telemetry().Tables().RowCount(), 3u);
    // Switching telemetry on again tries again.
    f.widget<QCheckBox>("cbTelemetry")->click();
    QVERIFY(f.Telemetry(1003, 25.0));
    QTRY_COMPARE(messages.size(), 2);
    // Time in which a repeated message would arrive, as the count could pass 2 only after the poll
    // had ended.
    QTest::qWait(20);
    QCOMPARE(messages.size(), 2);
}

void TelemetryPagesTest::openedRunReplacesTheLiveCurveUntilLiveIsChosen() {
    Fixture f;
    QVERIFY(f.ok);
    f.ShowInSession();
    f.activate("Monitor");
    QVERIFY(f.Telemetry(1000, 25.0));
    const QString path = dir_.filePath(QStringLiteral("recorded.csv"));
    WriteFile(path, "TIME;DEVICE_TIME;TEMPERATURE\r\n10:00:00;5000;20\r\n10:00:01;5001;30\r\n"
                    "10:00:02;5002;10\r\n");
    TelemetryCharts& charts = f.telemetry().Charts();
    f.telemetry().FileOpen = [&] { return path; };
    Child<QAction>(f.window.get(), "TeeCommander1Open")->trigger();
    // Looked at straight after the click, before the event loop has run again to take the result.
    QVERIFY(f.telemetry().ReadingRecordedRun()); // on a thread of its own
    QTRY_VERIFY(charts.ShowingRecordedRun());
    QCustomPlot* chart = f.chart("Chart2");
    // The live curve is hidden, not emptied: it is needed again when live is chosen.
    QVERIFY(!chart->graph(0)->visible());
    QCOMPARE(charts.RecordedGraph()->dataCount(), 3);
    QCOMPARE(charts.RecordedGraph()->data()->at(2)->value, 10.0);
    // The usual ranges, taken from the file's points: 5000 to 5002 + 100, and 10 - 2 to 30 + 2.
    QCOMPARE(chart->xAxis->range().lower, 5000.0);
    QCOMPARE(chart->xAxis->range().upper, 5102.0);
    QCOMPARE(chart->yAxis->range().lower, 8.0);
    QCOMPARE(chart->yAxis->range().upper, 32.0);
    QVERIFY(chart->xAxis->label().contains(QStringLiteral("recorded.csv")));

    // Live lines go on arriving without moving the recorded view.
    QVERIFY(f.Telemetry(1001, 99.0));
    charts.ReplotNow();
    // Including the 99 would have raised the top to 101.
    QCOMPARE(chart->yAxis->range().upper, 32.0);
    // The hidden live curve still took the new point.
    QCOMPARE(f.points("Chart2"), 2);
    // Zoom, follow and read-out work on the recorded run as on the live curve.
    chart->xAxis->scaleRange(0.5);
    QVERIFY(!charts.FollowingNewest());
    charts.TeeCommander1Follow->trigger();
    // Following an opened run means going back to its own end, not to the newest live line.
    QCOMPARE(chart->xAxis->range().upper, 5102.0);
    QTest::mouseMove(chart,
                     QPoint(chart->xAxis->coordToPixel(5001), chart->yAxis->coordToPixel(20)));
    QVERIFY2(charts.TeeCommander1Label->text().contains(QLocale::system().toString(5001.0, 'f', 0)),
             qPrintable(charts.TeeCommander1Label->text()));

    QVERIFY(charts.TeeCommander1Live->isEnabled());
    charts.TeeCommander1Live->trigger();
    QVERIFY(!charts.ShowingRecordedRun());
    QVERIFY(chart->graph(0)->visible());
    // The file's points are dropped, so going back to it means opening it again.
    QCOMPARE(charts.RecordedGraph()->dataCount(), 0);
    // 99 + 2: the line that came while the recorded run was shown now counts for the axis.
    QCOMPARE(chart->yAxis->range().upper, 101.0);
    QCOMPARE(chart->xAxis->label(), QStringLiteral("время устройства, с"));
    QVERIFY(!charts.TeeCommander1Live->isEnabled());
}

void TelemetryPagesTest::fileThatIsNoRunNamesItsLine() {
    Fixture f;
    const QString bad = dir_.filePath(QStringLiteral("bad.csv"));
    WriteFile(bad, "TIME;DEVICE_TIME;TEMPERATURE\r\n10:00:00;5000;hot\r\n10:00:01;5001;warm\r\n");
    const QString empty = dir_.filePath(QStringLiteral("empty.csv"));
    WriteFile(empty, "");
    // Captured by reference, so each pass of the loop opens another file through the same
    // function.
    QString path;
    QStringList messages;
    f.telemetry().FileOpen = [&] { return path; };
    f.telemetry().ErrorBox = [&](const QString& text) { messages << text; };
    // Also sent when a file could not be read, which lets the loop wait for all three in the same
    // way.
    QSignalSpy read(&f.telemetry(), &TelemetryMonitor::recordedRunRead);
    for (const QString& name : {bad, empty, dir_.filePath(QStringLiteral("missing.csv"))}) {
        path = name;
        f.telemetry().TeeCommander1OpenClick();
        f.telemetry().TeeCommander1OpenClick(); // a second open while one is read is ignored
        QVERIFY(read.wait(kGenerousMs));
    }
    QCOMPARE(messages.size(), 3);
    QVERIFY2(messages[0].contains(bad) && messages[0].contains(QStringLiteral(" 2 ")) &&
                 messages[0].contains(QStringLiteral("10:00:00;5000;hot")),
             qPrintable(messages[0]));
    QVERIFY2(messages[1].contains(QStringLiteral(" 1 ")), qPrintable(messages[1]));
    QVERIFY2(messages[2].contains(QStringLiteral("missing.csv")), qPrintable(messages[2]));
    QVERIFY(!f.telemetry().Charts().ShowingRecordedRun());
    // An empty path is what a cancelled dialog returns: no reading starts and no message appears.
    path.clear(); // cancelled
    f.telemetry().TeeCommander1OpenClick();
    QVERIFY(!f.telemetry().ReadingRecordedRun());
    QCOMPARE(messages.size(), 3);
    // Three signals for six clicks: the second click on each file started nothing.
    QCOMPARE(read.count(), 3);
}

void TelemetryPagesTest::runWithDamagedLinesIsShownAndTheSkipIsSaid() {
    Fixture f;
    const QString path = dir_.filePath(QStringLiteral("damaged.csv"));
    WriteFile(path, "TIME;DEVICE_TIME;TEMPERATURE\r\n10:00:00;5000;20\r\n10:00:01;50?1;2\r\n"
                    "10:00:02;5002;30\r\n10:00:03;50\r\n");
    QStringList messages;
    f.telemetry().FileOpen = [&] { return path; };
    f.telemetry().ErrorBox = [&](const QString& text) { messages << text; };
    QSignalSpy read(&f.telemetry(), &TelemetryMonitor::recordedRunRead);
    f.telemetry().TeeCommander1OpenClick();
    QVERIFY(read.wait(kGenerousMs));
    QVERIFY(f.telemetry().Charts().ShowingRecordedRun());
    QCOMPARE(f.telemetry().Charts().RecordedGraph()->dataCount(), 2);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(path) && messages[0].contains(QStringLiteral(": 2,")) &&
                 messages[0].contains(QStringLiteral(" 3:\n10:00:01;50?1;2")),
             qPrintable(messages[0]));
}

namespace {

// Writes each point as "key=value" and a break in the curve as "gap@key", so that a whole curve
// can be compared as one list. A break is a point whose value is NaN, which equals nothing, not
// even itself, and so needs isnan.
QStringList Shape(const QCPGraph* graph) {
    QStringList shape;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        shape << (std::isnan(it->value) ? QStringLiteral("gap@%1").arg(it->key)
                                        : QStringLiteral("%1=%2").arg(it->key).arg(it->value));
    return shape;
}

} // namespace

// The switch on the tool bar redraws the points at the local time they arrived, and back.
void TelemetryPagesTest::timeOfDayRedrawsTheLiveCurve() {
    Fixture f;
    QVERIFY(f.ok);
    f.ShowInSession();
    f.activate("Monitor");
    TelemetryCharts& charts = f.telemetry().Charts();
    QAction* timeOfDay = f.dm->actChartTimeOfDay();
    QVERIFY(charts.TeeCommander1->actions().contains(timeOfDay));
    QVERIFY(!timeOfDay->isChecked()); // the device's seconds unless the settings say otherwise
    // The same clock gives both limits, so they count from the same midnight.
    DayClock clock;
    // Taken before and after the two lines are received. The arrival time of the first has to lie
    // between them, since the exact moment cannot be known.
    const double before = clock.SecondsOf(QDateTime::currentDateTime());
    QVERIFY(f.Telemetry(1000, 25.0));
    QVERIFY(f.Telemetry(1001, 26.0));
    const double after = clock.SecondsOf(QDateTime::currentDateTime());

    timeOfDay->trigger();
    QCOMPARE(charts.MonitorTimeBase(), TimeBase::TimeOfDay);
    QCustomPlot* chart = f.chart("Chart2");
    const QCPGraph* curve = chart->graph(0);
    QCOMPARE(curve->dataCount(), 2);
    const double first = curve->data()->at(0)->key;
    // The lower limit is rounded down because the key may have lost its fraction of a second.
    QVERIFY2(first >= std::floor(before) && first <= after,
             qPrintable(QStringLiteral("%1 not in [%2, %3]").arg(first).arg(before).arg(after)));
    QCOMPARE(curve->data()->at(1)->value, 26.0);
    QCOMPARE(chart->xAxis->label(), QStringLiteral("время суток"));
    QCOMPARE(chart->xAxis->range().lower, first);
    // The room after the newest point is 100 seconds on this axis as well.
    QCOMPARE(chart->xAxis->range().upper, curve->data()->at(1)->key + 100.0);
    // Tick labels are made while the chart is drawn, so it is drawn before they are read.
    chart->replot();
    // Hours and minutes, with seconds if the scale needs them and an optional second line.
    const QRegularExpression clockLabel(QStringLiteral("^\\d\\d:\\d\\d(:\\d\\d)?(\n.+)?$"));
    QVERIFY(!chart->xAxis->tickVectorLabels().isEmpty());
    for (const QString& label : chart->xAxis->tickVectorLabels())
        QVERIFY2(clockLabel.match(label).hasMatch(), qPrintable(label));

    timeOfDay->trigger();
    // The device times have to be kept beside the arrival times, or switching back could not give
    // these keys again.
    QCOMPARE(Shape(curve), QStringList({"1000=25", "1001=26"}));
    QCOMPARE(chart->xAxis->label(), QStringLiteral("время устройства, с"));
}

// An export keeps no date: the second day is counted. The device time jumps by 40 s there,
// and the curve is not joined across it.
void TelemetryPagesTest::timeOfDayShowsARecordedRunAcrossMidnightWithItsGap() {
    Fixture f;
    // Switched before the file is opened, so the run is drawn on the time-of-day axis from the
    // start.
    f.dm->actChartTimeOfDay()->trigger();
    const QString path = dir_.filePath(QStringLiteral("midnight.csv"));
    WriteFile(path, "TIME;DEVICE_TIME;TEMPERATURE\r\n23:59:58;5000;20\r\n23:59:59;5001;21\r\n"
                    "00:00:00;5002;22\r\n00:00:40;5042;23\r\n");
    QSignalSpy read(&f.telemetry(), &TelemetryMonitor::recordedRunRead);
    f.telemetry().FileOpen = [&] { return path; };
    f.telemetry().TeeCommander1OpenClick();
    QVERIFY(read.wait(kGenerousMs));
    TelemetryCharts& charts = f.telemetry().Charts();
    // 23:59:58 is second 86398, and midnight counts on to 86400 instead of falling to 0. Between
    // 86400 and 86440 a break is put halfway, at 86420, so that no line joins the two points.
    QCOMPARE(Shape(charts.RecordedGraph()),
             QStringList({"86398=20", "86399=21", "86400=22", "gap@86420", "86440=23"}));
    QCustomPlot* chart = f.chart("Chart2");
    QCOMPARE(chart->xAxis->label(), QStringLiteral("время суток: midnight.csv"));
    chart->replot();
    // Past midnight a label says which day it belongs to, as the hour alone would be ambiguous.
    QVERIFY2(chart->xAxis->tickVectorLabels().join(u' ').contains(QStringLiteral("\nдень 2")),
             qPrintable(chart->xAxis->tickVectorLabels().join(u' ')));
    // The set point and limits belong to the live curve.
    QVERIFY(!charts.SetPointGraph()->visible());
    QVERIFY(!charts.UpperLimitGraph()->visible());

    f.dm->actChartTimeOfDay()->trigger();
    // The break follows the axis: halfway between 5002 and 5042 is 5022.
    QCOMPARE(Shape(charts.RecordedGraph()),
             QStringList({"5000=20", "5001=21", "5002=22", "gap@5022", "5042=23"}));
    QCOMPARE(chart->xAxis->label(), QStringLiteral("время устройства, с: midnight.csv"));
}

namespace {

// The text of a PDF's pages, by pdftotext.
QString PdfText(const QString& path) {
    // Needs the program pdftotext on the machine; the dash sends the text to standard output. If
    // it is missing or fails, the result is empty and the checks for expected words fail.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    return text.waitForFinished() && text.exitCode() == 0
               ? QString::fromUtf8(text.readAllStandardOutput())
               : QString();
}

} // namespace

// The report of the live run reads its journal file; the one of an opened run, that file. The
// save dialog offers the identity and the start.
void TelemetryPagesTest::reportButtonWritesThePdfOfTheLiveAndOfTheOpenedRun() {
    Fixture f;
    QVERIFY(f.ok);
    f.ShowInSession();
    f.activate("Monitor");
    const QStringList before = JournalFiles();
    f.widget<QCheckBox>("cbTelemetry")->click();
    for (int t = 0; t < 5; ++t)
        QVERIFY(f.Telemetry(1000 + t, 25.0 + t));
    QString journal;
    QTRY_VERIFY(!(journal = NewJournalFile(before)).isEmpty());
    // The header and five rows. The report reads this file, so all rows have to be on disk before
    // it is asked for.
    QTRY_COMPARE(Lines(ReadFile(journal)).size(), 6);

    auto* reporter = Child<RunReporter>(f.window.get(), "RunReporter");
    QString proposed, told;
    // The save function returns this variable by reference, so the second report goes elsewhere by
    // assigning to it.
    QString target = dir_.filePath(QStringLiteral("live.pdf"));
    reporter->FileSave = [&](const QString& offered) {
        proposed = offered;
        return target;
    };
    reporter->ErrorBox = [&](const QString& message) { told = message; };
    // One signal for the end of the work and one for a report written. Waiting for the end keeps a
    // failed report from using up the whole timeout.
    QSignalSpy finished(reporter, &RunReporter::finished);
    QSignalSpy written(reporter, &RunReporter::reportWritten);
    Child<QAction>(f.window.get(), "btReport")->trigger();
    QVERIFY(finished.wait(kGenerousMs));
    QVERIFY2(told.isEmpty(), qPrintable(told));
    QCOMPARE(written.count(), 1);
    QVERIFY(QFileInfo(proposed).fileName().startsWith(QStringLiteral("QM7350 FW 2.14 SN 004711 ") +
                                                      QDate::currentDate().toString("yyyyMMdd")));
    QVERIFY(proposed.endsWith(QStringLiteral(".pdf")));
    // The second argument of the signal is the report itself, so its figures can be checked
    // without reading them out of the PDF.
    QCOMPARE(written.first().at(1).value<RunReport>().figures.samples, 5);
    QString text = PdfText(target);
    QVERIFY2(text.contains(QStringLiteral("QM7350 FW 2.14 SN 004711")), qPrintable(text));
    QVERIFY2(text.contains(QFileInfo(journal).fileName()), qPrintable(text));

    const QString recorded = dir_.filePath(QStringLiteral("recorded.csv"));
    WriteFile(recorded, JournalHeaderLine() +
                            "2026-12-16;10:00:00;5000;22;34.9;31;0;0;0;35;1;;-90;90\r\n"
                            "2026-12-16;10:00:01;5001;22;35;31;0;0;0;35;1;;-90;90\r\n"
                            "2026-12-16;10:00:02;5002;22;35.1;31;0;0;0;35;1;;-90;90\r\n");
    QSignalSpy read(&f.telemetry(), &TelemetryMonitor::recordedRunRead);
    f.telemetry().FileOpen = [&] { return recorded; };
    f.telemetry().TeeCommander1OpenClick();
    QVERIFY(read.wait(kGenerousMs));
    target = dir_.filePath(QStringLiteral("recorded.pdf"));
    Child<QAction>(f.window.get(), "btReport")->trigger();
    QVERIFY(finished.wait(kGenerousMs));
    QVERIFY2(told.isEmpty(), qPrintable(told));
    // The file holds no identity, so the name starts with QM7350 alone. The time is that of the
    // first row, not of the moment the report is made.
    QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("QM7350 20261216T100000.pdf"));
    // Three samples from the opened file, not the five of the live run, whose curve still exists
    // behind it.
    QCOMPARE(written.last().at(1).value<RunReport>().figures.samples, 3);
    text = PdfText(target);
    QVERIFY2(text.contains(QStringLiteral("recorded.csv")), qPrintable(text));
}

// The pages are widgets, so this needs a full QApplication.
QTEST_MAIN(TelemetryPagesTest)
#include "tst_TelemetryPages.moc"
