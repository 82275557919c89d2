// SPDX-License-Identifier: GPL-3.0-or-later
// The main window offscreen, with the real data module on the virtual thermostat: navigation,
// the hidden terminal page, the stored page, the looks, the status bar and the translations.

#include "AlertText.h"
#include "AppLinkEnvironment.h"
#include "DriverChoice.h"
#include "Lamp.h"
#include "Log.h"
#include "RangeSlider.h"
#include "Ribbon.h"
#include "SettingsKeys.h"
#include "SettingsStorage.h"
#include "Startup.h"
#include "StartupValues.h"
#include "StatusLines.h"
#include "TDM.h"
#include "TfrmThermostat.h"
#include "WindowParts.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <memory>

using namespace qm;
using test::Child;

namespace {

// What start-up would pass: the test's data folder and event log.
WindowSettings Settings() {
    // AppStartup() is read at each call, so a window built after initTestCase gets the event log
    // in the temporary folder.
    return {AppStartup().AppDataPath, AppStartup().EventLogFileName, AppStartup().UseLogEvents,
            QLocale()};
}

// A window joined to its data module as start-up does it, on a settings file of the test.
struct Session {
    // The window comes first because the TDM constructor takes a reference to it. The storage is
    // pointed at the test's file before SetDataModule joins the two, so that the window takes its
    // stored page and placement from that file.
    explicit Session(const QString& settingsFile) {
        window = std::make_unique<TfrmThermostat>(Settings());
        dm = std::make_unique<TDM>(*window, driver.driver(), environment);
        dm->AppStorage().SetFileName(settingsFile);
        window->SetDataModule(*dm);
    }
    ~Session() {
        window.reset(); // the data module outlives the window and writes the file last
        dm.reset();
    }

    // Parts are looked up by object name on each call, so nothing is cached that a rebuilt or
    // re-parented control could leave stale.
    Ribbon& ribbon() const { return *Child<Ribbon>(window.get(), "ToolBarPager"); }
    QWidget* widget(const char* name) const { return Child<QWidget>(window.get(), name); }
    // Turns a page's object name into its index, so that a test need not know the order of the
    // pages. "LogTab", for example, gives 5.
    int index(const char* page) const { return ribbon().IndexOf(widget(page)); }
    QString activePage() const { return ribbon().ActivePage()->objectName(); }
    // The sheet is the content below the ribbon, held in a stacked widget of its own. The tests
    // compare it apart from the ribbon's active page because the two are separate widgets that
    // have to change together.
    QWidget* currentSheet() const {
        return Child<QStackedWidget>(window.get(), "Pager")->currentWidget();
    }
    // Calls the handler directly, with no key event, so it needs neither focus nor an active
    // window. The real key is tried once, at the end of f9ShowsAndHidesTheTerminalPage.
    void pressF9() const { window->ApplicationEvents1ShortCut(); }

    // Members are destroyed in reverse order of declaration. The driver and the environment stand
    // first because the data module is built with them and has to be gone before they are.
    DriverChoice driver{true, std::string()};
    AppLinkEnvironment environment;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TfrmThermostat> window;
};

// A file that is missing and one that is empty both give an empty array, so a comparison with
// expected text fails in either case.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// grab() renders the widget with its children, whether or not anything covers it. The point is
// counted in image pixels, which match widget coordinates at a device pixel ratio of 1.
QColor PixelOf(QWidget* widget, QPoint at) {
    return widget->grab().toImage().pixelColor(at);
}

// A point of a glow button's own background: inside its border, clear of icon and text.
QPoint ButtonBackground(const QWidget* button) {
    return {3, button->height() / 2};
}

// The regulation strip's controls, in the strip's order.
const char* const kStripControls[] = {
    "lbT_Main", "lbMode",         "cbTelemetry",   "spinTelemetryPeriod", "RangeMinMax", "btStart",
    "btStop",   "Line1",          "Line2",         "edSetPoint",          "edProgNum",   "rbTemp",
    "rbProg",   "btSetPointSave", "btProgNumSave", "btMinMaxSave"};

} // namespace

