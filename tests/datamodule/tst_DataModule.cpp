// SPDX-License-Identifier: GPL-3.0-or-later
// The data module against a stand-in main window: actions, options menu, settings, command
// history and the start-up steps that involve it.

#include "FakeLink.h"
#include "FakeWindow.h"

#include "DriverChoice.h"
#include "Errors.h"
#include "FormatSettings.h"
#include "IniFile.h"
#include "LogFolderLock.h"
#include "Messages.h"
#include "Startup.h"
#include "StartupValues.h"
#include "TDM.h"
#include "TerminationSignals.h"
#include "ToolTips.h"

#include <QAction>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <csignal>

using namespace qm;

namespace {

// The caption that must follow an open which finds no device; it is compared in full, so any
// change of wording in the program shows up here.
const QString kNotFound = QStringLiteral("Термостат QM7350 не найден!");
// Its name() is "#ff0000", the form in which the style sheet checks below look for it.
const QColor kRed(255, 0, 0);

// Gives an empty array when the file cannot be opened, so a missing file and an empty one compare
// equal; tests that care about the difference ask QFile::exists.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held; the QFile closes on return, so the content is on disk for the next
// reader. A failed QVERIFY records the failure but returns from this helper only, and the calling
// test runs on.
void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Turns the flags into names, so that a table row can list just what should be enabled. The names
// come in the order of the table below, so callers sort before comparing. A flag added to
// ControlStates needs a line here, or no row will notice it.
QStringList EnabledControls(const ControlStates& s) {
    const std::pair<const char*, bool> controls[] = {
        {"Pager", s.Pager},
        {"cbTelemetry", s.cbTelemetry},
        {"spinTelemetryPeriod", s.spinTelemetryPeriod},
        {"btStart", s.btStart},
        {"btStop", s.btStop},
        {"edProgNum", s.edProgNum},
        {"edSetPoint", s.edSetPoint},
        {"rbProg", s.rbProg},
        {"rbTemp", s.rbTemp},
        {"RangeMinMax", s.RangeMinMax},
        {"btMinMaxSave", s.btMinMaxSave},
        {"btSetPointSave", s.btSetPointSave},
        {"btProgNumSave", s.btProgNumSave},
    };
    QStringList names;
    for (const auto& [name, enabled] : controls) {
        if (enabled)
            names << QString::fromLatin1(name);
    }
    return names;
}

} // namespace

// Each test, and each row of a data-driven one, runs between init() and cleanup(), which build and
// take down a new folder, window and data module. What outlives them is the per-user store and the
// program-wide AppStartup(), and init() resets both. Tests that check what is written at the end
// destroy dm_ themselves and then read the file.
class TestDataModule : public QObject {
    Q_OBJECT

private:
    QTemporaryDir userStore_; // QSettings' per-user folder: the command history
    // Made anew by init(); resetting it removes the folder with whatever the test left there.
    std::unique_ptr<QTemporaryDir> dir_;
    // This driver, the environment and the window are handed to the data module in init(). They
    // are declared before dm_, so they also outlive it if the test object is destroyed without a
    // cleanup().
    test::NoDeviceDriver driver_;
    test::FixedEnvironment env_;
    std::unique_ptr<test::FakeWindow> window_;
    std::unique_ptr<TDM> dm_;
    LogFolderLock logLock_; // the window's own, when a test gives the data module one

    QString SettingsFile() const { return dir_->filePath(QStringLiteral("qm7350.cfg")); }

    // Finds an item by object name, not by caption, so it works in any language. findChild also
    // searches submenus. An unknown name ends the whole test program, because qFatal does not
    // return; that is why no return follows it.
    QAction* Item(const char* name) const {
        for (QMenu* menu : {dm_->PopupOptions(), dm_->PopupTherminalClear()}) {
            if (auto* item = menu->findChild<QAction*>(QString::fromLatin1(name)))
                return item;
        }
        qFatal("no menu item %s", name);
    }

    // Sends what a menu sends just before it opens, so that captions and check marks are refreshed
    // without a popup on the screen.
    void OpenOptionsMenu() { emit dm_->PopupOptions()->aboutToShow(); }

    // The data module as start-up leaves it, over the settings file `content` (none if null).
    void StartDataModule(const QByteArray& content = QByteArray()) {
        // The test is for null, not for empty: the default argument leaves the folder without a
        // settings file, while "" would create an empty one.
        if (!content.isNull())
            WriteFile(SettingsFile(), content);
        // The file names have to be set before ReadFromAppStorage, which reads from them. The
        // language comes last, so the captions are Russian whatever Language key the content
        // holds.
        dm_->SetAppDataPath(dir_->path());
        dm_->SetEventLogFileName(dir_->filePath("Log/EventLog.log"));
        dm_->SetSettingsFileName(SettingsFile());
        dm_->AppStorage().SetFileName(SettingsFile());
        dm_->ReadFromAppStorage();
        dm_->ApplyLanguage(TDM::kRussian);
    }

    // Start-up's values for the test's folder.
    StartupValues ValuesForThisFolder() const {
        // Fields not set here keep the defaults of StartupValues; tests that need a log switched
        // on change the returned copy.
        StartupValues values;
        values.AppDataPath = dir_->path();
        values.SettingsFileName = SettingsFile();
        values.ExchangeLogFileName = dir_->filePath("Log/qm7350.log");
        values.Language = TDM::kRussian;
        return values;
    }

private slots:
    void initTestCase() {
        // Must run before the first QSettings is made, since the path counts only for objects
        // created later. It keeps the tests away from the history of whoever runs them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userStore_.path());
    }

