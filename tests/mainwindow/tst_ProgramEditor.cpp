// SPDX-License-Identifier: GPL-3.0-or-later
// The program editor on its own: the table and grid, and its transfers through a session on the
// virtual thermostat on a manual clock.

#include "Clock.h"
#include "FakeEnvironment.h"
#include "ProgramEditor.h"
#include "ProgramGrid.h"
#include "ProgramPreviewView.h"
#include "ProgramTableModel.h"
#include "SimDriver.h"
#include "Thermostat.h"
#include "ThermostatSession.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <mutex>

using namespace qm;

namespace {

constexpr int kGenerousMs = 10000; // matters only when a test fails
// The Bench hands this colour to the editor, so the tests can compare the background the model
// returns with a known value.
const QColor kErrorColor(255, 213, 213);

// The virtual thermostat's driver, noting whether telemetry streamed when each program-line
// request reached the device.
class TransferDriver : public sim::SimDriver {
public:
    // The reference is kept here as well as handed to the base, because Write looks at the
    // device's state before each request goes on. The device must outlive the driver.
    TransferDriver(sim::Thermostat& device, const sim::Clock& clock)
        : SimDriver(device, clock), device_(device) {}

    // The note is taken before the base class gets the bytes, so it holds the stream state that
    // the request met, not one that the request led to.
    DriverStatus Write(DriverHandle handle, const void* buffer, std::uint32_t toWrite,
                       std::uint32_t* bytesWritten) override {
        // rfind with start position 0 can match at the front alone, so this asks whether the
        // buffer starts with "05 "; the same characters further in do not count. The view takes
        // its length from toWrite, so the buffer needs no terminating zero.
        if (std::string_view(static_cast<const char*>(buffer), toWrite).rfind("05 ", 0) == 0) {
            // The same mutex guards the reader below, so Write may run on another thread than the
            // test that asks for the list.
            std::lock_guard lock(mutex_);
            streamAtRequest_.append(device_.snapshot().telemetryOn);
        }
        return SimDriver::Write(handle, buffer, toWrite, bytesWritten);
    }
    // Returns a copy made under the lock, so a later Write cannot change the list while a test
    // compares it.
    QList<bool> StreamAtRequest() {
        std::lock_guard lock(mutex_);
        return streamAtRequest_;
    }

private:
    sim::Thermostat& device_;
    std::mutex mutex_;
    QList<bool> streamAtRequest_;
};

// A session over the virtual thermostat and the editor's sheet on it.
struct Bench {
    // Numbers in the grid take `locale`.
    explicit Bench(sim::ThermostatOptions options = {}, const QLocale& locale = {})
        : device(options) {
        // Set before the editor is built on the sheet, so that its widgets start out with this
        // locale.
        sheet.setLocale(locale);
        // The waits are cut to a few hundred milliseconds so that tests with a refusing or silent
        // device end well inside kGenerousMs. Seven lines at 300 ms each, for instance, come to
        // 2.1 s against the 10 s allowed.
        LinkTiming link;
        link.pollMs = 2;
        link.identityWindowMs = 200;
        link.closePromptWaitMs = 200;
        session.Link().SetTiming(link);
        ThermostatSession::Timing timing;
        timing.replyWaitMs = 200;
        timing.tickMs = 10;
        timing.idleTickMs = 10; // the tests move the session's clock by hand
        timing.transfer.lineMs = 300;
        timing.transfer.telemetryOffMs = 300;
        timing.writeDeadlineMs = 300; // a silent device's lines are given up on soon
        timing.transfer.heardMs = 300;
        session.SetTiming(timing);
        // Built last, once the sheet has its locale and the session its timings; hence a pointer
        // filled in here and not a plain member.
        editor = std::make_unique<ProgramEditor>(&sheet, session);
        editor->SetErrorColor(kErrorColor);
    }