// Most tests build a Session of their own on one settings path that is emptied before each of
// them, so they do not depend on their order. What they do share is process-wide: the AppStartup()
// values, the QSettings store and the installed translators. A test that changes one of the first
// or last puts it back at its end.
class tst_MainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startsWithTitleAndPages();
    void f9ShowsAndHidesTheTerminalPage();
    void stripFollowsEveryPage();
    void storedPageIsRestoredButNeverTheTerminal();
    void alarmLookIsReplacedByTheNextLook();
    void statusBarPanelsShareTheWidth();
    void statusPanelsShowOnlyBoldTags();
    void englishCatalogueTranslatesTheWindow();
    void controlStatesReachTheirControls();
    void commandHistoryIsKeptForTheTerminal();
    void deviceCaptionShowsNoControlCharacters();
    void storedPlacementFitsTheScreen_data();
    void storedPlacementFitsTheScreen();
    void firstRunInAMissingPerUserFolderWritesBothLogs();
    void germanCatalogueTranslatesWhatTheWindowShows();
    void qtsOwnTextsFollowTheLanguage();
    void furtherWindowOpensOffsetFromTheStoredPlacement();

private:
    // One path for all tests. Sessions that follow each other within a test share the file, which
    // is how a restart of the program is played.
    QString settingsFile() const { return dir_.filePath(QStringLiteral("qm7350.cfg")); }
    QTemporaryDir dir_;
};

// The QSettings path has to be redirected before the first QSettings object is made, as Qt does
// not apply it to existing ones. On Unix this keeps commandHistoryIsKeptForTheTerminal, which
// clears a store, away from the user's own settings.
void tst_MainWindow::initTestCase() {
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("settings"));
    AppStartup().EventLogFileName = dir_.filePath(QStringLiteral("Log/EventLog.log"));
    AppStartup().UseLogEvents = true;
}

// Qt Test calls this before each test function and also before each data row, so the rows of
// storedPlacementFitsTheScreen do not see each other's values. With no file there, remove() merely
// returns false.
void tst_MainWindow::init() {
    QFile::remove(settingsFile());
}

void tst_MainWindow::startsWithTitleAndPages() {
    Session s(settingsFile());
    s.window->show();
    QCOMPARE(s.window->windowTitle(), QStringLiteral("QM7350 Термостат"));
    QCOMPARE(s.ribbon().Caption(), QStringLiteral("QM7350 Термостат"));
    QVERIFY(s.window->EventLog() != nullptr);
    QCOMPARE(TfrmThermostat::ErrorColor(), QColor(255, 213, 213));

    // The rows stand in the order of the page indices. Only three of the six pages have a visible
    // tab; the others exist all the same and can be made active by index.
    const struct {
        const char* page;
        bool tabShown;
    } pages[] = {{"Program", true}, {"Config", false},   {"Regulation", false},
                 {"Monitor", true}, {"Terminal", false}, {"LogTab", true}};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(s.ribbon().Page(i)->objectName(), QLatin1String(pages[i].page));
        QCOMPARE(s.ribbon().IsPageVisible(i), pages[i].tabShown);
    }
    // First start: nothing stored, the journal page. Without a session it is disabled, and the
    // monitor page stands in for it - its tab the current one, not a greyed journal tab.
    QCOMPARE(s.ribbon().WantedPageIndex(), s.index("LogTab"));
    QVERIFY(!s.widget("LogTab")->isEnabled());
    // The wanted page and the active one differ here: the ribbon keeps 5 (LogTab) as wanted while
    // 3 (Monitor) is shown. That memory is what brings the journal page back at the end of this
    // test.
    QCOMPARE(s.activePage(), QStringLiteral("Monitor"));
    QCOMPARE(s.currentSheet(), s.widget("TabMonitor"));
    // Only a direct child is accepted, so that a tab bar somewhere inside a page cannot be taken
    // for the ribbon's own.
    auto* tabs = s.ribbon().findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(tabs);
    QCOMPARE(tabs->currentIndex(), s.index("Monitor"));
    QVERIFY(!Child<Lamp>(s.window.get(), "LED_Connect")->IsOn());
    // Nothing the device reports is known yet.
    QCOMPARE(Child<QLabel>(s.window.get(), "lbT_Main")->text(), QStringLiteral("—"));
    for (const char* label : {"lbMode", "Line1", "Line2"})
        QVERIFY(Child<QLabel>(s.window.get(), label)->text().isEmpty());
    // Once the pages may be used, the journal page asked for is shown.
    s.window->SetRibbonPagesEnabled(true);
    QCOMPARE(s.activePage(), QStringLiteral("LogTab"));
    QCOMPARE(tabs->currentIndex(), s.index("LogTab"));
}