    void init() {
        // The store is shared by the tests of this run; without clearing it, commands of an
        // earlier test would turn up in the lists and counts of the next.
        QSettings(QStringLiteral("NXL"), QStringLiteral("QM7350")).clear();
        // Tests switch logs on and off through this program-wide value, so it goes back to its
        // defaults before the data module is built.
        AppStartup() = StartupValues();
        dir_ = std::make_unique<QTemporaryDir>();
        window_ = std::make_unique<test::FakeWindow>();
        dm_ = std::make_unique<TDM>(*window_, driver_, env_);
        window_->dm = dm_.get();
        // An error box nobody expected fails the test instead of waiting for a click. Tests that
        // expect a message put their own box in place. QFAIL leaves only this lambda, so the
        // test's own code still runs on.
        dm_->SetErrorBox([](const QString& message) { QFAIL(qPrintable(message)); });
        // The answer is No unless a test says otherwise, and the launcher only claims success, so
        // no test starts a real process.
        dm_->SetConfirmBox([](const QString&) { return false; });
        dm_->SetLauncher([](const QString&, const QStringList&) { return true; });
    }

    void cleanup() {
        // Cleared first, so that a late close event cannot reach the data module through the
        // window. It also covers tests that have already destroyed dm_.
        window_->dm = nullptr;
        window_.reset();
        dm_.reset();
        // Released only once the data module is gone, because SetLogLock may have given it a
        // pointer to this lock. The folder goes last: the end of the data module still writes the
        // settings into it.
        logLock_.Release();
        dir_.reset();
    }

    // --- Actions -----------------------------------------------------------------------------

    void enableControls_data() {
        QTest::addColumn<bool>("session");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("answered");  // the device has said something on this link
        QTest::addColumn<int>("statusWord"); // -1: none reported yet
        QTest::addColumn<bool>("limitsKnown");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("progChecked");
        QTest::addColumn<QStringList>("enabled");

        // What an answering device with known status and limits allows whoever controls it; the
        // second list adds what needs computer control as well.
        const QStringList always = {"Pager", "cbTelemetry", "spinTelemetryPeriod", "RangeMinMax",
                                    "btMinMaxSave"};
        const QStringList computer = always + QStringList{"rbProg", "rbTemp", "btSetPointSave"};
        // Everything but the session speaks for enabling, so the empty list can come only from the
        // missing session.
        QTest::newRow("no session, whatever the device")
            << false << true << true << 0x40 << true << true << true << QStringList();
        // 0xFFBF has all sixteen bits set but 0x40, so the row shows that this one bit decides and
        // that no other bit can take its place.
        QTest::newRow("local control")
            << true << true << true << 0xFFBF << true << false << true << always;
        QTest::newRow("computer control, running, program")
            << true << true << true << 0x40 << true << true << true
            << computer + QStringList{"btStop", "edProgNum"};
        // 0x41 sets another bit beside 0x40 and control stays with the computer. Start or Stop
        // follows the running column, not the status word.
        QTest::newRow("computer control, stopped, temperature")
            << true << true << true << 0x41 << true << false << false
            << computer + QStringList{"btStart", "edSetPoint", "btProgNumSave"};
        // Nothing that sends while the link is lost: only the pages stay.
        QTest::newRow("link lost")
            << true << false << true << 0x40 << true << false << false << QStringList{"Pager"};
        // An open port that has said nothing is no thermostat that listens.
        QTest::newRow("no answer yet")
            << true << true << false << -1 << false << false << false << QStringList{"Pager"};
        // Limits are moved from the device's own only; control from a word it reported.
        QTest::newRow("nothing reported yet")
            << true << true << true << -1 << false << false << false
            << QStringList{"Pager", "cbTelemetry", "spinTelemetryPeriod"};
    }

    void enableControls() {
        QFETCH(bool, session);
        QFETCH(bool, connected);
        QFETCH(bool, answered);
        QFETCH(int, statusWord);
        QFETCH(bool, limitsKnown);
        QFETCH(bool, running);
        QFETCH(bool, progChecked);
        QFETCH(QStringList, enabled);

        // The state is filled by hand and passed to EnableControlsFor, so no row needs a link or a
        // device.
        DeviceState state;
        state.sessionRunning = session;
        state.link = connected ? LinkState::Connected : LinkState::Reconnecting;
        state.answered = answered;
        // For -1 the word is marked unknown but still holds 0x40, the value that means computer
        // control in the rows above. If the known flag were ignored, "nothing reported yet" would
        // show controls such as rbProg and fail.
        state.statusKnown = statusWord >= 0;
        state.values.statusWord = static_cast<std::uint16_t>(statusWord >= 0 ? statusWord : 0x40);
        state.limitsKnown = limitsKnown;
        state.values.mode = 1;
        state.values.modeState = running;
        // The two inputs are opposites, as with a pair of radio buttons of which one is checked.
        window_->controlInputs = {progChecked, !progChecked};
        // Emptied so that the check after the call proves that states were applied. The ribbon
        // pages likewise start at the opposite of what is expected, so a call that leaves them
        // alone fails.
        window_->controlStates = std::nullopt;
        window_->ribbonPagesEnabled = !session;

        dm_->EnableControlsFor(state);

        QVERIFY(window_->controlStates);
        QStringList shown = EnabledControls(*window_->controlStates);
        // Only the set of names counts; sorting both sides makes the order in the helper and in
        // the rows irrelevant.
        shown.sort();
        enabled.sort();
        QCOMPARE(shown, enabled);
        QCOMPARE(window_->ribbonPagesEnabled, session);
    }

