// The program editor on its own: the table and grid, and its transfers against the virtual
// thermostat on a manual clock, with the reply drain and the link reports done by the test.

#include "Clock.h"
#include "FakeEnvironment.h"
#include "NXLInterface.h"
#include "ProgramEditor.h"
#include "ProgramGrid.h"
#include "ProgramPreviewView.h"
#include "ProgramTableModel.h"
#include "SimDriver.h"
#include "Thermostat.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace qm;

namespace {

constexpr int kGenerousMs = 10000; // matters only when a test fails
const QColor kErrorColor(255, 213, 213);

// A link over the virtual thermostat, the editor's sheet and page, and a telemetry box whose
// handler switches the stream as the window's does.
struct Bench {
    explicit Bench(sim::ThermostatOptions options = {}) : device(options) {
        LinkTiming timing;
        timing.pollMs = 2;
        timing.closePromptWaitMs = 200;
        link.SetTiming(timing);
        QObject::connect(&cbTelemetry, &QCheckBox::toggled,
                         [this](bool on) { link.SendCommand(on ? "02 1 10" : "02 0"); });
        editor =
            std::make_unique<ProgramEditor>(&sheet, &page, &cbTelemetry, [this] { return &link; });
        editor->SetErrorColor(kErrorColor);
    }
    ~Bench() { link.Close(); }

    bool OpenSession() {
        if (!link.Open())
            return false;
        link.StartSession();
        return true;
    }

    // What the window does on every report: the drain hands program lines over, then the
    // editor hears of the report.
    void Drain() {
        for (const ReceivedLine& line : link.TakeReplies()) {
            if (line.kind == LineKind::ProgramLineReply)
                editor->ParseProgramLineReply(QString::fromStdString(line.text));
        }
        editor->OnLinkReport();
    }

    bool RunTransfer() {
        QElapsedTimer guard;
        guard.start();
        while (editor->TransferRunning() && guard.elapsed() < kGenerousMs) {
            link.hReplyQueued.Wait(20);
            Drain();
            QCoreApplication::processEvents();
        }
        Drain();
        return !editor->TransferRunning();
    }

    bool WaitForTelemetry(bool on) {
        QElapsedTimer guard;
        guard.start();
        while (device.snapshot().telemetryOn != on && guard.elapsed() < kGenerousMs)
            QTest::qWait(2);
        Drain();
        return device.snapshot().telemetryOn == on;
    }

    void Edit(int row, int column, const QString& text) {
        QVERIFY(editor->Model().setData(editor->Model().index(row, column), text));
    }
    // Sets a line's four editable fields.
    void EditLine(int row, const QString& setPoint, int time, int next, int mode) {
        Edit(row, ProgramTableModel::SetPoint, setPoint);
        Edit(row, ProgramTableModel::Time, QString::number(time));
        Edit(row, ProgramTableModel::NextLine, QString::number(next));
        Edit(row, ProgramTableModel::Mode, QString::number(mode));
    }

    sim::ManualClock clock;
    sim::Thermostat device;
    sim::SimDriver driver{device, clock};
    test::FakeEnvironment environment;
    NXLInterface link{driver, environment};
    QWidget sheet;
    QWidget page;
    QCheckBox cbTelemetry;
    std::unique_ptr<ProgramEditor> editor;
};

ProgramRow Row(int prog, int line, double setPoint, int time, int next, int mode) {
    return {prog, line, setPoint, time, next, mode};
}

ProgramPreview EndingAt(ProgramPreview::End end, int line) {
    ProgramPreview preview;
    preview.end = end;
    preview.endLine = line;
    return preview;
}

} // namespace