void tst_MainWindow::f9ShowsAndHidesTheTerminalPage() {
    Session s(settingsFile());
    s.window->show();
    // Without this the journal page would be disabled, and it could not be the one that takes over
    // from the terminal below.
    s.window->SetRibbonPagesEnabled(true); // as in a session
    const int terminal = s.index("Terminal");

    // Shown, then hidden while another page is active: only the tab goes.
    s.ribbon().SetActivePage(s.index("Monitor"));
    s.pressF9();
    QVERIFY(s.ribbon().IsPageVisible(terminal));
    s.pressF9();
    QVERIFY(!s.ribbon().IsPageVisible(terminal));
    QCOMPARE(s.activePage(), QStringLiteral("Monitor"));

    // Hidden while active: the next page by index takes over, with its sheet.
    s.pressF9();
    s.ribbon().SetActivePage(terminal);
    QCOMPARE(s.currentSheet(), s.widget("TabTerminal"));
    s.pressF9();
    QVERIFY(!s.ribbon().IsPageVisible(terminal));
    // The terminal page has index 4, so the next one is 5, the journal page, although Monitor was
    // the page shown before.
    QCOMPARE(s.activePage(), QStringLiteral("LogTab"));
    QCOMPARE(s.currentSheet(), s.widget("TabLog"));
    // The regulation strip has moved too: its controls are children of whichever page is active.
    QCOMPARE(s.widget("btStart")->parentWidget(), s.widget("LogTab"));

    // The real key reaches the handler from anywhere in the application.
    s.window->activateWindow();
    // Activation arrives through the event loop, so the key is sent only after the window really
    // is active.
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    // The key goes to an edit field of the strip, not to the window, to show that the focused
    // control does not keep it for itself. The tab was hidden by the last pressF9, so finding it
    // visible means that the handler ran.
    QTest::keyClick(s.widget("edSetPoint"), Qt::Key_F9);
    QVERIFY(s.ribbon().IsPageVisible(terminal));
}

void tst_MainWindow::stripFollowsEveryPage() {
    Session s(settingsFile());
    s.window->show();
    s.window->SetRibbonPagesEnabled(true); // as in a session
    // Every control of the strip carries its name.
    QList<QWidget*> controls;
    for (const char* name : kStripControls)
        controls << s.widget(name);
    // Geometry is relative to the parent. Equal rectangles under every page therefore mean that
    // the strip stays in place to the eye while its parent changes.
    QHash<QWidget*, QRect> placed;
    for (QWidget* control : controls)
        placed.insert(control, control->geometry());

    const char* const sheets[] = {"TabProgram", "TabConfig",   "TabRegulation",
                                  "TabMonitor", "TabTerminal", "TabLog"};
    // The order jumps forwards and backwards, visits all six pages, those without a visible tab
    // included, and ends where it began, so a control left behind on an earlier page would be
    // noticed.
    for (int i : {0, 3, 1, 4, 2, 5, 0}) {
        s.ribbon().SetActivePage(i);
        QCOMPARE(s.currentSheet(), s.widget(sheets[i]));
        for (QWidget* control : controls) {
            QCOMPARE(control->parentWidget(), s.ribbon().Page(i));
            QCOMPARE(control->geometry(), placed.value(control));
            // QWidget::setParent hides the widget it moves, so each control has to be shown again
            // after the change of page. Without that the parent and the geometry would be right
            // and the strip still empty.
            QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
        }
    }
}

void tst_MainWindow::storedPageIsRestoredButNeverTheTerminal() {
    {
        // The braces end each session before the next one starts, since the file is written last
        // when the data module goes.
        Session first(settingsFile());
        first.window->show();
        first.ribbon().SetActivePage(first.index("Monitor"));
        first.window->close();
    }
    {
        Session second(settingsFile());
        second.window->show();
        QCOMPARE(second.activePage(), QStringLiteral("Monitor"));
        QCOMPARE(second.currentSheet(), second.widget("TabMonitor"));
        second.pressF9();
        second.ribbon().SetActivePage(second.index("Terminal"));
        second.window->close();
        // Read straight after close(), with the data module still alive: closing has already put
        // the page into the storage. The terminal page was asked for last, yet the journal page is
        // what gets stored.
        QCOMPARE(second.dm->AppStorage().ReadString("Main\\ToolBarPager.ActivePage", {}),
                 QStringLiteral("LogTab"));
    }
    Session third(settingsFile());
    third.window->show();
    // The wanted page is compared, not the active one. With no session the journal page is
    // disabled and Monitor would be shown in its place.
    QCOMPARE(third.ribbon().WantedPageIndex(), third.index("LogTab"));
    QVERIFY(!third.ribbon().IsPageVisible(third.index("Terminal")));
}