    // The action itself reads the session: without one, everything is disabled.
    void enableControlsActionWithoutASessionDisablesEverything() {
        window_->controlInputs = {true, false};
        // Starts at true, so that the false at the end must come from the action.
        window_->ribbonPagesEnabled = true;
        dm_->actEnableControls()->trigger();
        QVERIFY(window_->controlStates);
        QVERIFY(EnabledControls(*window_->controlStates).isEmpty());
        QVERIFY(!window_->ribbonPagesEnabled);
    }

    void errorPaintIsRedUntilTheNextLook() {
        auto* button = window_->btStart;
        dm_->actErrorPaint()->trigger();

        // The alarm takes over the toolbar and the status bar as custom styles, while the panel
        // styler is expected to hold its Luna look.
        QCOMPARE(dm_->ToolbarStyler().Style(), Styler::kCustom);
        QCOMPARE(dm_->ToolbarStyler().Colors().tab, kRed);
        QCOMPARE(dm_->ToolbarStyler().Colors().gradientEnd, kRed);
        QCOMPARE(dm_->ToolbarStyler().Colors().background, kRed);
        QCOMPARE(dm_->PanelStyler().Style(), Styler::kPanelLuna);
        QCOMPARE(dm_->StatusBarStyler().Style(), Styler::kCustom);
        QCOMPARE(dm_->StatusBarStyler().Colors().background, kRed);
        QVERIFY(button->styleSheet().contains(kRed.name()));
        // Tab labels, caption, buttons and status bar read on the red.
        const QColor text = dm_->ToolbarStyler().Colors().text;
        QVERIFY(ContrastRatio(text, kRed) >= 4.5);
        QVERIFY(ContrastRatio(dm_->StatusBarStyler().Colors().text, kRed) >= 4.5);
        // The text must match letter for letter, with one space after the colon and the colour as
        // "#rrggbb"; a differently formatted style sheet fails here.
        QVERIFY(button->styleSheet().contains(QStringLiteral("color: ") + text.name()));

        // A look replaces the alarm colours of the stylers and the components.
        dm_->ToolbarStyler().SetStyle(Styler::kToolbarLuna);
        // Read after SetStyle, so these are the colours of the new look. They then go to
        // ColourComponents, which recolours the window's components; the button check at the end
        // depends on that second step.
        const StylerColors& blue = dm_->ToolbarStyler().Colors();
        ColourComponents(window_.get(), blue.button, blue.buttonBorder, blue.background,
                         blue.background, blue.text);
        QVERIFY(blue.tab != kRed);
        QVERIFY(!button->styleSheet().contains(kRed.name()));
    }

    void deviceStartWithoutDeviceShowsNotFoundAndRecreatesADeletedSession() {
        // With the session gone, the action has to make a new one before it can open anything; the
        // check after the trigger proves that it did.
        dm_->DeleteSession();
        dm_->actDeviceStart()->trigger();
        QVERIFY(dm_->Session());
        // Compared before any event is processed: the action returns while the open is still
        // running. The result arrives through the event loop, which the next line keeps turning
        // until the caption changes or the wait runs out.
        QCOMPARE(window_->deviceCaption, QStringLiteral("Подключение…")); // the open runs
        QTRY_COMPARE(window_->deviceCaption, kNotFound);
        QVERIFY(!window_->deviceOpen);
        QCOMPARE(dm_->Session()->State().link, LinkState::Closed);
        QVERIFY(!dm_->Session()->Link().IsSessionActive());

        dm_->actDeviceStop()->trigger(); // ending what never opened changes nothing but the caption
        QCOMPARE(window_->deviceCaption, QString());
    }

    void deviceStartAndStopOnTheVirtualThermostat() {
        // The data module from init() is bound to the driver without a device, so this test builds
        // its own set. They are destroyed in reverse order: the module goes before its window and
        // the driver it uses.
        DriverChoice simulation(true, std::string());
        test::FakeWindow window;
        TDM dm(window, simulation.driver(), env_);

        dm.actDeviceStart()->trigger();
        QTRY_VERIFY(window.deviceOpen);
        QVERIFY(dm.Session()->Link().IsSessionActive());
        // Checked first, or the comparison with the identity would also pass if both were empty.
        QVERIFY(!window.deviceCaption.isEmpty());
        QCOMPARE(window.deviceCaption, QString::fromUtf8(dm.Session()->Link().GetIdentity()));
        QCOMPARE(window.statusPanels[0], "<b>" + window.deviceCaption);

        dm.actDeviceStop()->trigger();
        QVERIFY(!window.deviceOpen);
        QCOMPARE(window.deviceCaption, QString());     // the end takes the identity away
        // The caption and the open flag change within the trigger, but the port closes on another
        // thread, so this has to be waited for.
        QTRY_VERIFY(!dm.Session()->Link().IsOpened()); // closed on the session's worker
    }

    // --- Options menu and settings -----------------------------------------------------------

    void freshInstallationShowsTheDefaults() {
        StartDataModule();
        OpenOptionsMenu();
        // The caption shows whole seconds: the default of 2500 ms reads as 2.
        QCOMPARE(Item("miHintPause")->text(),
                 QStringLiteral("Длительность отображения [ 2 сек. ]"));
        QVERIFY(Item("miHintShow")->isChecked());
        QVERIFY(!Item("miLogDevice")->isChecked());
        QVERIFY(Item("miLogEvents")->isChecked());
        QVERIFY(Item("miTelemetryJournal")->isChecked());
        QVERIFY(dm_->ResyncAfterReconnect());
        QVERIFY(dm_->AlertsOn());
        QVERIFY(!dm_->actChartTimeOfDay()->isChecked()); // the device's seconds
        QVERIFY(dm_->actChartSetPoint()->isChecked());
        QVERIFY(dm_->actChartLimits()->isChecked());
        QVERIFY(!QFile::exists(SettingsFile())); // nothing is written before the end
    }