class tst_ProgramEditor : public QObject {
    Q_OBJECT
private slots:
    void tableHasElevenEmptyRowsAndTheTabs();
    void invalidRowsAreColouredAndNanShownOutsideEditing();
    void cellEditorsTakeOnlyNumbers();
    void previewFollowsEdits();
    void writeThenReadBackGivesTheSameRows();
    void onlyValidRowsAreWrittenInOrder();
    void writingBeforeAnyReadSendsNothing();
    void writeGoesToTheStoredProgramAfterATabSwitchWithoutSession();
    void readWithTelemetryStopsAndRestartsTheStream();
    void errorReplyStopsTheReadAndTelemetryComesBack();
    void controlsAreInertDuringATransfer();
};

void tst_ProgramEditor::tableHasElevenEmptyRowsAndTheTabs() {
    Bench bench;
    const ProgramTableModel& prg = bench.editor->Model();
    QCOMPARE(prg.rowCount(), 11);
    for (int row = 0; row < 11; ++row) {
        QCOMPARE(prg.data(prg.index(row, ProgramTableModel::LineNum)).toString(),
                 QString::number(row));
        QCOMPARE(prg.data(prg.index(row, ProgramTableModel::SetPoint)).toString(), QString());
        QVERIFY(!prg.data(prg.index(row, 0), ProgramTableModel::OkRole).toBool());
    }
    QVERIFY(!(prg.flags(prg.index(0, ProgramTableModel::ProgNum)) & Qt::ItemIsEditable));
    QVERIFY(!(prg.flags(prg.index(0, ProgramTableModel::LineNum)) & Qt::ItemIsEditable));
    QVERIFY(prg.flags(prg.index(0, ProgramTableModel::Mode)) & Qt::ItemIsEditable);
    QTabBar* tabs = bench.sheet.findChild<QTabBar*>("PrgTab");
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 10);
    QCOMPARE(tabs->tabText(0), QStringLiteral(" PRG0"));
    QCOMPARE(tabs->tabText(9), QStringLiteral(" PRG9"));
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(bench.sheet.findChild<ProgramGrid*>("DBGridEh1"));
    QVERIFY(bench.page.findChild<QToolButton*>("btReadProgram"));
    QVERIFY(bench.page.findChild<QToolButton*>("btWriteProgram"));
}

void tst_ProgramEditor::invalidRowsAreColouredAndNanShownOutsideEditing() {
    Bench bench;
    ProgramEditor& editor = *bench.editor;
    const ProgramTableModel& prg = editor.Model();
    editor.ParseProgramLineReply("<05 3 4 25.5 600 5 1");
    editor.ParseProgramLineReply("<05 3 5 abc 600 6 1");
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    struct Case {
        int row, column;
        QVariant background;
    };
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
    const QModelIndex nan = prg.index(5, ProgramTableModel::SetPoint);
    QCOMPARE(prg.data(nan, Qt::DisplayRole).toString(), QStringLiteral("NAN"));
    QCOMPARE(prg.data(nan, Qt::EditRole).toString(), QStringLiteral("-1000"));

    // A reply without its last number stores mode -1; program 12 or line 11 change nothing.
    QVERIFY(!editor.ParseProgramLineReply("<05 3 4 25.5 600 5"));
    QCOMPARE(prg.Rows()[4], Row(3, 4, 25.5, 600, 5, -1));
    QCOMPARE(prg.data(prg.index(4, ProgramTableModel::SetPoint), Qt::BackgroundRole),
             QVariant(kErrorColor));
    const ProgramRows before = prg.Rows();
    editor.ParseProgramLineReply("<05 12 4 25.5 600 5 1");
    editor.ParseProgramLineReply("<05 3 11 25.5 600 5 1");
    QCOMPARE(prg.Rows(), before);
}