    // Starts the session and runs the event loop until the start is over; Running() alone is not
    // enough, as the session may still be starting. Tests also call it a second time, after End(),
    // to open a new session on the same device.
    bool OpenSession() {
        session.Start();
        return QTest::qWaitFor([this] { return session.Running() && !session.Starting(); },
                               kGenerousMs);
    }
    // Starts nothing itself: it waits for a transfer that a click or a tab change has already
    // begun. With no transfer running it returns true at once, so a test must also check the rows,
    // the device or the signals to know that one took place.
    bool RunTransfer() {
        return QTest::qWaitFor([this] { return !editor->TransferRunning(); }, kGenerousMs);
    }
    // Asks the device and not the session, so it returns true when the switch has really arrived
    // there. The session's own state may be ahead of it.
    bool WaitForTelemetry(bool on) {
        return QTest::qWaitFor([&] { return device.snapshot().telemetryOn == on; }, kGenerousMs);
    }
    // A reply as the session hands it over.
    bool Parse(const QString& reply) {
        // The reply is parsed with '.' as the decimal separator whatever the sheet's locale, and
        // needs no open session. That makes it the way to put values into the table that the grid
        // would refuse. The result is false for a reply that lacks a number.
        return editor->ParseProgramLineReply(ParseProgramLineText(reply.toStdString(), '.'));
    }

    // Goes straight to the model in the edit role, past the grid's line edit. A failed QVERIFY in
    // a helper marks the test as failed but leaves just the helper; the test itself runs on.
    void Edit(int row, int column, const QString& text) {
        QVERIFY(editor->Model().setData(editor->Model().index(row, column), text));
    }
    // Sets a line's four editable fields.
    void EditLine(int row, const QString& setPoint, int time, int next, int mode) {
        // The four fields go in one after another, so the row passes through mixed states on the
        // way. The program number is not among them: its column cannot be edited, and a row that
        // never had a reply stays invalid however complete these fields are.
        Edit(row, ProgramTableModel::SetPoint, setPoint);
        Edit(row, ProgramTableModel::Time, QString::number(time));
        Edit(row, ProgramTableModel::NextLine, QString::number(next));
        Edit(row, ProgramTableModel::Mode, QString::number(mode));
    }
    // A missing child ends the whole test program through qFatal, so callers may use the result
    // without a null check.
    template <class T> T* Find(const QWidget& parent, const char* name) const {
        T* child = parent.findChild<T*>(QLatin1String(name));
        if (!child)
            qFatal("no %s", name);
        return child;
    }
    QTabBar* Tabs() const { return Find<QTabBar>(sheet, "PrgTab"); }

    // Members are built in this order, and it matters: the driver takes the device and the clock,
    // the session takes the driver and the environment. Moving one above what it refers to would
    // hand out an object that is not built yet.
    sim::ManualClock clock;
    sim::Thermostat device;
    TransferDriver driver{device, clock};
    test::FakeEnvironment environment;
    ThermostatSession session{driver, environment};
    QWidget sheet;
    // Declared last and therefore destroyed first, while the sheet and the session it was built on
    // still exist.
    std::unique_ptr<ProgramEditor> editor;
};

// An expected row with all fields given, for comparing whole rows in one step. A mode of -1 is
// what the table holds when the reply gave none.
ProgramRow Row(int prog, int line, double setPoint, int time, int next, int mode) {
    return {prog, line, setPoint, time, next, mode};
}

// Holds just the end of a walk, with the other fields at their defaults. Tests pass it to EndText
// to get the expected sentence, so they need not repeat the translated wording.
ProgramPreview EndingAt(ProgramPreview::End end, int line) {
    ProgramPreview preview;
    preview.end = end;
    preview.endLine = line;
    return preview;
}

} // namespace

// Each test builds its own Bench, so no rows, device programs or session state carry over from one
// to the next, and the tests can be run singly or in another order.
class tst_ProgramEditor : public QObject {
    Q_OBJECT
private slots:
    void tableHasElevenEmptyRowsAndTheTabs();
    void invalidRowsAreColouredAndNanShownOutsideEditing();
    // Qt Test finds this slot by its "_data" ending and runs it ahead of the test of the same
    // name, which then runs once for each row. Rename the two together.
    void gridReadsNumbersAsTheSetPointFieldDoes_data();
    void gridReadsNumbersAsTheSetPointFieldDoes();
    void previewFollowsEdits();
    void writeThenReadBackGivesTheSameRows();
    void onlyValidRowsAreWrittenInOrder();
    void writingBeforeAnyReadSendsNothing();
    void writeGoesToTheStoredProgramAfterATabSwitchWithoutSession();
    void readWithTelemetryStopsAndRestartsTheStream();
    void errorReplyStopsTheReadAndTelemetryComesBack();
    void controlsAreInertDuringATransfer();
    void writeMarksAndNamesTheLinesTheDeviceRefused();
    void writeSaysTheLinesItLeavesOutAndConfirmsASuccess();
    void lineTheReadDidNotGetIsUnknownNeverTheEnd();
    void editsNotWrittenAreKnown();
};