void tst_MainWindow::alarmLookIsReplacedByTheNextLook() {
    Session s(settingsFile());
    // A fixed size keeps the sample points on the same spot of the button and the panel in every
    // grab below.
    s.window->resize(800, 600);
    s.window->show();
    QWidget* button = s.widget("btStart");
    button->setEnabled(true); // as in a session; a disabled button is paler
    QWidget* panel = s.widget("PagerPanel");
    const QPoint panelPoint(1, 1);
    const QColor red(255, 0, 0);

    // The colours of the untouched window are the reference. They must come back exactly when the
    // silver look is applied later, which also shows that silver is the look at start.
    const QColor silverButton = PixelOf(button, ButtonBackground(button));
    const QColor silverPanel = PixelOf(panel, panelPoint);
    const QColor silverTabs = s.ribbon().Colors().tab;
    s.window->ApplyLook(Styler::kToolbarLuna, Styler::kPanelLuna, Styler::kStatusBarLuna);
    const QColor blueButton = PixelOf(button, ButtonBackground(button));
    QVERIFY(blueButton != silverButton);
    // Being different from silver is not enough; the blue part must also outweigh the red one, so
    // that a leftover of the alarm colour could not pass.
    QVERIFY(blueButton.blue() > blueButton.red());

    s.dm->actErrorPaint()->trigger();
    // Exact red at the sample point, so the alarm look replaces the background here and does not
    // merely tint it.
    QCOMPARE(PixelOf(button, ButtonBackground(button)), red);
    QCOMPARE(PixelOf(panel, panelPoint), red);
    QCOMPARE(s.ribbon().Colors().tab, red);

    s.window->ApplyLook(Styler::kToolbarSilver, Styler::kPanelSilver, Styler::kStatusBarSilver);
    QCOMPARE(PixelOf(button, ButtonBackground(button)), silverButton);
    QCOMPARE(PixelOf(panel, panelPoint), silverPanel);
    QCOMPARE(s.ribbon().Colors().tab, silverTabs);

    // The look the alarm painted over comes back when the next report brings it again.
    s.dm->actErrorPaint()->trigger();
    QCOMPARE(PixelOf(panel, panelPoint), red);
    // The arguments equal those of the previous ApplyLook call. If the window skipped a look it
    // believes it already has, the red would stay, so the alarm has to make the same look count as
    // new.
    s.window->ApplyLook(Styler::kToolbarSilver, Styler::kPanelSilver, Styler::kStatusBarSilver);
    QCOMPARE(PixelOf(button, ButtonBackground(button)), silverButton);
    QCOMPARE(PixelOf(panel, panelPoint), silverPanel);
    QCOMPARE(s.ribbon().Colors().tab, silverTabs);
    // The round session button keeps its own look throughout.
    QVERIFY(s.widget("AdvShapeButton1")->styleSheet().contains("transparent"));
}

void tst_MainWindow::statusBarPanelsShareTheWidth() {
    Session s(settingsFile());
    s.window->show();
    s.window->resize(800, 600);
    QStatusBar* bar = Child<QStatusBar>(s.window.get(), "StatusBar");
    // The resize reaches the status bar through the event loop, hence the retrying comparison
    // before any width is read.
    QTRY_COMPARE(bar->width(), 800);
    QLabel* const panels[] = {Child<QLabel>(s.window.get(), "StatusPanel0"),
                              Child<QLabel>(s.window.get(), "StatusPanel1"),
                              Child<QLabel>(s.window.get(), "StatusPanel2")};

    // Checks that the middle panel takes what the outer two leave, less 4 pixels. With a bar of
    // 800 and outer panels of 200 and 150 it has to be 446 wide. Widths are read at each call, so
    // the same check serves after every change. A failed QCOMPARE returns from the lambda only,
    // but the test is still marked as failed.
    const auto middleFills = [&] {
        QCOMPARE(panels[1]->width(), bar->width() - panels[0]->width() - panels[2]->width() - 4);
        // QRect::right() is left + width - 1, so a panel that ends flush with a bar of 800 has its
        // right edge at 799.
        QCOMPARE(panels[2]->geometry().right(), bar->width() - 1);
    };
    QCOMPARE(panels[2]->width(), TfrmThermostat::kLastPanelMinWidth);
    middleFills();

    // A longer identity widens panel 0, a long status text panel 2; panel 1 gives way.
    const int middleBefore = panels[1]->width();
    s.window->SetStatusPanelText(0, QStringLiteral("<b>QM7350 FW 2.14 SN 004711"));
    // Read with no return to the event loop, so SetStatusPanelText has to lay out the panels
    // itself before it returns.
    QVERIFY(panels[1]->width() < middleBefore);
    middleFills();
    s.window->SetStatusPanelText(2, QString(30, QLatin1Char('x')));
    QVERIFY(panels[2]->width() > TfrmThermostat::kLastPanelMinWidth);
    middleFills();

    s.window->resize(640, 600);
    QTRY_COMPARE(bar->width(), 640);
    middleFills();
}