void tst_ProgramEditor::cellEditorsTakeOnlyNumbers() {
    Bench bench;
    ProgramGrid* grid = bench.editor->DBGridEh1;
    bench.sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bench.sheet));
    struct Case {
        int column;
        const char* typed;
        QString stored; // what the cell holds after Enter
        bool refused;   // the editor stays open
    };
    const Case cases[] = {
        {ProgramTableModel::Time, "12x3", "123", false}, // the letter cannot be typed
        {ProgramTableModel::Time, "-", "123", true},     // not a number: the cell keeps its value
        {ProgramTableModel::SetPoint, "2a5.5", "25.5", false},
        {ProgramTableModel::Mode, "7", "7", false},
    };
    for (const Case& c : cases) {
        const QModelIndex cell = grid->model()->index(2, c.column);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* line = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        QVERIFY(line);
        line->clear();
        QTest::keyClicks(line, c.typed);
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents(); // the grid commits on a queued call
        QCOMPARE(grid->model()->data(cell, Qt::EditRole).toString(), c.stored);
        if (c.refused) {
            QVERIFY(grid->indexWidget(cell)); // still editing
            QTest::keyClick(line, Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
        QVERIFY(!grid->indexWidget(cell));
    }
}

void tst_ProgramEditor::previewFollowsEdits() {
    Bench bench;
    ProgramEditor& editor = *bench.editor;
    for (int line = 0; line < 4; ++line)
        editor.ParseProgramLineReply(QStringLiteral("<05 1 %1 0.0 0 0 0").arg(line));
    bench.EditLine(0, "20", 60, 1, 0);
    bench.EditLine(1, "40", 120, 2, 0);
    QCOMPARE(
        editor.Preview->Summary()->text(),
        QStringList({ProgramPreviewView::PassTimeText(180),
                     ProgramPreviewView::EndText(EndingAt(ProgramPreview::End::InvalidLine, 2)),
                     ProgramPreviewView::UnreachableText({})})
            .join('\n'));
    bench.EditLine(3, "30", 10, 3, 0);
    bench.Edit(1, ProgramTableModel::NextLine, "1");
    QVERIFY(editor.Preview->Summary()->text().contains(
        ProgramPreviewView::EndText(EndingAt(ProgramPreview::End::Repeats, 1))));
    QVERIFY(editor.Preview->Summary()->text().contains(ProgramPreviewView::UnreachableText({3})));
}

void tst_ProgramEditor::writeThenReadBackGivesTheSameRows() {
    Bench bench;
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    editor.PrgTab->setCurrentIndex(2); // in a session: reads program 2
    QVERIFY(bench.RunTransfer());
    QCOMPARE(editor.Model().Rows()[10].ProgNum, std::optional<int>(2));
    bench.EditLine(0, "20.5", 60, 1, 0);
    bench.EditLine(1, "-12.3", 65535, 10, 1);
    bench.EditLine(10, "90", 1, 0, 1);
    editor.btWriteProgramClick();
    QVERIFY(bench.RunTransfer());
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
    editor.PrgTab->setCurrentIndex(4);
    QVERIFY(bench.RunTransfer());
    bench.EditLine(0, "10", 5, 1, 0);
    bench.EditLine(1, "20", 5, 0, 0);
    bench.EditLine(2, "30", 0, 0, 0);  // time 0
    bench.EditLine(3, "95", 5, 0, 0);  // above the limit
    bench.EditLine(4, "30", 5, 11, 0); // no such next line
    QSignalSpy progress(&editor.Transfer(), &ProgramTransfer::progress);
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

void tst_ProgramEditor::writingBeforeAnyReadSendsNothing() {
    Bench bench;
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    bench.EditLine(0, "10", 5, 1, 0); // no program number: still invalid
    QSignalSpy started(&editor.Transfer(), &ProgramTransfer::started);
    editor.btWriteProgramClick();
    QCOMPARE(started.count(), 0);
    QVERIFY(!editor.TransferRunning());
}

void tst_ProgramEditor::writeGoesToTheStoredProgramAfterATabSwitchWithoutSession() {
    Bench bench;
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    editor.PrgTab->setCurrentIndex(3);
    QVERIFY(bench.RunTransfer());
    bench.EditLine(0, "15", 30, 0, 1);
    bench.link.Close();
    QSignalSpy started(&editor.Transfer(), &ProgramTransfer::started);
    editor.PrgTab->setCurrentIndex(7); // no session: nothing is read
    QCOMPARE(started.count(), 0);
    QCOMPARE(editor.Model().Rows()[0], Row(3, 0, 15.0, 30, 0, 1));

    QVERIFY(bench.OpenSession());
    editor.btWriteProgramClick();
    QVERIFY(bench.RunTransfer());
    QCOMPARE(bench.device.programLine(3, 0), (sim::ProgramLine{150, 30, 0, 1}));
    QCOMPARE(bench.device.programLine(7, 0), sim::ProgramLine{});
}

void tst_ProgramEditor::readWithTelemetryStopsAndRestartsTheStream() {
    Bench bench;
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    bench.cbTelemetry.setChecked(true);
    QVERIFY(bench.WaitForTelemetry(true));
    QList<bool> streamAtRequest;
    connect(&editor.Transfer(), &ProgramTransfer::progress, this,
            [&] { streamAtRequest << bench.device.snapshot().telemetryOn; });
    editor.btReadProgramClick();
    QVERIFY(bench.RunTransfer());
    QCOMPARE(streamAtRequest, QList<bool>(11, false));
    QVERIFY(bench.cbTelemetry.isChecked());
    QVERIFY(bench.WaitForTelemetry(true));
}

void tst_ProgramEditor::errorReplyStopsTheReadAndTelemetryComesBack() {
    Bench bench;
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    // Rows from an earlier read that the device's program does not match.
    for (int line = 0; line < 11; ++line)
        editor.ParseProgramLineReply(QStringLiteral("<05 0 %1 1.5 9 9 1").arg(line));
    const ProgramRows earlier = editor.Model().Rows();
    bench.cbTelemetry.setChecked(true);
    QVERIFY(bench.WaitForTelemetry(true));
    // The device refuses the request for line 3.
    QList<int> requested;
    connect(&editor.Transfer(), &ProgramTransfer::progress, this,
            [&](ProgramTransfer::Kind, int line) {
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
    for (int line = 3; line < 11; ++line)
        QCOMPARE(rows[line], earlier[line]);
    QVERIFY(bench.cbTelemetry.isChecked());
    QVERIFY(bench.WaitForTelemetry(true));
}

void tst_ProgramEditor::controlsAreInertDuringATransfer() {
    Bench bench;
    QVERIFY(bench.OpenSession());
    ProgramEditor& editor = *bench.editor;
    QList<bool> enabled;
    QStringList progressTexts;
    connect(&editor.Transfer(), &ProgramTransfer::progress, this, [&] {
        enabled << editor.btReadProgram->isEnabled() << editor.btWriteProgram->isEnabled()
                << editor.PrgTab->isEnabled();
        // A second start inside the first is refused.
        editor.btReadProgramClick();
    });
    connect(&editor.Transfer(), &ProgramTransfer::progress, this,
            [&] { progressTexts << editor.lbProgramProgress->text(); });
    QSignalSpy started(&editor.Transfer(), &ProgramTransfer::started);
    editor.btReadProgramClick();
    QVERIFY(bench.RunTransfer());
    QCOMPARE(started.count(), 1);
    QCOMPARE(enabled, QList<bool>(33, false));
    QVERIFY(editor.btReadProgram->isEnabled() && editor.btWriteProgram->isEnabled() &&
            editor.PrgTab->isEnabled());
    QCOMPARE(progressTexts.size(), 11);
    QCOMPARE(progressTexts.first(), QStringLiteral("Чтение: строка 1 из 11"));
    QCOMPARE(progressTexts.last(), QStringLiteral("Чтение: строка 11 из 11"));
    QVERIFY(editor.lbProgramProgress->text().isEmpty());
}

QTEST_MAIN(tst_ProgramEditor)
#include "tst_ProgramEditor.moc"