void tst_ProgramEditor::tableHasElevenEmptyRowsAndTheTabs() {
    Bench bench;
    const ProgramTableModel& prg = bench.editor->Model();
    QCOMPARE(prg.rowCount(), 11);
    // Before anything is read the rows already have their line numbers 0 to 10, but no set point,
    // and they count as invalid.
    for (int row = 0; row < 11; ++row) {
        QCOMPARE(prg.data(prg.index(row, ProgramTableModel::LineNum)).toString(),
                 QString::number(row));
        QCOMPARE(prg.data(prg.index(row, ProgramTableModel::SetPoint)).toString(), QString());
        QVERIFY(!prg.data(prg.index(row, 0), ProgramTableModel::OkRole).toBool());
    }
    // The program and line number say which line of the device a row stands for, so they cannot be
    // edited; the fields after them can.
    QVERIFY(!(prg.flags(prg.index(0, ProgramTableModel::ProgNum)) & Qt::ItemIsEditable));
    QVERIFY(!(prg.flags(prg.index(0, ProgramTableModel::LineNum)) & Qt::ItemIsEditable));
    QVERIFY(prg.flags(prg.index(0, ProgramTableModel::Mode)) & Qt::ItemIsEditable);
    QTabBar* tabs = bench.Tabs();
    QCOMPARE(tabs->count(), 10);
    // The leading space is part of the tab's text and the comparison insists on it.
    QCOMPARE(tabs->tabText(0), QStringLiteral(" PRG0"));
    QCOMPARE(tabs->tabText(9), QStringLiteral(" PRG9"));
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(bench.sheet.findChild<QTableView*>("DBGridEh1"));
    QVERIFY(bench.sheet.findChild<QToolButton*>("btReadProgram"));
    QVERIFY(bench.sheet.findChild<QToolButton*>("btWriteProgram"));
}

void tst_ProgramEditor::invalidRowsAreColouredAndNanShownOutsideEditing() {
    Bench bench;
    ProgramEditor& editor = *bench.editor;
    const ProgramTableModel& prg = editor.Model();
    // The second number is the program and the third the line, which picks the row: these fill
    // rows 4 and 5. The set point "abc" does not cause the reply to be dropped; row 5 is filled
    // but invalid.
    bench.Parse("<05 3 4 25.5 600 5 1");
    bench.Parse("<05 3 5 abc 600 6 1");
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    struct Case {
        int row, column;
        QVariant background;
    };
    // An invalid row takes the error colour in all the columns tried, even those two which a valid
    // row shows in the button colour. The empty QVariant means that the model gives no background
    // of its own.
    const Case cases[] = {
        {4, ProgramTableModel::ProgNum, buttonFace},
        {4, ProgramTableModel::LineNum, buttonFace},
        {4, ProgramTableModel::SetPoint, QVariant()},
        {5, ProgramTableModel::ProgNum, kErrorColor}, // the error colour wins
        {5, ProgramTableModel::Time, kErrorColor},
        {0, ProgramTableModel::Mode, kErrorColor}, // an empty row
    };
    for (const Case& c : cases)
        QCOMPARE(prg.data(prg.index(c.row, c.column), Qt::BackgroundRole), c.background);
    // The same cell answers differently by role: an unreadable set point shows as NAN, while its
    // edit text is the number -1000.
    const QModelIndex nan = prg.index(5, ProgramTableModel::SetPoint);
    QCOMPARE(prg.data(nan, Qt::DisplayRole).toString(), QStringLiteral("NAN"));
    QCOMPARE(prg.data(nan, Qt::EditRole).toString(), QStringLiteral("-1000"));

    // A reply without its last number stores mode -1; program 12 or line 11 change nothing.
    QVERIFY(!bench.Parse("<05 3 4 25.5 600 5"));
    QCOMPARE(prg.Rows()[4], Row(3, 4, 25.5, 600, 5, -1));
    QCOMPARE(prg.data(prg.index(4, ProgramTableModel::SetPoint), Qt::BackgroundRole),
             QVariant(kErrorColor));
    // A copy of all rows, so that a change to any one of them by the two replies below would show.
    // The table has rows 0 to 10 and the tabs offer programs 0 to 9.
    const ProgramRows before = prg.Rows();
    bench.Parse("<05 12 4 25.5 600 5 1");
    bench.Parse("<05 3 11 25.5 600 5 1");
    QCOMPARE(prg.Rows(), before);
}