void tst_MainWindow::statusPanelsShowOnlyBoldTags() {
    Session s(settingsFile());
    s.window->SetStatusPanelText(2, QStringLiteral("Статус устройства: <b>0х0041</b>"));
    QCOMPARE(Child<QLabel>(s.window.get(), "StatusPanel2")->text(),
             QStringLiteral("Статус устройства: <b>0х0041</b>"));
    // Text from the device is shown as it came, never taken as markup.
    s.window->SetStatusPanelText(0, QStringLiteral("<b>QM<i>7350</i> & co"));
    // Only the bold tag survives as markup. The i tags and the ampersand are escaped, so the label
    // prints them as characters.
    QCOMPARE(Child<QLabel>(s.window.get(), "StatusPanel0")->text(),
             QStringLiteral("<b>QM&lt;i&gt;7350&lt;/i&gt; &amp; co"));
    // The text is handed back as it was set, without the escapes. Reading a panel and setting it
    // again thus does not escape the text twice.
    QCOMPARE(s.window->StatusPanelText(0), QStringLiteral("<b>QM<i>7350</i> & co"));
}

void tst_MainWindow::englishCatalogueTranslatesTheWindow() {
    QTranslator english;
    // The catalogue has to lie in the folder of the test program. It is installed before the
    // window is built, so that texts set during construction are already looked up in it.
    QVERIFY(english.load(QCoreApplication::applicationDirPath() + QStringLiteral("/qm7350.ENU")));
    QCoreApplication::installTranslator(&english);
    {
        Session s(settingsFile());
        QCOMPARE(Child<QToolButton>(s.window.get(), "btStart")->text(), QStringLiteral("Start"));
        // Limits not reported yet: none shown.
        QCOMPARE(Child<RangeSlider>(s.window.get(), "RangeMinMax")->TrackLabel(),
                 QStringLiteral("Temperature limits Min: —  Max: —"));
        // Only the word after the device name is translated; the title begins with the same name
        // in any language.
        QVERIFY(s.window->windowTitle().startsWith(QLatin1String("QM7350")));
        QVERIFY(!s.window->windowTitle().contains(QStringLiteral("Термостат")));
        // The session's own texts are in the catalogue too.
        QCOMPARE(ThermostatSession::tr("Повторный запрос состояния после восстановления связи"),
                 QStringLiteral("State requested again after the connection was restored"));
        // The Russian source text is the key of a catalogue entry, here as in the check above, so
        // a changed source string without a matching entry would come out in Russian and fail.
        QCOMPARE(AlertMessageOf(Alert{AlertKind::Alarm, 0x0001}, DeviceState{}).title,
                 QStringLiteral("Thermostat alarm"));
    }
    // The session's block has ended by now, so no window has to react to the change of language.
    // If a check returns early this line is skipped, but the destructor of QTranslator takes it
    // out of the application as well.
    QCoreApplication::removeTranslator(&english);
}