    void settingsAreReadAndWrittenBack() {
        // The section is in lower case here and read as "Parameters" below, so the case of names
        // must not matter. $FA0 is hexadecimal: 15 * 256 + 10 * 16 = 4000 ms. ChartSetPoint and
        // Alerts are left out on purpose, to show their defaults.
        StartDataModule("[parameters]\nApplicationShowHint=0\nApplicationHintPause=$FA0\n"
                        "ResyncAfterReconnect=0\nChartTimeOfDay=1\nChartLimits=0\n");
        QVERIFY(dm_->actChartTimeOfDay()->isChecked());
        QVERIFY(dm_->actChartSetPoint()->isChecked()); // missing: on
        QVERIFY(!dm_->actChartLimits()->isChecked());
        // Turns the default on into off, which must reach the file as ChartSetPoint=0; otherwise a
        // missing key and a stored default would look the same.
        dm_->actChartSetPoint()->trigger();
        QVERIFY(!dm_->ToolTips().Shown());
        QVERIFY(!dm_->ResyncAfterReconnect());
        QVERIFY(dm_->AlertsOn()); // missing: on
        Item("miAlerts")->trigger();
        QVERIFY(!dm_->AlertsOn());
        QCOMPARE(dm_->ToolTips().DurationMs(), 4000);
        // These three live in AppStartup(), not in the data module, and WriteToAppStorage has to
        // collect them from there. Each is set to the opposite of what a fresh installation shows.
        AppStartup().UseLogDevice = true;
        AppStartup().UseLogEvents = false;
        AppStartup().TelemetryJournal = false;

        dm_->WriteToAppStorage();
        QVERIFY(dm_->AppStorage().Flush());

        // A new IniFile parses what is on disk, not what the data module holds in memory. The
        // default of -1 tells a missing key from a stored 0.
        const IniFile written(SettingsFile());
        QCOMPARE(written.ReadInteger("Parameters", "ApplicationHintPause", -1), 4000);
        QCOMPARE(written.ReadInteger("Parameters", "ApplicationShowHint", -1), 0);
        QCOMPARE(written.ReadInteger("Parameters", "UseLogEvents", -1), 0);
        QCOMPARE(written.ReadInteger("Parameters", "UseLogDevice", -1), 1);
        QCOMPARE(written.ReadInteger("Parameters", "TelemetryJournal", -1), 0);
        QCOMPARE(written.ReadInteger("Parameters", "ResyncAfterReconnect", -1), 0);
        QCOMPARE(written.ReadInteger("Parameters", "Alerts", -1), 0);
        QCOMPARE(written.ReadInteger("Parameters", "ChartTimeOfDay", -1), 1);
        QCOMPARE(written.ReadInteger("Parameters", "ChartSetPoint", -1), 0);
        QCOMPARE(written.ReadInteger("Parameters", "ChartLimits", -1), 0);
    }