// Typed as an operator types: the grid reads what the set-point field reads (the language's
// separator or '.', tenths, the limits), integers within their range; a refused text keeps the
// cell in editing with the reason under the grid, and the cell keeps its value.
void tst_ProgramEditor::gridReadsNumbersAsTheSetPointFieldDoes_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // the cell's edit text afterwards
    QTest::addColumn<QString>("reason"); // part of what is said; empty: taken
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // Test data must match the column's type exactly, and the column is declared int; the enum
    // value is therefore stored as an int here and cast in the rows below.
    const int sp = ProgramTableModel::SetPoint;
    // In the refused cases the stored text is the cell's value from before, 25.5, and the reason
    // quotes what was typed.
    QTest::newRow("en comma") << english << sp << "27,5"
                              << "25.5"
                              << "«27,5»";
    QTest::newRow("en point") << english << sp << "27.5"
                              << "27.5"
                              << "";
    QTest::newRow("de comma") << german << sp << "27,5"
                              << "27,5"
                              << "";
    // Under the German locale the point is accepted too, but the cell gives its edit text back
    // with the comma: 27.5 becomes 27,5.
    QTest::newRow("de point") << german << sp << "27.5"
                              << "27,5"
                              << "";
    // A second decimal is refused and not rounded: the cell stays at 25.5 and does not become 27.5
    // or 27.6.
    QTest::newRow("hundredths") << english << sp << "27.55"
                                << "25.5"
                                << "27.55";
    // No session: the device's whole range holds.
    QTest::newRow("above the range") << english << sp << "100"
                                     << "25.5"
                                     << "99.0";
    QTest::newRow("letter") << english << sp << "2a5.5"
                            << "25.5"
                            << "«2a5.5»";
    // The message for a time outside the range names the range itself, here 1..65535; 0 lies just
    // below it.
    QTest::newRow("time 0") << english << int(ProgramTableModel::Time) << "0"
                            << "600"
                            << "1..65535";
    QTest::newRow("time letter") << english << int(ProgramTableModel::Time) << "12x3"
                                 << "600"
                                 << "«12x3»";
    QTest::newRow("mode 7") << english << int(ProgramTableModel::Mode) << "7"
                            << "1"
                            << "7";
    // Zero is a proper mode, unlike a time of 0, so it is taken and nothing is said.
    QTest::newRow("mode 0") << english << int(ProgramTableModel::Mode) << "0"
                            << "0"
                            << "";
}

void tst_ProgramEditor::gridReadsNumbersAsTheSetPointFieldDoes() {
    QFETCH(QLocale, locale);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, reason);
    Bench bench({}, locale);
    // Fills row 2 with the values that the refused cases expect to find again: 25.5, 600 and 1.
    // The reply uses a point under the German locale as well, since replies are not read by the
    // sheet's locale.
    bench.Parse("<05 3 2 25.5 600 5 1");
    auto* grid = bench.Find<QTableView>(bench.sheet, "DBGridEh1");
    auto* message = bench.Find<QLabel>(bench.sheet, "lbProgramMessage");
    bench.sheet.show();
    // The cell's line edit is found through the focus widget below, and there is one only while a
    // window of the application is active.
    QApplication::setActiveWindow(&bench.sheet);
    QVERIFY(QTest::qWaitForWindowActive(&bench.sheet));
    const QModelIndex cell = grid->model()->index(2, column);
    grid->setFocus();
    grid->setCurrentIndex(cell);
    QTest::keyClick(grid, Qt::Key_F2); // the edit key
    // F2 opened an editor inside the cell and gave it the focus. The check that follows stops the
    // test if the keys would go elsewhere.
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(editor));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier); // over the cell's text
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid commits on a queued call
    QCOMPARE(grid->model()->data(cell, Qt::EditRole).toString(), stored);
    // A text that was taken closes the cell's editor and leaves the message under the grid hidden.
    if (reason.isEmpty()) {
        QVERIFY(!grid->indexWidget(cell));
        QVERIFY(message->isHidden());
        return;
    }
    QVERIFY(grid->indexWidget(cell)); // still editing, the text as typed
    QCOMPARE(qobject_cast<QLineEdit*>(editor)->text(), typed);
    QVERIFY(message->isVisible());
    QVERIFY2(message->text().contains(reason), qPrintable(message->text()));
    // Escape gives up the refused text: the editor closes and the model keeps the value it had
    // before typing began.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(!grid->indexWidget(cell));
    QCOMPARE(grid->model()->data(cell, Qt::EditRole).toString(), stored);
}