void tst_MainWindow::controlStatesReachTheirControls() {
    Session s(settingsFile());
    // Pairs each flag with the control it governs. The Pager flag acts on whole sheets, and the
    // program sheet stands for them here.
    const std::pair<bool ControlStates::*, QWidget*> controls[] = {
        {&ControlStates::Pager, s.widget("TabProgram")},
        {&ControlStates::cbTelemetry, s.widget("cbTelemetry")},
        {&ControlStates::spinTelemetryPeriod, s.widget("spinTelemetryPeriod")},
        {&ControlStates::btStart, s.widget("btStart")},
        {&ControlStates::btStop, s.widget("btStop")},
        {&ControlStates::edProgNum, s.widget("edProgNum")},
        {&ControlStates::edSetPoint, s.widget("edSetPoint")},
        {&ControlStates::rbProg, s.widget("rbProg")},
        {&ControlStates::rbTemp, s.widget("rbTemp")},
        {&ControlStates::RangeMinMax, s.widget("RangeMinMax")},
        {&ControlStates::btMinMaxSave, s.widget("btMinMaxSave")},
        {&ControlStates::btSetPointSave, s.widget("btSetPointSave")},
        {&ControlStates::btProgNumSave, s.widget("btProgNumSave")},
    };
    // isEnabled() is false when any ancestor is disabled. The strip's controls are children of a
    // page, so with the pages off every flag would seem to have no effect.
    s.window->SetRibbonPagesEnabled(true);
    // One flag at a time is set and all thirteen controls are checked, 169 combinations. With only
    // btStop set, btStop must be enabled and the other twelve not, so two flags swapped in the
    // window would show. This relies on a new ControlStates having every flag false.
    for (const auto& [member, control] : controls) {
        ControlStates only;
        only.*member = true;
        s.window->ApplyControlStates(only);
        for (const auto& [other, otherControl] : controls)
            QVERIFY2(otherControl->isEnabled() == (other == member),
                     qPrintable(control->objectName() + " / " + otherControl->objectName()));
    }

    // Every sheet follows the session but the monitor's, which shows recorded runs at any time,
    // and the device list, which finds a device before any session.
    s.window->ApplyControlStates(ControlStates{});
    for (const char* sheet : {"TabProgram", "TabRegulation", "TabTerminal", "TabLog"})
        QVERIFY2(!s.widget(sheet)->isEnabled(), sheet);
    QVERIFY(s.widget("TabMonitor")->isEnabled());
    QVERIFY(s.widget("TabConfig")->isEnabled());
    // From here the ribbon pages are meant, not the sheets below them. Both have their own enabled
    // state, and both make the same exception for monitor and configuration.
    s.window->SetRibbonPagesEnabled(false);
    QVERIFY(s.widget("Monitor")->isEnabled());
    QVERIFY(s.widget("Config")->isEnabled());
    QVERIFY(!s.widget("LogTab")->isEnabled());

    // Only one button is set each time; the other must drop out by itself, as radio buttons
    // exclude each other. The inputs read must never report both as chosen.
    Child<QRadioButton>(s.window.get(), "rbProg")->setChecked(true);
    QVERIFY(s.window->ReadControlInputs().progChecked);
    QVERIFY(!s.window->ReadControlInputs().tempChecked);
    Child<QRadioButton>(s.window.get(), "rbTemp")->setChecked(true);
    QVERIFY(!s.window->ReadControlInputs().progChecked);
    QVERIFY(s.window->ReadControlInputs().tempChecked);
}

void tst_MainWindow::commandHistoryIsKeptForTheTerminal() {
    // The history lives in QSettings, not in the settings file that init() removes, so it is
    // cleared here, before the session exists, to start from an empty list.
    QSettings(QStringLiteral("NXL"), QStringLiteral("QM7350")).clear();
    Session s(settingsFile());
    QSignalSpy changed(s.window.get(), &TfrmThermostat::CommandHistoryChanged);
    s.dm->AddToCommandHistory(QStringLiteral("06 1"));
    s.dm->AddToCommandHistory(QStringLiteral("07"));

    // Newest first: "07" was added last and stands at the front.
    const QStringList expected = {"07", "06 1"};
    QCOMPARE(s.window->CommandHistory(), expected);
    QCOMPARE(changed.count(), 2);
    // The signal carries the whole list and not just the new entry, so a receiver can replace what
    // it shows.
    QCOMPARE(changed.last().at(0).toStringList(), expected);
}

void tst_MainWindow::deviceCaptionShowsNoControlCharacters() {
    Session s(settingsFile());
    s.window->SetDeviceCaption(QStringLiteral("QM7350 FW 2.14\r\nSN 004711\r\n"), true);
    // A CR LF inside the text becomes one space, and the one at the end leaves nothing:
    // "2.14\r\nSN" turns into "2.14 SN".
    QCOMPARE(Child<QToolButton>(s.window.get(), "DeviceCaption")->text(),
             QStringLiteral("QM7350 FW 2.14 SN 004711"));
    // Unlike StatusPanelText, this returns the cleaned text and not the text that was passed in.
    QCOMPARE(s.window->DeviceCaptionText(), QStringLiteral("QM7350 FW 2.14 SN 004711"));
}

