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

    int Language = 0;
    QString AppDataPath;
    QString SettingsFileName;
    QString ExchangeLogFileName;
    QString EventLogFileName;
    // The lock of the folder this window's logs go to (start-up's); null for a window that is
    // alone by design (tests), which always writes the settings.
    LogFolderLock* LogLock = nullptr;
    // The driver options the program was started with (e.g. "--simulate"), given again to the
    // program started by LaunchRestart so that a restarted demo stays a demo.
    QStringList RestartArguments;

    // The thermostat's session; its Link() carries the exchange log.
    std::unique_ptr<ThermostatSession> Session;
    SettingsStorage AppStorage;
    qm::MruList MruList;

    Styler ToolbarStyler{Styler::Kind::Toolbar};
    Styler PanelStyler{Styler::Kind::Panel};
    Styler StatusBarStyler{Styler::Kind::StatusBar};

    QMenu* PopupOptions = nullptr;
    QMenu* PopupTherminalClear = nullptr;

    QAction* actDeviceStart = nullptr;
    QAction* actDeviceStop = nullptr;
    QAction* actErrorPaint = nullptr;
    QAction* actEnableControls = nullptr;
    // The monitor chart's view switches, on its tool bar; kept in the settings.
    QAction* actChartTimeOfDay = nullptr; // the time axis shows the time of day
    QAction* actChartSetPoint = nullptr;  // the set point is drawn
    QAction* actChartLimits = nullptr;    // the limits are drawn

    // What would otherwise open a dialog or a process; tests replace them.
    // Returns the entered text, or nothing when the dialog was cancelled.
    std::function<std::optional<QString>(const QString& title, const QString& prompt,
                                         const QString& text)>
        InputBox;
    std::function<bool(const QString& question)> ConfirmBox; // true for Yes
    std::function<void(const QString& message)> ErrorBox;
    std::function<bool(const QString& program, const QStringList& arguments)> Launcher;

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
};

} // namespace qm