void tst_ProgramEditor::previewFollowsEdits() {
    Bench bench;
    for (int line = 0; line < 4; ++line)
        bench.Parse(QStringLiteral("<05 1 %1 0.0 0 0 0").arg(line));
    bench.EditLine(0, "20", 60, 1, 0);
    bench.EditLine(1, "40", 120, 2, 0);
    const auto* preview = bench.Find<ProgramPreviewView>(bench.sheet, "Preview");
    QCOMPARE(
        preview->Summary()->text(),
        QStringList({ProgramPreviewView::PassTimeText(180),
                     ProgramPreviewView::EndText(EndingAt(ProgramPreview::End::InvalidLine, 2)),
                     ProgramPreviewView::UnreachableText({})})
            .join('\n'));
    bench.EditLine(3, "30", 10, 3, 0);
    bench.Edit(1, ProgramTableModel::NextLine, "1");
    QVERIFY(preview->Summary()->text().contains(
        ProgramPreviewView::EndText(EndingAt(ProgramPreview::End::Repeats, 1))));
    QVERIFY(preview->Summary()->text().contains(ProgramPreviewView::UnreachableText({3})));
}

void tst_ProgramEditor::writeThenReadBackGivesTheSameRows() {
    Bench bench;
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    bench.Tabs()->setCurrentIndex(2); // in a session: reads program 2
    QVERIFY(bench.RunTransfer());
    QCOMPARE(editor.Model().Rows()[10].ProgNum, std::optional<int>(2));
    bench.EditLine(0, "20.5", 60, 1, 0);
    bench.EditLine(1, "-12.3", 65535, 10, 1);
    bench.EditLine(10, "90", 1, 0, 1);
    editor.btWriteProgramClick();
    QVERIFY(bench.RunTransfer());
    // The device holds set points as whole tenths: 20.5 is 205, -12.3 is -123 and 90 is 900.
    QCOMPARE(bench.device.programLine(2, 0), (sim::ProgramLine{205, 60, 1, 0}));
    QCOMPARE(bench.device.programLine(2, 1), (sim::ProgramLine{-123, 65535, 10, 1}));
    QCOMPARE(bench.device.programLine(2, 10), (sim::ProgramLine{900, 1, 0, 1}));

    // And the editor that wrote reads its own device back unchanged.
    const ProgramRows written = editor.Model().Rows();
    editor.btReadProgramClick();
    QVERIFY(bench.RunTransfer());
    QCOMPARE(editor.Model().Rows(), written);
}

void tst_ProgramEditor::onlyValidRowsAreWrittenInOrder() {
    Bench bench;
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    bench.Tabs()->setCurrentIndex(4);
    QVERIFY(bench.RunTransfer());
    bench.EditLine(0, "10", 5, 1, 0);
    bench.EditLine(1, "20", 5, 0, 0);
    // The grid refuses such values; a device may hold them.
    bench.Parse(QStringLiteral("<05 4 2 30.0 0 0 0"));  // time 0
    bench.Parse(QStringLiteral("<05 4 3 95.0 5 0 0"));  // above the limit
    bench.Parse(QStringLiteral("<05 4 4 30.0 5 11 0")); // no such next line
    // The signal carries the kind of transfer and then the line, so element 1 of each record is
    // the line number. Two records, 0 and 1, mean that the three invalid rows were not even
    // attempted.
    QSignalSpy progress(&bench.session, &ThermostatSession::transferProgress);
    editor.btWriteProgramClick();
    QVERIFY(bench.RunTransfer());
    QCOMPARE(progress.count(), 2);
    QCOMPARE(progress[0][1].toInt(), 0);
    QCOMPARE(progress[1][1].toInt(), 1);
    QCOMPARE(bench.device.programLine(4, 0), (sim::ProgramLine{100, 5, 1, 0}));
    QCOMPARE(bench.device.programLine(4, 1), (sim::ProgramLine{200, 5, 0, 0}));
    for (int line = 2; line < 11; ++line)
        QCOMPARE(bench.device.programLine(4, line), sim::ProgramLine{});
}

// The session is open here, so it is the missing program number alone that holds the write back.
void tst_ProgramEditor::writingBeforeAnyReadSendsNothing() {
    Bench bench;
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    bench.EditLine(0, "10", 5, 1, 0); // no program number: still invalid
    QSignalSpy started(&bench.session, &ThermostatSession::transferStarted);
    editor.btWriteProgramClick();
    QCOMPARE(started.count(), 0);
    QVERIFY(!editor.TransferRunning());
}