void tst_MainWindow::storedPlacementFitsTheScreen_data() {
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<bool>("fitWidth"); // the frame spans the screen's free width
    QTest::addColumn<bool>("fitHeight");

    // The rows are built from the real screen, so they hold for whatever size the platform
    // reports. The first row needs a screen with room for 700 by 500 at (30, 40).
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("fits: kept") << QRect(30, 40, 700, 500) << false << false;
    QTest::newRow("larger than the screen everywhere") << QRect(0, 0, 5000, 4000) << true << true;
    QTest::newRow("too wide, centre on the screen")
        << QRect(screen.left() - 500, 40, screen.width() + 1000, 500) << true << false;
    QTest::newRow("too high, centre on the screen")
        << QRect(30, screen.top() - 300, 700, screen.height() + 600) << false << true;
}

void tst_MainWindow::storedPlacementFitsTheScreen() {
    QFETCH(QRect, stored);
    QFETCH(bool, fitWidth);
    QFETCH(bool, fitHeight);
    {
        // Plays an earlier run that left this placement. It is flushed and the storage is gone
        // before the session opens the same file.
        SettingsStorage storage;
        storage.SetFileName(settingsFile());
        storage.WriteInteger(settings::kLeftPath, stored.left());
        storage.WriteInteger(settings::kTopPath, stored.top());
        storage.WriteInteger(settings::kWidthPath, stored.width());
        storage.WriteInteger(settings::kHeightPath, stored.height());
        QVERIFY(storage.Flush());
    }
    Session s(settingsFile());
    s.window->show();
    const QRect screen = s.window->screen()->availableGeometry();
    // The frame includes the window's borders and title, the client rectangle does not. Stored
    // values describe the client rectangle, while a window cut to the screen has to fit with its
    // frame, so the two branches below compare different rectangles.
    const QRect frame = s.window->frameGeometry();
    const QRect client = s.window->geometry();

    QVERIFY(screen.contains(frame));
    if (fitWidth) {
        QCOMPARE(frame.left(), screen.left());
        QCOMPARE(frame.width(), screen.width());
    } else {
        // Each axis is judged by itself: a window that is too wide is cut in width, but keeps its
        // stored top and height.
        QCOMPARE(client.left(), stored.left());
        QCOMPARE(client.width(), stored.width());
    }
    if (fitHeight) {
        QCOMPARE(frame.top(), screen.top());
        QCOMPARE(frame.height(), screen.height());
    } else {
        QCOMPARE(client.top(), stored.top());
        QCOMPARE(client.height(), stored.height());
    }
}

void tst_MainWindow::firstRunInAMissingPerUserFolderWritesBothLogs() {
    // An installed copy: its folder is not writable and the per-user folder does not exist yet.
    QTemporaryDir home;
    // A null array means that the variable was not set, which differs from set but empty. The
    // restore below needs the difference to unset it again.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toUtf8());
    // The environment is put back right after this call and before the first check, so a failing
    // check cannot leave the changed variable to later tests.
    StartupValues values = ReadStartupValues(home.filePath(QStringLiteral("bin/qm7350")),
                                             [](const QString&) { return false; });
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    QVERIFY(values.AppDataPath.startsWith(home.filePath(QStringLiteral("share/"))));
    // Reading the start-up values must not create anything. The folder appears only through
    // CreateDataFolder below.
    QVERIFY(!QFileInfo::exists(values.AppDataPath));
    values.UseLogDevice = true; // as a settings file that asks for the exchange log would
    // AppStartup() is shared by the whole process, so the old values are kept and put back before
    // the results are compared.
    const StartupValues before = AppStartup();
    AppStartup() = values;

    // The steps of start-up, in its order.
    QVERIFY(CreateDataFolder(values.AppDataPath));
    DriverChoice driver(true, std::string());
    AppLinkEnvironment environment;
    auto window = std::make_unique<TfrmThermostat>(WindowSettings{
        values.AppDataPath, values.EventLogFileName, values.UseLogEvents, QLocale()});
    TDM dm(*window, driver.driver(), environment);
    QStringList shown;
    // Installed before PrepareDataModule, so that a failure to open a file or log is collected in
    // the list instead of opening a box that nobody would close.
    dm.SetErrorBox([&shown](const QString& message) { shown << message; });
    PrepareDataModule(dm, values);
    window->SetDataModule(dm);
    LoadDataModuleSettings(dm, values);
    window->EventLog()->WriteLine("event");
    dm.Session()->Link().GetExchangeLog()->WriteLine("exchange");
    // The data module is declared after the window and would be destroyed before it at the end of
    // the function. The explicit reset keeps the order that Session keeps in its destructor.
    window.reset();
    AppStartup() = before;

    QCOMPARE(shown, QStringList());
    // The whole content is compared, so this also checks that WriteLine ends the line with CR LF
    // and that start-up and closing wrote nothing else to the log.
    QCOMPARE(ReadFile(values.AppDataPath + QStringLiteral("/Log/EventLog.log")),
             QByteArray("event\r\n"));
    // The data module still lives at this point, so the line has to be in the file without waiting
    // for the log to be closed.
    QCOMPARE(ReadFile(values.AppDataPath + QStringLiteral("/Log/qm7350.log")),
             QByteArray("exchange\r\n"));
}

