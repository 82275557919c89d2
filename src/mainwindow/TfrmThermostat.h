// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's main window: a view of the thermostat's session. It builds the ribbon with its
// pages, the page control whose sheets follow the ribbon, the regulation strip and the status
// bar, and wires the page classes to the session that the data module owns. The work of each
// page lives in its own class; the data module reaches the window through MainWindowAccess only.
//
// UI thread only, which is also the session's thread. Widgets and state are private; tests find
// the widgets and the page objects by their objectName.

#include "MainWindowAccess.h"

#include <QColor>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QLabel;
class QStackedWidget;
class QStatusBar;
class QToolButton;

namespace qm {

class AlertWatcher;
class DeviceListPage;
class Journal;

class Lamp;
class ProgramEditor;
class RegulationPanel;
class RegulationStrip;
class Ribbon;
class SessionView;
class StatusView;
class TDM;
class RunReporter;
class TelemetryMonitor;
class TerminalPage;
class ThermostatSession;
struct DeviceState;
struct JournalRow;

// What start-up tells the window; the window reads no global settings.
struct WindowSettings {
    QString appDataPath;       // the data folder: proposed export files, recorded runs
    QString eventLogFileName;  // Log/EventLog.log in the data folder
    bool useLogEvents = false; // status reports go to the event log; the options menu switches it
    QLocale locale;            // the language's: numbers and dates on screen
    QString port = {};         // --port: names the device in the title until a session does
    // Another window of the data folder runs: this one opens offset from the stored placement,
    // not exactly over it.
    bool furtherWindow = false;
};

class TfrmThermostat : public QMainWindow, public MainWindowAccess {
    Q_OBJECT
public:
    static constexpr int kStatusPanelCount = 3;
    static constexpr int kLastPanelMinWidth = 180;
    // The background of invalid and error rows (the journal's and the program editor's).
    static QColor ErrorColor() { return {255, 213, 213}; }

    explicit TfrmThermostat(const WindowSettings& settings, QWidget* parent = nullptr);
    ~TfrmThermostat() override;

    // Start-up connects the data module after creating both, before the window is shown. The
    // pages are built here, on the data module's session.
    void SetDataModule(TDM& dm);

    // MainWindowAccess
    QWidget* Window() override { return this; }
    void SetRibbonPagesEnabled(bool enabled) override;
    // How far a further window opens from the stored placement, right and down.
    static constexpr int kFurtherWindowOffset = 40;
    ControlInputs ReadControlInputs() const override;
    void ApplyControlStates(const ControlStates& states) override;
    void SetCommandHistory(const QStringList& entries) override;
    void SetDeviceCaption(const QString& text, bool deviceOpen) override;
    QString DeviceCaptionText() const override;
    void SetStatusPanelText(int panel, const QString& text) override;
    // `tip`: what the panel's tool tip says (empty: its text).
    void SetStatusPanelText(int panel, const QString& text, const QString& tip);
    Log* EventLog() const override { return eventLog_.get(); }
    void SetEventLog(std::unique_ptr<Log> log) override;
    void SetEventLogging(bool on) override { useLogEvents_ = on; }
    int Tag() const override { return tag_; }
    void SetTag(int tag) override { tag_ = tag; }

    // Looks: the data module's three stylers take the style numbers, then every glow button,
    // panel and grid of the window is recoloured. Replaces the alarm look.
    void ApplyLook(int toolbarStyle, int panelStyle, int statusBarStyle);
    // F9, from anywhere in the application: shows or hides the terminal page.
    void ApplicationEvents1ShortCut();

    QString StatusPanelText(int panel) const;
    QStringList WhatARestartEnds() const override;
    // Shows the configuration page with the device list, made afresh.
    void ShowDeviceList();
    // The command history for the terminal page, most recent first.
    const QStringList& CommandHistory() const { return commandHistory_; }

signals:
    // The data module changed the command history: the terminal refills its command box.
    void CommandHistoryChanged(const QStringList& entries);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction and the data module (Frame.cpp)
    void FormCreate();
    void FormShow();
    void CreateRibbon();
    void CreateRibbonPages();
    void CreateQuickAccess();
    void CreatePager();
    void CreateStatusBar();
    bool UsableWithoutSession(const QWidget* sheet) const;
    // The title names the device: the session's identity, else its port, else --port.
    void ShowDeviceInTitle(const DeviceState& state);

    // The pages and the session (Pages.cpp)
    void CreatePages(TDM& dm, ThermostatSession& session);
    void CreateTelemetryPages(TDM& dm, ThermostatSession& session);
    void ConnectSession(ThermostatSession& session);
    void OnStatusReported(const DeviceState& state, const JournalRow& row);
    void OnSessionStarted();
    void SayRefusal(const QString& reason);

    // Looks (Looks.cpp)
    void AttachStylers();
    void ApplyStatusBarColors();

    // Navigation (Navigation.cpp)
    QWidget* SheetOfPage(int ribbonIndex) const;
    void ToolBarPagerChange();
    void PagerChange();
    void FormStorageBeforeSavePlacement();

    // Status bar (StatusBar.cpp)
    void StatusBarResize();

    // Placement and close (Placement.cpp)
    void RestorePlacement();
    void SavePlacement();
    void CentreOnScreen();
    void FormCloseQuery();

    WindowSettings settings_;
    QPointer<TDM> dm_;
    std::unique_ptr<Log> eventLog_;
    bool useLogEvents_ = false;
    int tag_ = 0;
    bool shown_ = false;
    bool closeHandled_ = false;
    QString statusPanelTexts_[kStatusPanelCount];
    QStringList commandHistory_;

    // Controls, named as their objectName.
    Ribbon* ToolBarPager = nullptr;
    QWidget* Program = nullptr;
    QWidget* Config = nullptr;
    QWidget* Regulation = nullptr;
    QWidget* Monitor = nullptr;
    QWidget* Terminal = nullptr;
    QWidget* LogTab = nullptr;
    QToolButton* AdvShapeButton1 = nullptr;
    QToolButton* DeviceCaption = nullptr;
    QToolButton* OptionsButton = nullptr;
    Lamp* LED_Connect = nullptr;
    QStackedWidget* Pager = nullptr;
    QWidget* TabProgram = nullptr;
    QWidget* TabConfig = nullptr;
    QWidget* TabRegulation = nullptr;
    QWidget* TabMonitor = nullptr;
    QWidget* TabTerminal = nullptr;
    QWidget* TabLog = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPanels[kStatusPanelCount] = {};
    std::unique_ptr<RegulationStrip> Strip;
    std::unique_ptr<Journal> JournalPage;

    // The pages on the session, from SetDataModule on; destroyed before the widgets they use.
    std::unique_ptr<SessionView> sessionView_;
    std::unique_ptr<StatusView> statusView_;
    std::unique_ptr<RegulationPanel> regulation_;
    std::unique_ptr<DeviceListPage> devices_;
    std::unique_ptr<AlertWatcher> alerts_;
    std::unique_ptr<TelemetryMonitor> telemetry_;
    std::unique_ptr<RunReporter> reporter_; // the monitor chart's report button
    std::unique_ptr<TerminalPage> terminal_;
    std::unique_ptr<ProgramEditor> programEditor_;
};

} // namespace qm