void tst_ProgramEditor::writeGoesToTheStoredProgramAfterATabSwitchWithoutSession() {
    Bench bench;
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    bench.Tabs()->setCurrentIndex(3);
    QVERIFY(bench.RunTransfer());
    bench.EditLine(0, "15", 30, 0, 1);
    bench.session.End();
    QSignalSpy started(&bench.session, &ThermostatSession::transferStarted);
    bench.Tabs()->setCurrentIndex(7); // no session: nothing is read
    QCOMPARE(started.count(), 0);
    // Ending the session and changing the tab leave the rows alone: the tab says 7 while the table
    // still holds program 3.
    QCOMPARE(editor.Model().Rows()[0], Row(3, 0, 15.0, 30, 0, 1));

    QVERIFY(bench.OpenSession());
    // The target comes from the program number in the rows and not from the chosen tab. Taking it
    // from the tab would overwrite program 7 with the lines of program 3.
    editor.btWriteProgramClick();
    QVERIFY(bench.RunTransfer());
    QCOMPARE(bench.device.programLine(3, 0), (sim::ProgramLine{150, 30, 0, 1}));
    QCOMPARE(bench.device.programLine(7, 0), sim::ProgramLine{});
}

void tst_ProgramEditor::readWithTelemetryStopsAndRestartsTheStream() {
    Bench bench;
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    QVERIFY(bench.session.SetTelemetry(true, 1.0).accepted);
    QVERIFY(bench.WaitForTelemetry(true));
    editor.btReadProgramClick();
    QVERIFY(bench.RunTransfer());
    // Eleven requests, one for each line, and none met a running stream: telemetry must be off
    // before the first request and stay off until the last has gone.
    QCOMPARE(bench.driver.StreamAtRequest(), QList<bool>(11, false));
    QVERIFY(bench.session.State().telemetryOn); // what the telemetry box shows
    // The session already says that telemetry is on; the device may follow a little later, hence a
    // wait and not a plain check.
    QVERIFY(bench.WaitForTelemetry(true));
}

void tst_ProgramEditor::errorReplyStopsTheReadAndTelemetryComesBack() {
    Bench bench;
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    // Rows from an earlier read that the device's program does not match.
    for (int line = 0; line < 11; ++line)
        bench.Parse(QStringLiteral("<05 0 %1 1.5 9 9 1").arg(line));
    const ProgramRows earlier = editor.Model().Rows();
    QVERIFY(bench.session.SetTelemetry(true, 1.0).accepted);
    QVERIFY(bench.WaitForTelemetry(true));
    // The device refuses the request for line 3.
    QList<int> requested;
    connect(&bench.session, &ThermostatSession::transferProgress, this,
            [&](TransferKind, int line) {
                requested << line;
                if (line == 3)
                    bench.device.injectErrorReply(0x10);
            });
    editor.btReadProgramClick();
    QVERIFY(bench.RunTransfer());
    QCOMPARE(requested, QList<int>({0, 1, 2, 3}));
    const ProgramRows rows = editor.Model().Rows();
    const sim::ProgramLine device2 = bench.device.programLine(0, 2);
    QCOMPARE(rows[2], Row(0, 2, device2.setPointTenths / 10.0, device2.time, device2.next,
                          device2.mode)); // read from the device
    // The lines not read hold what the device has there, which is not known: they are no
    // longer the earlier read's, and each says why.
    const ProgramTableModel& prg = editor.Model();
    for (int line = 3; line < 11; ++line) {
        // An unknown line keeps its program number but none of the earlier read's values, so old
        // values cannot pass for what the device holds.
        QVERIFY(RowUnknown(rows[line]));
        QCOMPARE(rows[line].ProgNum, std::optional<int>(0));
        QVERIFY(!prg.data(prg.index(line, 0), ProgramTableModel::FailureRole).toString().isEmpty());
    }
    QVERIFY(rows[3] != earlier[3]);
    QVERIFY(bench.Find<QLabel>(bench.sheet, "lbProgramProgress")
                ->text()
                .contains(ProgramEditor::tr("Не прочитаны строки: %1").arg(QStringLiteral("3 ("))));
    QVERIFY(bench.session.State().telemetryOn);
    QVERIFY(bench.WaitForTelemetry(true));
}