// Fixed names stay as object names and file columns; what the window shows of
// them is in the language.
void tst_MainWindow::germanCatalogueTranslatesWhatTheWindowShows() {
    QTranslator german;
    QVERIFY(german.load(QCoreApplication::applicationDirPath() + QStringLiteral("/qm7350.DEU")));
    QCoreApplication::installTranslator(&german);
    {
        Session s(settingsFile());
        auto* grid = Child<QTableView>(s.window.get(), "DBGridEh1");
        // The text is taken from the model's header, which is what the grid shows; the column's
        // fixed name is not touched by the translation.
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Programm"));
        QVERIFY(Child<RangeSlider>(s.window.get(), "RangeMinMax")
                    ->TrackLabel()
                    .startsWith(QStringLiteral("Temperaturgrenzen: von")));
        DeviceValues values;
        values.statusWord = 0x0040;
        // Called without a window or a device. The words come from the installed translator and
        // the number format from the locale passed in, so a C locale still gives German words.
        const StatusLineTexts lines = StatusLinesFor(values, QLocale::c());
        QVERIFY2(lines.line1.startsWith(QStringLiteral("Temp ")), qPrintable(lines.line1));
        QVERIFY2(lines.line2.startsWith(QStringLiteral("AUS ")), qPrintable(lines.line2));
        auto* english = s.dm->PopupOptions()->findChild<QAction*>(QStringLiteral("miEng"));
        QCOMPARE(english->text(), QStringLiteral("English")); // each language by its own name
    }
    QCoreApplication::removeTranslator(&german);
}

// The Yes and No of the program's questions and the file dialogs are Qt's own texts.
void tst_MainWindow::qtsOwnTextsFollowTheLanguage() {
    const struct {
        int language;
        QString yes;
    } cases[] = {{1031, QStringLiteral("&Ja")},
                 {1049, QStringLiteral("&Да")},
                 {1033, QStringLiteral("&Yes")}};
    // The languages follow each other in one process, so each load has to replace the one before.
    // English comes last and would still read "&Да" if the Russian catalogue stayed in force.
    for (const auto& c : cases) {
        LoadQtCatalogue(c.language);
        // A new box for each language, because its standard buttons get their texts when they are
        // made. It is never shown, so nothing waits for an answer.
        QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), c.yes);
    }
}

// A window opened while another runs on the data folder is not laid exactly over it.
void tst_MainWindow::furtherWindowOpensOffsetFromTheStoredPlacement() {
    {
        SettingsStorage storage;
        storage.SetFileName(settingsFile());
        storage.WriteInteger(settings::kLeftPath, 30);
        storage.WriteInteger(settings::kTopPath, 40);
        storage.WriteInteger(settings::kWidthPath, 700);
        storage.WriteInteger(settings::kHeightPath, 500);
        QVERIFY(storage.Flush());
    }
    DriverChoice driver(true, std::string());
    AppLinkEnvironment environment;
    WindowSettings settings = Settings();
    // The flag goes in with the constructor's settings, while the placement comes later from the
    // file, so the window has to remember it until SetDataModule.
    settings.furtherWindow = true;
    auto window = std::make_unique<TfrmThermostat>(settings);
    TDM dm(*window, driver.driver(), environment);
    dm.AppStorage().SetFileName(settingsFile());
    window->SetDataModule(dm);
    window->show();
    const int offset = TfrmThermostat::kFurtherWindowOffset;
    // The offset is added to both stored coordinates: 20, for example, would give (50, 60). The
    // size in the next check stays as stored.
    QCOMPARE(window->geometry().topLeft(), QPoint(30 + offset, 40 + offset));
    QCOMPARE(window->geometry().size(), QSize(700, 500));
    // As in the first-run test, the window must go before the data module, which is declared after
    // it.
    window.reset();
}

// Makes the QApplication and runs every private slot as a test. The moc file is included below
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