    // A file in place of the data folder: not even root can write there.
    void settingsThatCannotBeWrittenAtTheEndAreReported() {
        WriteFile(dir_->filePath(QStringLiteral("blocker")), "x");
        // The path runs through a regular file, so neither the folder nor the settings file can be
        // created.
        dm_->AppStorage().SetFileName(dir_->filePath(QStringLiteral("blocker/qm7350.cfg")));
        // Has to be registered before the warning comes. It also demands the warning: the test
        // fails if no such message arrives.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("blocker/qm7350.cfg cannot be "
                                                               "written; the settings of this run "
                                                               "are not kept")));
        // The write happens while the data module is destroyed. The window lives on, so its
        // pointer is cleared first.
        window_->dm = nullptr;
        dm_.reset();
    }

    // Of several windows on one data folder only the one closed last writes the settings.
    void aWindowThatIsNotTheLastWritesNoSettings() {
        const QByteArray before = "[Parameters]\nApplicationShowHint=1\n";
        StartDataModule(before);
        LogFolderLock first; // another window, still running
        first.Take(dir_->path(), QStringLiteral("qm7350"),
                   [] { return QStringLiteral("/dev/ttyUSB0"); });
        // The name is taken already, so the second taker gets a folder named after its port:
        // "/dev/ttyUSB1" leads to Log/ttyUSB1.
        QCOMPARE(logLock_.Take(dir_->path(), QStringLiteral("qm7350"),
                               [] { return QStringLiteral("/dev/ttyUSB1"); }),
                 dir_->filePath(QStringLiteral("Log/ttyUSB1")));
        dm_->SetLogLock(&logLock_);
        OpenOptionsMenu();
        // Changes a setting, so that there is something to lose: a write at the end would put 0 in
        // place of the 1 in the file.
        Item("miHintShow")->trigger();
        dm_->WriteToAppStorage();
        window_->dm = nullptr;
        dm_.reset();
        QCOMPARE(ReadFile(SettingsFile()), before);
        // The data module gives the lock up when it ends, even though it wrote nothing.
        QVERIFY(!logLock_.Held());
    }

    // The last one writes its own settings, but a language chosen in another window (written at
    // once, for that window's restart) stands.
    void theLastWindowWritesTheSettingsKeepingALanguageChosenMeanwhile() {
        StartDataModule("[Parameters]\nLanguage=1049\nApplicationShowHint=1\n");
        logLock_.Take(dir_->path(), QStringLiteral("qm7350"),
                      [] { return QStringLiteral("/dev/ttyUSB0"); });
        dm_->SetLogLock(&logLock_);
        // Changes the file behind the data module's back, as another window would. The module
        // still holds 1049 from its own reading; at the end its ApplicationShowHint=0 must be
        // written, but 1031 from the file must survive.
        WriteFile(SettingsFile(), "[Parameters]\nLanguage=1031\nApplicationShowHint=1\n");
        OpenOptionsMenu();
        Item("miHintShow")->trigger();
        dm_->WriteToAppStorage();
        window_->dm = nullptr;
        dm_.reset();
        const IniFile written(SettingsFile());
        QCOMPARE(written.ReadInteger("Parameters", "ApplicationShowHint", -1), 0);
        QCOMPARE(written.ReadInteger("Parameters", "Language", -1), TDM::kGerman);
    }

    void hintShowTogglesTooltipsAndStoresAtOnce() {
        StartDataModule();
        window_->show();
        auto* button = window_->btStart;
        button->setToolTip(QStringLiteral("<b>Старт</b>"));
        // Sends the event Qt would send after the mouse has rested on the button, so the test
        // needs neither a pointer nor the usual delay.
        const auto requestTip = [button] {
            QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(button, &help);
        };

        OpenOptionsMenu();
        Item("miHintShow")->trigger();
        QVERIFY(!dm_->ToolTips().Shown());
        // Read from the storage with no WriteToAppStorage before it: the toggle itself has to
        // store the value. The part before the backslash is the section, the part after it the
        // key.
        QCOMPARE(dm_->AppStorage().ReadInteger("Parameters\\ApplicationShowHint", -1), 0);
        requestTip();
        QVERIFY(!QToolTip::isVisible());

        Item("miHintShow")->trigger();
        QVERIFY(dm_->ToolTips().Shown());
        QCOMPARE(dm_->AppStorage().ReadInteger("Parameters\\ApplicationShowHint", -1), 1);
        requestTip();
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
        // Tool tips are shared by the whole application, so an open one would still be visible to
        // later tests.
        QToolTip::hideText();
    }

    void hintPauseInput_data() {
        QTest::addColumn<QString>("entered"); // null: the dialog is cancelled
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<QString>("error");

        const QString none;
        // The box offers "2" for the default of 2500 ms. Confirming it unchanged must not cut the
        // duration down to 2000 ms.
        QTest::newRow("same text keeps 2500 ms") << "2" << 2500 << none;
        // A null string stands for Cancel and changes nothing silently, while the empty text
        // further down is an answer and gets an error.
        QTest::newRow("cancel") << QString() << 2500 << none;
        QTest::newRow("zero") << "0" << 0 << none;
        QTest::newRow("three") << "3" << 3000 << none;
        // The dollar sign marks hexadecimal, as in the settings file: $A is 10 seconds.
        QTest::newRow("hexadecimal") << "$A" << 10000 << none;
        QTest::newRow("not an integer") << "2.5" << 2500 << "''2.5'' is not a valid integer value";
        QTest::newRow("empty") << "" << 2500 << "'''' is not a valid integer value";
        QTest::newRow("negative") << "-3" << 2500 << "''-3'' is not a valid integer value";
        // 2147484 fits an int, but times 1000 it is 2147484000, above the int limit of 2147483647.
        // One second less gives 2147483000, which fits and is accepted in the last row.
        QTest::newRow("milliseconds overflow")
            << "2147484" << 2500 << "''2147484'' is not a valid integer value";
        QTest::newRow("largest") << "2147483" << 2147483000 << none;
    }

    void hintPauseInput() {
        QFETCH(QString, entered);
        QFETCH(int, durationMs);
        QFETCH(QString, error);
        StartDataModule();
        QStringList asked;
        dm_->SetInputBox([&](const QString& title, const QString& prompt,
                             const QString& text) -> std::optional<QString> {
            asked = {title, prompt, text};
            if (entered.isNull())
                return std::nullopt;
            return entered;
        });
        QString shownError;
        // Replaces the box from init(), which would fail the test. It stays empty when no error is
        // shown, and the rows without an error expect just that.
        dm_->SetErrorBox([&](const QString& message) { shownError = message; });

        Item("miHintPause")->trigger();

        // The last entry is the text offered for editing: the 2500 ms of a fresh start as "2".
        QCOMPARE(asked, (QStringList{LoadStr2(1), LoadStr2(2), "2"}));
        QCOMPARE(shownError, error);
        QCOMPARE(dm_->ToolTips().DurationMs(), durationMs);
        OpenOptionsMenu();
        // The expected caption is built by the program's own function, so this checks that the
        // menu follows the stored duration, not how the caption is worded.
        QCOMPARE(Item("miHintPause")->text(), HintPauseCaption(LoadStr2(5), durationMs));
    }

    // Where start-up put it: here a further window's own folder.
    void logEventsCreatesTheEventLogOnceAndKeepsIt() {
        // Set before the data module starts, since event logging is on by default and the first
        // trigger below is meant to switch it on.
        AppStartup().UseLogEvents = false;
        StartDataModule();
        dm_->SetEventLogFileName(dir_->filePath("Log/ttyUSB1/EventLog.log"));
        QVERIFY(!Item("miLogEvents")->isChecked());

        Item("miLogEvents")->trigger();
        QVERIFY(AppStartup().UseLogEvents);
        QVERIFY(window_->eventLogging);
        QVERIFY(window_->eventLog);
        QCOMPARE(QString::fromStdString(window_->eventLog->FileName()),
                 dir_->filePath("Log/ttyUSB1/EventLog.log"));
        // Kept to compare addresses: switching off and on again must reuse this log, not open a
        // second one on the same file.
        Log* created = window_->eventLog.get();

        Item("miLogEvents")->trigger();
        QVERIFY(!AppStartup().UseLogEvents);
        QVERIFY(!window_->eventLogging);
        QCOMPARE(window_->eventLog.get(), created);
        Item("miLogEvents")->trigger();
        QCOMPARE(window_->eventLog.get(), created);
    }

    void logDeviceSwitchesTheLinkAndCreatesTheExchangeLog() {
        StartDataModule();
        NXLInterface& link = dm_->Session()->Link();
        const QString logFile = dir_->filePath("Log/qm7350.log");
        // The link needs a file name before logging is switched on; the log itself is made only by
        // the switch, as the next check shows.
        link.SetLogFileName(logFile.toStdString());
        QVERIFY(!link.GetExchangeLog());

        Item("miLogDevice")->trigger();
        QVERIFY(AppStartup().UseLogDevice);
        QVERIFY(link.GetLogDevice());
        QVERIFY(link.GetExchangeLog());
        QVERIFY(QFile::exists(logFile));

        Item("miLogDevice")->trigger();
        QVERIFY(!AppStartup().UseLogDevice);
        QVERIFY(!link.GetLogDevice());
    }

    void logsSwitchedOnLaterThatDoNotOpenShowInTheStatusBar() {
        // A file where the Log folder should be: no log can open under it.
        WriteFile(dir_->filePath("Log"), "x");
        AppStartup().UseLogEvents = false;
        StartDataModule();
        dm_->Session()->Link().SetLogFileName(dir_->filePath("Log/qm7350.log").toStdString());

        Item("miLogEvents")->trigger();
        // The log object exists even though its file did not open; only IsOpen tells the two cases
        // apart.
        QVERIFY(window_->eventLog && !window_->eventLog->IsOpen());
        QVERIFY(window_->statusPanels[1].contains(dir_->filePath("Log/EventLog.log")));
        Item("miLogDevice")->trigger();
        QVERIFY(window_->statusPanels[1].contains(dir_->filePath("Log/qm7350.log")));

        // Once the way is clear, switching event logging on again opens the log.
        QVERIFY(QFile::remove(dir_->filePath("Log")));
        // Emptied by hand, so that an empty panel at the end means no new complaint and not just a
        // cleared old one.
        window_->statusPanels[1].clear();
        // Logging is still on from the failed attempt, so the first trigger switches it off and
        // only the second one tries to open the log again.
        Item("miLogEvents")->trigger();
        Item("miLogEvents")->trigger();
        QVERIFY(window_->eventLog->IsOpen());
        QVERIFY(window_->statusPanels[1].isEmpty());
    }

    void applyLanguage_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("checked");
        QTest::newRow("English") << 1033 << "miEng";
        QTest::newRow("German") << 1031 << "miDen";
        QTest::newRow("Russian") << 1049 << "miRus";
        // An unknown id is still stored and returned by Language(), but no menu item gets a check
        // mark.
        QTest::newRow("unknown") << 9999 << "";
    }

    void applyLanguage() {
        QFETCH(int, id);
        QFETCH(QString, checked);
        // No settings are read in this test: the menu items exist as soon as the data module is
        // built.
        dm_->ApplyLanguage(id);
        QCOMPARE(dm_->Language(), id);
        for (const char* name : {"miEng", "miDen", "miRus"})
            QCOMPARE(Item(name)->isChecked(), checked == QLatin1String(name));
        if (id == 1031)
            QCOMPARE(AppDecimalSeparator(), QChar(','));
    }

    void languageAnsweredNoChangesNothing() {
        StartDataModule("[Parameters]\nLanguage=1049\n");
        const QByteArray before = ReadFile(SettingsFile());
        // Shown so that isVisible() at the end proves that the refusal did not close the window.
        window_->show();
        QString question;
        dm_->SetConfirmBox([&](const QString& text) {
            question = text;
            return false;
        });
        bool launched = false;
        // The assignment is also the return value, so the launcher would report success; a launch
        // shows up in the flag.
        dm_->SetLauncher([&](const QString&, const QStringList&) { return launched = true; });

        Item("miEng")->trigger();

        QCOMPARE(question, LoadStr2(24));
        // What the restart would end is named before the question.
        window_->restartEnds = QStringList{"session", "grid"};
        Item("miDen")->trigger();
        // Each thing that would end stands on a line of its own before the question; with an empty
        // list, as in the first try, the question stands alone.
        QCOMPARE(question, QStringLiteral("session\ngrid\n") + LoadStr2(24));
        QCOMPARE(dm_->Language(), TDM::kRussian);
        // A checkable item changes its mark as soon as it is triggered, so a refusal has to put
        // the marks back to the language still in use.
        QVERIFY(Item("miRus")->isChecked());
        QVERIFY(!Item("miEng")->isChecked());
        QCOMPARE(window_->tag, 0);
        QVERIFY(window_->isVisible());
        QVERIFY(!launched);
        QCOMPARE(dm_->AppStorage().ReadInteger("Parameters\\Language", -1), TDM::kRussian);
        QCOMPARE(ReadFile(SettingsFile()), before);
    }

    void languageAnsweredYesWritesTheSettingsBeforeTheRestart() {
        StartDataModule("[Parameters]\nLanguage=1049\n");
        logLock_.Take(dir_->path(), QStringLiteral("qm7350"), [] { return QString(); });
        dm_->SetLogLock(&logLock_);
        window_->show();
        dm_->SetRestartArguments({"--simulate"});
        dm_->SetConfirmBox([](const QString&) { return true; });
        QStringList launch;
        int languageOnDisk = 0;
        bool logsGivenUp = false;
        // Called from the window's closeEvent, through LaunchRestart. It looks at the disk and the
        // lock at that very moment: the new program would read the settings and take the logs
        // right away, so both must be ready before the launch and not merely by the end of the
        // test.
        dm_->SetLauncher([&](const QString& program, const QStringList& arguments) {
            launch = QStringList{program} + arguments;
            languageOnDisk = IniFile(SettingsFile()).ReadInteger("Parameters", "Language", 0);
            logsGivenUp = !logLock_.Held(); // so that the new program takes the same logs
            return true;
        });

        Item("miDen")->trigger();

        QCOMPARE(dm_->Language(), TDM::kGerman);
        // The tag is what makes closeEvent start the new program; an ordinary close leaves it at 0
        // and only writes the settings.
        QCOMPARE(window_->tag, RestartMarker);
        QVERIFY(!window_->isVisible());
        QCOMPARE(launch, (QStringList{QCoreApplication::applicationFilePath(), "--simulate"}));
        QCOMPARE(languageOnDisk, TDM::kGerman);
        QVERIFY(logsGivenUp);
    }

    // --- Command history ---------------------------------------------------------------------

    void commandHistoryKeepsTenMostRecentFirst() {
        StartDataModule();
        QCOMPARE(window_->commandHistoryUpdates, 1); // the stored history, at start-up
        // The eleventh command pushes out "06 1". Adding "06 5" again moves it to the front
        // instead of storing it twice, so ten entries remain and none is lost.
        for (int i = 1; i <= 11; ++i)
            dm_->AddToCommandHistory(QStringLiteral("06 %1").arg(i));
        dm_->AddToCommandHistory("06 5");

        const QStringList expected = {"06 5", "06 11", "06 10", "06 9", "06 8",
                                      "06 7", "06 6",  "06 4",  "06 3", "06 2"};
        QCOMPARE(dm_->CommandHistory().Entries(), expected);
        QCOMPARE(window_->commandHistory, expected);
        // One update at start-up, eleven from the loop and one for the repeated command.
        QCOMPARE(window_->commandHistoryUpdates, 13);

        // A second list on the same store shows that the entries were saved as they were added,
        // while the data module is still running.
        MruList reopened;
        reopened.Open();
        QCOMPARE(reopened.Entries(), expected);
    }

    void clearingTheHistoryEmptiesListBoxAndStore() {
        StartDataModule();
        for (const char* command : {"06", "07", "02"})
            dm_->AddToCommandHistory(command);

        Item("miMRUListClear")->trigger();

        QVERIFY(dm_->CommandHistory().Entries().isEmpty());
        QVERIFY(window_->commandHistory.isEmpty());
        // Opened anew, because an empty list in memory would not show that the stored entries are
        // gone too.
        MruList reopened;
        reopened.Open();
        QVERIFY(reopened.Entries().isEmpty());
    }

    void unwritableHistoryStoreEndsStartup() {
        // A file where the store's folder should be: not even root can create the store.
        const QString blocker = dir_->filePath("blocker");
        WriteFile(blocker, "x");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker);
        QStringList shown;
        // The failure reaches RunGuarded as an exception and ends the lambda; its message goes to
        // the second argument.
        RunGuarded([&] { StartDataModule(); }, [&](const QString& m) { shown << m; });
        // Put back before the comparison: a failed QCOMPARE leaves the test at once, and the tests
        // after it would inherit the blocked path.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userStore_.path());
        QCOMPARE(shown, QStringList{"Unable to create MRU"});
    }

    void clearItemsForTerminalAndChartAreSignals() {
        // The data module clears neither the terminal nor the chart itself; it only asks, and
        // whoever shows them has to connect to these signals.
        QSignalSpy memo(dm_.get(), &TDM::memoClearRequested);
        QSignalSpy chart(dm_.get(), &TDM::chartClearRequested);
        Item("miMemoClear")->trigger();
        Item("miChartClear")->trigger();
        QCOMPARE(memo.count(), 1);
        QCOMPARE(chart.count(), 1);
    }

    // --- Start-up ----------------------------------------------------------------------------

    // Each ignored value is named with file and key, once, in one message; start-up goes on.
    void startupIgnoresNonIntegerSettingsNamingFileAndKey() {
        WriteFile(SettingsFile(), "[Parameters]\nApplicationShowHint=abc\n"
                                  "ApplicationHintPause=2.5\nAlerts=0\n");
        const StartupValues values = ValuesForThisFolder();
        QStringList shown;
        dm_->SetErrorBox([&shown](const QString& message) { shown << message; });
        bool reachedTheEnd = false;

        // An exception would add an entry with "ended: " to the same list, so the single entry
        // expected below also means that start-up was not broken off.
        RunGuarded(
            [&] {
                PrepareDataModule(*dm_, values);
                LoadDataModuleSettings(*dm_, values);
                reachedTheEnd = true;
            },
            [&](const QString& message) { shown << QStringLiteral("ended: ") + message; });

        QVERIFY(reachedTheEnd);
        QCOMPARE(shown.size(), 1);
        // One message with one line for each ignored value. Alerts=0 is valid and must not appear
        // among them.
        const QStringList lines = shown[0].split(u'\n');
        QCOMPARE(lines.size(), 2);
        for (const QString& line : lines)
            QVERIFY2(line.contains(SettingsFile()) && line.contains(QStringLiteral("[Parameters]")),
                     qPrintable(line));
        QVERIFY(lines[0].contains(QStringLiteral("ApplicationShowHint")) &&
                lines[0].contains(QStringLiteral("\"abc\"")));
        // This line also names the duration used instead, the default of 2500 ms.
        QVERIFY(lines[1].contains(QStringLiteral("ApplicationHintPause")) &&
                lines[1].contains(QStringLiteral("\"2.5\"")) &&
                lines[1].contains(QStringLiteral("2500")));
        QVERIFY(dm_->ToolTips().Shown());
        QCOMPARE(dm_->ToolTips().DurationMs(), 2500);
        QVERIFY(!dm_->AlertsOn()); // the readable values are still read
    }

    // Valid keys at the top, then junk past 1 MiB: the operator's file is kept, not replaced
    // by defaults.
    void anUnreadableSettingsFileIsReportedOnceAndKeptBesideTheNewOne() {
        // 1100 * 1024 is 1126400 bytes, more than the 1048576 of 1 MiB. The readable keys at the
        // top make sure that a partly understood file counts as unreadable too.
        const QByteArray original =
            "[Parameters]\nLanguage=1031\nUseLogEvents=0\n" + QByteArray(1100 * 1024, 'x');
        WriteFile(SettingsFile(), original);
        const StartupValues values = ValuesForThisFolder();
        QStringList shown;
        dm_->SetErrorBox([&shown](const QString& message) { shown << message; });

        PrepareDataModule(*dm_, values);
        LoadDataModuleSettings(*dm_, values);
        QCOMPARE(shown.size(), 1);
        const QString bad = SettingsFile() + QStringLiteral(".bad");
        // The message already names the place where the old file will go, although it is moved
        // only when the settings are written.
        QVERIFY2(shown[0].contains(SettingsFile()) && shown[0].contains(bad), qPrintable(shown[0]));
        QCOMPARE(ReadFile(SettingsFile()), original); // nothing is touched while it runs

        AppStartup().UseLogDevice = true;
        dm_->WriteToAppStorage();
        window_->dm = nullptr;
        dm_.reset(); // writes the settings at the end

        // Still one message: keeping the old file at the end is not announced a second time.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(ReadFile(bad), original);
        const IniFile written(SettingsFile());
        QCOMPARE(written.ReadInteger("Parameters", "UseLogDevice", -1), 1);
        // The new file holds settings only, with nothing of the junk carried over.
        QVERIFY(ReadFile(SettingsFile()).size() < 1024);
    }

    void startupConfiguresTheExchangeLog() {
        StartupValues values = ValuesForThisFolder();
        values.Language = TDM::kGerman;
        values.UseLogDevice = true;
        // The values go to the program-wide copy as well as to the two calls, so that both sources
        // agree.
        AppStartup() = values;

        PrepareDataModule(*dm_, values);
        LoadDataModuleSettings(*dm_, values);

        QCOMPARE(dm_->SettingsFileName(), SettingsFile());
        QCOMPARE(dm_->AppStorage().FileName(), SettingsFile());
        QCOMPARE(dm_->Language(), TDM::kGerman);
        QCOMPARE(QString::fromStdString(dm_->Session()->Link().GetLogFileName()),
                 values.ExchangeLogFileName);
        QVERIFY(dm_->Session()->Link().GetLogDevice());
        // The log file is there although no device was ever opened: start-up itself opens the log.
        QVERIFY(QFile::exists(values.ExchangeLogFileName));
    }

    void startupReportsLogsThatDoNotOpenInOneMessage() {
        WriteFile(dir_->filePath("Log"), "x");
        StartupValues values = ValuesForThisFolder();
        values.UseLogDevice = true;
        AppStartup() = values;
        // The window gets its event log before the data module is prepared, so that one message
        // can name both logs that failed.
        window_->eventLog = std::make_unique<Log>(dir_->filePath("Log/EventLog.log").toStdString());
        QStringList shown;
        dm_->SetErrorBox([&shown](const QString& message) { shown << message; });

        PrepareDataModule(*dm_, values);
        LoadDataModuleSettings(*dm_, values);
        // Writing to a log that did not open must neither crash nor bring a second message, so the
        // count is checked only afterwards.
        window_->eventLog->WriteLine("lost");
        dm_->Session()->Link().GetExchangeLog()->WriteLine("lost");

        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].contains(dir_->filePath("Log/EventLog.log")));
        QVERIFY(shown[0].contains(values.ExchangeLogFileName));
    }

    void exceptionMessages() {
        // Throws and catches within one call, because ExceptionMessage takes the exception that is
        // being handled. The last return tells "nothing was thrown" apart from an empty message.
        const auto messageOf = [](const std::function<void()>& thrower) {
            try {
                thrower();
            } catch (...) {
                return ExceptionMessage(std::current_exception());
            }
            return QStringLiteral("nothing thrown");
        };
        QCOMPARE(messageOf([] { throw ConversionError("x"); }),
                 QStringLiteral("''x'' is not a valid integer value"));
        QCOMPARE(messageOf([] { throw std::runtime_error("disk full"); }),
                 QStringLiteral("disk full"));
        // Something that is no std::exception has no text to show and gives an empty string.
        QCOMPARE(messageOf([] { throw 42; }), QString());
    }

    void terminationSignalClosesThroughTheEventLoop() {
        int calls = 0;
        TerminationSignals onSignal([&calls] { ++calls; });
        // raise() returns only after the signal handler has run, so a count of 0 on the next line
        // proves that the handler merely notes the signal. The callback comes once the event loop
        // turns, which the last line waits for.
        std::raise(SIGTERM);
        QCOMPARE(calls, 0); // never from inside the signal handler
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 5000);
    }
};

// Supplies main() with the application object that widgets need. The class carries Q_OBJECT in a
// .cpp file, so the generated .moc has to be included after it.
QTEST_MAIN(TestDataModule)
#include "tst_DataModule.moc"