void tst_ProgramEditor::controlsAreInertDuringATransfer() {
    Bench bench;
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    auto* read = bench.Find<QToolButton>(bench.sheet, "btReadProgram");
    auto* write = bench.Find<QToolButton>(bench.sheet, "btWriteProgram");
    auto* tabs = bench.Tabs();
    auto* progress = bench.Find<QLabel>(bench.sheet, "lbProgramProgress");
    QVERIFY(read->isEnabled() && write->isEnabled());
    QList<bool> enabled;
    QStringList progressTexts;
    // Runs inside the transfer, once for each line, and samples the three controls while it is
    // under way. The call to the read slot goes round the disabled button, so the refusal has to
    // come from the editor itself.
    connect(&bench.session, &ThermostatSession::transferProgress, this, [&] {
        enabled << read->isEnabled() << write->isEnabled() << tabs->isEnabled();
        // A second start inside the first is refused.
        editor.btReadProgramClick();
    });
    connect(&bench.session, &ThermostatSession::transferProgress, this,
            [&] { progressTexts << progress->text(); });
    QSignalSpy started(&bench.session, &ThermostatSession::transferStarted);
    editor.btReadProgramClick();
    QVERIFY(bench.RunTransfer());
    QCOMPARE(started.count(), 1);
    // Eleven lines with three controls each give 33 samples, all of them disabled.
    QCOMPARE(enabled, QList<bool>(33, false));
    QVERIFY(read->isEnabled() && write->isEnabled() && tabs->isEnabled());
    QCOMPARE(progressTexts.size(), 11);
    // The label counts lines from 1 for the reader, while the signal and the table count them from
    // 0.
    QCOMPARE(progressTexts.first(), QStringLiteral("Чтение: строка 1 из 11"));
    QCOMPARE(progressTexts.last(), QStringLiteral("Чтение: строка 11 из 11"));
    QVERIFY(progress->text().isEmpty());
    // Without a link nothing can be sent.
    bench.session.End();
    QVERIFY(!read->isEnabled() && !write->isEnabled());
}

// A write whose lines the device did not all confirm says which, and marks them in the grid
// until they are edited.
void tst_ProgramEditor::writeMarksAndNamesTheLinesTheDeviceRefused() {
    Bench bench;
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    bench.Tabs()->setCurrentIndex(5);
    QVERIFY(bench.RunTransfer());
    for (int line = 0; line < 3; ++line)
        bench.EditLine(line, "20", 60, line + 1, 0);
    connect(&bench.session, &ThermostatSession::transferProgress, this,
            [&](TransferKind, int line) {
                if (line == 1)
                    bench.device.injectErrorReply(0x10);
            });
    editor.btWriteProgramClick();
    QVERIFY(bench.RunTransfer());
    const ProgramTableModel& prg = editor.Model();
    const auto failure = [&](int row) {
        return prg.data(prg.index(row, ProgramTableModel::Time), ProgramTableModel::FailureRole)
            .toString();
    };
    QCOMPARE(failure(0), QString());
    QCOMPARE(failure(1), ProgramEditor::tr("отказ термостата"));
    QCOMPARE(failure(2), QString());
    QCOMPARE(prg.data(prg.index(1, ProgramTableModel::Time), Qt::BackgroundRole),
             QVariant(ProgramTableModel::FailedLineColor()));
    const QString said = bench.Find<QLabel>(bench.sheet, "lbProgramProgress")->text();
    QVERIFY2(said.contains(QStringLiteral("1 (") + ProgramEditor::tr("отказ термостата")),
             qPrintable(said));
    QVERIFY2(!said.contains(QRegularExpression(QStringLiteral("\\b[02] \\("))), qPrintable(said));
    QCOMPARE(bench.device.programLine(5, 0), (sim::ProgramLine{200, 60, 1, 0}));
    QCOMPARE(bench.device.programLine(5, 2), (sim::ProgramLine{200, 60, 3, 0}));

    // Changing one field is enough to clear the mark, since the failure belonged to the values
    // that were sent.
    bench.Edit(1, ProgramTableModel::Time, QStringLiteral("61"));
    QCOMPARE(failure(1), QString());
}

