// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TDM: the main window's non-visual companion. It owns the thermostat's session (and with it
// the device link), the window's stylers, the options menu with the settings storage, the command
// history, the clear menu of the terminal and the four actions the window triggers (start and end
// the session, the red alarm look, enabling the controls). It reaches the window only through
// MainWindowAccess.
//
// Everything here runs on the user-interface thread, the session's thread.

#include "MainWindowAccess.h"
#include "MruList.h"
#include "SettingsStorage.h"
#include "Styler.h"
#include "ThermostatSession.h"

#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace qm {

class LogFolderLock;
class ToolTipPolicy;

class TDM : public QObject {
    Q_OBJECT
public:
    // The driver and the environment must outlive the data module (its session uses them).
    TDM(MainWindowAccess& window, Driver& driver, const LinkEnvironment& env,
        QObject* parent = nullptr);
    // Deletes the session (closing its link), then writes the settings file when this is the
    // data folder's last running window.
    ~TDM() override;

    // Language items' tags.
    static constexpr int kEnglish = 1033;
    static constexpr int kGerman = 1031;
    static constexpr int kRussian = 1049;

    // Where this run's files are, as the start-up found them.
    const QString& AppDataPath() const { return appDataPath_; }
    void SetAppDataPath(const QString& path) { appDataPath_ = path; }
    const QString& SettingsFileName() const { return settingsFileName_; }
    void SetSettingsFileName(const QString& fileName) { settingsFileName_ = fileName; }
    const QString& ExchangeLogFileName() const { return exchangeLogFileName_; }
    void SetExchangeLogFileName(const QString& fileName) { exchangeLogFileName_ = fileName; }
    const QString& EventLogFileName() const { return eventLogFileName_; }
    void SetEventLogFileName(const QString& fileName) { eventLogFileName_ = fileName; }
    // The lock of the folder this window's logs go to (start-up's); none for a window that is
    // alone by design (tests), which always writes the settings.
    void SetLogLock(LogFolderLock* lock) { logLock_ = lock; }
    // The driver options the program was started with (e.g. "--simulate"), given again to the
    // program started by LaunchRestart so that a restarted demo stays a demo.
    void SetRestartArguments(const QStringList& arguments) { restartArguments_ = arguments; }
    // The language item chosen last (kEnglish, kGerman, kRussian).
    int Language() const { return language_; }

    // The thermostat's session; its Link() carries the exchange log. Null only after
    // DeleteSession, until the next start makes a new one.
    ThermostatSession* Session() const { return session_.get(); }
    // Deletes the session, which closes its link.
    void DeleteSession() { session_.reset(); }
    SettingsStorage& AppStorage() { return appStorage_; }
    const qm::MruList& CommandHistory() const { return mruList_; }

    Styler& ToolbarStyler() { return toolbarStyler_; }
    Styler& PanelStyler() { return panelStyler_; }
    Styler& StatusBarStyler() { return statusBarStyler_; }

    QMenu* PopupOptions() const { return popupOptions_; }
    QMenu* PopupTherminalClear() const { return popupTherminalClear_; }

    QAction* actDeviceStart() const { return actDeviceStart_; }
    QAction* actDeviceStop() const { return actDeviceStop_; }
    QAction* actErrorPaint() const { return actErrorPaint_; }
    QAction* actEnableControls() const { return actEnableControls_; }
    // The monitor chart's view switches, on its tool bar; kept in the settings.
    QAction* actChartTimeOfDay() const { return actChartTimeOfDay_; } // time axis: time of day
    QAction* actChartSetPoint() const { return actChartSetPoint_; }   // the set point is drawn
    QAction* actChartLimits() const { return actChartLimits_; }       // the limits are drawn

    // What would otherwise open a dialog or a process; tests replace them.
    // The entered text, or nothing when the dialog was cancelled.
    using InputBoxFunction = std::function<std::optional<QString>(
        const QString& title, const QString& prompt, const QString& text)>;
    void SetInputBox(InputBoxFunction box) { inputBox_ = std::move(box); }
    // true for Yes
    void SetConfirmBox(std::function<bool(const QString& question)> box) {
        confirmBox_ = std::move(box);
    }
    void SetErrorBox(std::function<void(const QString& message)> box) {
        errorBox_ = std::move(box);
    }
    void SetLauncher(
        std::function<bool(const QString& program, const QStringList& arguments)> launcher) {
        launcher_ = std::move(launcher);
    }

    // The device button's image: a device is open or not.
    QIcon DeviceImage(bool deviceOpen) const;
    // actEnableControls for a given state of the session.
    void EnableControlsFor(const DeviceState& state);

    void ReadFromAppStorage();
    void WriteToAppStorage();
    void ApplyLanguage(int id);
    // Writes the settings file, gives up the log folder's lock for the new program, then starts
    // the program again.
    void LaunchRestart();

    // Puts a sent command at the front of the history and hands the history to the window.
    void AddToCommandHistory(const QString& command);

    // At start-up: one message box through ErrorBox naming a settings file that could not be
    // read (and where it will be kept), every setting that was ignored for not being an integer
    // and every log that is meant to be written but could not be opened; nothing when all is well.
    void ReportStartupProblems();

    const ToolTipPolicy& ToolTips() const { return *toolTips_; }
    // Switches of the options menu, asked at the moment they matter.
    bool ResyncAfterReconnect() const;
    bool AlertsOn() const;
    // The driver the link opens devices through; the device list asks it directly.
    Driver& DeviceDriver() const { return driver_; }

signals:
    void memoClearRequested();
    void chartClearRequested();
    // The options menu's device list item.
    void deviceListRequested();

private:
    // Actions and the session (TDM.cpp)
    void CreateActions();
    void CreateChartSwitches();
    void CreateSession();
    void actDeviceStartExecute();
    // In the device caption; a refused permission also in the exchange log.
    void ReportOpenFailure(const OpenError& error);
    void actDeviceStopExecute();
    void ShowLinkState(const DeviceState& state);
    // The device button while an open port says nothing.
    static QString NoAnswerText(const QString& port);
    void actErrorPaintExecute();
    void actEnableControlsExecute();

    // Clear menu and command history (TDM.cpp)
    void CreateClearMenu();
    void FillCommandBox();
    void miMRUListClearClick();

    // Options menu (OptionsMenu.cpp)
    void CreateOptionsMenu();
    void SetDefaultDialogs();
    void PopupOptionsPopup();
    void UpdateLanguageChecks();
    void miHintShowClick(bool checked);
    void miHintPauseClick();
    void miLogEventsClick(bool checked);
    void miLogDeviceClick(bool checked);
    void miTelemetryJournalClick(bool checked);
    void ApplySessionSettings();
    void LanguageItemClick(QAction* item);
    static QString UnopenedLogText(const QString& fileName);
    // A stored integer; one that is not an integer is noted for ReportStartupProblems and the
    // default is used.
    int ReadSetting(const QString& path, int def);

    MainWindowAccess& window_;
    Driver& driver_;
    const LinkEnvironment& env_;

    int language_ = 0;
    QString appDataPath_;
    QString settingsFileName_;
    QString exchangeLogFileName_;
    QString eventLogFileName_;
    LogFolderLock* logLock_ = nullptr;
    QStringList restartArguments_;

    std::unique_ptr<ThermostatSession> session_;
    SettingsStorage appStorage_;
    qm::MruList mruList_;

    Styler toolbarStyler_{Styler::Kind::Toolbar};
    Styler panelStyler_{Styler::Kind::Panel};
    Styler statusBarStyler_{Styler::Kind::StatusBar};

    QMenu* popupOptions_ = nullptr;
    QMenu* popupTherminalClear_ = nullptr;

    QAction* actDeviceStart_ = nullptr;
    QAction* actDeviceStop_ = nullptr;
    QAction* actErrorPaint_ = nullptr;
    QAction* actEnableControls_ = nullptr;
    QAction* actChartTimeOfDay_ = nullptr;
    QAction* actChartSetPoint_ = nullptr;
    QAction* actChartLimits_ = nullptr;

    InputBoxFunction inputBox_;
    std::function<bool(const QString& question)> confirmBox_;
    std::function<void(const QString& message)> errorBox_;
    std::function<bool(const QString& program, const QStringList& arguments)> launcher_;

    ToolTipPolicy* toolTips_ = nullptr;
    QStringList ignoredSettings_; // what ReadSetting noted

    QAction* miEng = nullptr;
    QAction* miDen = nullptr;
    QAction* miRus = nullptr;
    QAction* miHintShow = nullptr;
    QAction* miHintPause = nullptr;
    QAction* miLogDevice = nullptr;
    QAction* miLogEvents = nullptr;
    QAction* miTelemetryJournal = nullptr;
    QAction* miResyncAfterReconnect = nullptr;
    QAction* miAlerts = nullptr;

    LinkState shownLink_ = LinkState::Closed; // what the device caption shows
    bool shownAnswered_ = false;
};

} // namespace qm