// Lines a write leaves out are named before anything is said of the write itself; a write the
// device confirmed line by line says so.
void tst_ProgramEditor::writeSaysTheLinesItLeavesOutAndConfirmsASuccess() {
    Bench bench;
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    bench.Tabs()->setCurrentIndex(6);
    QVERIFY(bench.RunTransfer());
    bench.EditLine(0, "20", 60, 1, 0);
    bench.EditLine(1, "30", 60, 0, 0);
    bench.Parse(QStringLiteral("<05 6 2 0.0 0 0 0")); // an unwritten line: 0/0/0
    for (int line = 3; line < 11; ++line)
        QVERIFY(editor.Model().setData(editor.Model().index(line, ProgramTableModel::SetPoint),
                                       QString())); // emptied: no longer a line
    for (int line = 3; line < 11; ++line)
        for (int column :
             {ProgramTableModel::Time, ProgramTableModel::NextLine, ProgramTableModel::Mode})
            QVERIFY(editor.Model().setData(editor.Model().index(line, column), QString()));
    editor.btWriteProgramClick();
    QVERIFY(bench.RunTransfer());
    const QString said = bench.Find<QLabel>(bench.sheet, "lbProgramProgress")->text();
    QVERIFY2(
        said.contains(ProgramEditor::tr("Программа %1 записана, термостат подтвердил строки %2.")
                          .arg(6)
                          .arg(QStringLiteral("0, 1"))),
        qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("2 (")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("3, 4, 5, 6, 7, 8, 9, 10")), qPrintable(said));

    // Nothing valid: nothing goes out, and that is said.
    QSignalSpy started(&bench.session, &ThermostatSession::transferStarted);
    for (int line : {0, 1})
        QVERIFY(
            editor.Model().setData(editor.Model().index(line, ProgramTableModel::Time), QString()));
    editor.btWriteProgramClick();
    QCOMPARE(started.count(), 0);
    auto* message = bench.Find<QLabel>(bench.sheet, "lbProgramMessage");
    QVERIFY(!message->isHidden());
    QVERIFY(message->text().contains(QStringLiteral("2 (")));
}

// The device stops answering from line 4 on: the lines it did not give are not known, and the
// preview says the walk stops at an unknown line, never that the program ends there.
void tst_ProgramEditor::lineTheReadDidNotGetIsUnknownNeverTheEnd() {
    Bench bench;
    for (int line = 0; line < 11; ++line) // program 1: each line leads to the next
        bench.device.receive(QStringLiteral("\r05 1 %1 25.0 10 %2 0\r")
                                 .arg(line)
                                 .arg((line + 1) % 11)
                                 .toStdString());
    // Takes away what the device answered to these direct writes, so that the session does not
    // find it on opening.
    bench.device.readAll();
    QCOMPARE(bench.device.programLine(1, 10), (sim::ProgramLine{250, 10, 0, 0}));
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    connect(&bench.session, &ThermostatSession::transferProgress, this,
            [&](TransferKind, int line) {
                if (line == 4)
                    bench.device.setSilent(true);
            });
    bench.Tabs()->setCurrentIndex(1);
    QVERIFY(bench.RunTransfer());
    const ProgramRows rows = editor.Model().Rows();
    QCOMPARE(rows[3], Row(1, 3, 25.0, 10, 4, 0));
    QVERIFY(RowUnknown(rows[4]));
    const auto* preview = bench.Find<ProgramPreviewView>(bench.sheet, "Preview");
    const QString summary = preview->Summary()->text();
    QVERIFY2(summary.contains(
                 ProgramPreviewView::EndText(EndingAt(ProgramPreview::End::UnknownLine, 4))),
             qPrintable(summary));
    QVERIFY(!summary.contains(
        ProgramPreviewView::EndText(EndingAt(ProgramPreview::End::InvalidLine, 4))));
}

// What a language change would lose: edits not yet written.
void tst_ProgramEditor::editsNotWrittenAreKnown() {
    Bench bench;
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    QVERIFY(!editor.HasUnwrittenEdits());
    bench.Tabs()->setCurrentIndex(2);
    QVERIFY(bench.RunTransfer());
    bench.EditLine(0, "20", 60, 1, 0);
    QVERIFY(editor.HasUnwrittenEdits());
    editor.btWriteProgramClick();
    QVERIFY(bench.RunTransfer());
    // A write that the device confirmed clears the flag, and so does the read further down, in
    // which the typed 61 is lost.
    QVERIFY(!editor.HasUnwrittenEdits());
    bench.Edit(0, ProgramTableModel::Time, QStringLiteral("61"));
    editor.btReadProgramClick(); // a read replaces the edits
    QVERIFY(bench.RunTransfer());
    QVERIFY(!editor.HasUnwrittenEdits());
}

// Creates the QApplication that the widgets need and runs the private slots as tests. The moc file
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ProgramEditor)
#include "tst_ProgramEditor.moc"
