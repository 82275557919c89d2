#pragma once
// The program's main window. It coordinates: the ribbon with its pages, the page control whose
// sheets follow the ribbon, the regulation strip, the status bar and the looks. The work done on
// each page lives in classes of its own; the data module reaches the window through
// MainWindowAccess only.

#include "MainWindowAccess.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>

#include <cstdint>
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
class RegulationStrip;
class ReplyDrain;
class TelemetryMonitor;
class TerminalPage;
class RegulationPanel;
class SessionController;
class Ribbon;
class TDM;

class TfrmThermostat : public QMainWindow, public MainWindowAccess {
    Q_OBJECT
public:
    static constexpr int kStatusPanelCount = 3;
    static constexpr int kLastPanelMinWidth = 180;

    explicit TfrmThermostat(QWidget* parent = nullptr);
    ~TfrmThermostat() override;

    // Start-up connects the data module after creating both, before the window is shown.
    void SetDataModule(TDM& dm);

    // MainWindowAccess
    QWidget* Window() override { return this; }
    bool SessionRunning() const override { return sessionRunning; }
    void SetRibbonPagesEnabled(bool enabled) override;
    ControlInputs ReadControlInputs() const override;
    void ApplyControlStates(const ControlStates& states) override;
    void SetCommandHistory(const QStringList& entries) override;
    void SetDeviceCaption(const QString& text, bool deviceOpen) override;
    QString DeviceCaptionText() const override;
    void SetStatusPanelText(int panel, const QString& text) override;
    Log* EventLog() const override { return eventLog.get(); }
    void SetEventLog(std::unique_ptr<Log> log) override;
    int Tag() const override { return tag_; }
    void SetTag(int tag) override { tag_ = tag; }

    // Looks: the data module's three stylers take the style numbers, then every glow button,
    // panel and grid of the window is recoloured. Replaces the alarm look.
    void ApplyLook(int toolbarStyle, int panelStyle, int statusBarStyle);

    // Navigation
    void ToolBarPagerChange();
    void PagerChange();
    void ApplicationEvents1ShortCut();
    void FormStorageBeforeSavePlacement();
    void StatusBarResize();

    QString StatusPanelText(int panel) const;
    // The command history for the terminal page, most recent first.
    const QStringList& CommandHistory() const { return commandHistory_; }

    bool sessionRunning = false;
    bool linkLost = false;
    std::uint16_t lastStatusWord = 0;
    QColor ErrorColor;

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

    // --- Session, journal and regulation (session page) ---
    // Turns the last status report into captions, labels, mode buttons and a journal row.
    void DecodeStatus();
    // Rebuilds Line1 and Line2 from the link's values; also called by the telemetry drain.
    void UpdateStatusLines();
    std::unique_ptr<Journal> JournalPage;
    std::unique_ptr<SessionController> Session; // from SetDataModule on
    std::unique_ptr<RegulationPanel> RegulationHandlers;
    std::unique_ptr<DeviceListPage> Devices;
    std::unique_ptr<AlertWatcher> Alerts; // desktop notifications of the session's news
    // --- end of the session page ---
    // Wires the session controller's wake-ups to the drain and the drain to the pages.
    void ConnectReceivedLines();

signals:
    // The program sheet was shown while the link's session is active: the program editor reads
    // the selected program.
    void ProgramSheetShownInSession();
    // The data module changed the command history: the terminal refills its command box.
    void CommandHistoryChanged(const QStringList& entries);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormCloseQuery();

    void CreateRibbon();
    void CreateRibbonPages();
    void CreateQuickAccess();
    void CreatePager();
    void CreateStatusBar();
    void AttachStylers();
    void ApplyStatusBarColors();
    QWidget* SheetOfPage(int ribbonIndex) const;

    void RestorePlacement();
    void SavePlacement();
    void CentreOnScreen();

    QPointer<TDM> dm_;
    std::unique_ptr<Log> eventLog;
    int tag_ = 0;
    bool shown_ = false;
    bool closeHandled_ = false;
    QString statusPanelTexts_[kStatusPanelCount];
    QStringList commandHistory_;

    // --- Telemetry and terminal pages (TelemetryPages.cpp) ---
public:
    // Received lines go through Drain; the monitor and terminal pages take them from there.
    ReplyDrain& Drain() const { return *replyDrain_; }
    TelemetryMonitor& Telemetry() const { return *telemetry_; }
    TerminalPage& TerminalSheet() const { return *terminal_; }

private:
    void CreateTelemetryPages();
    void ConnectTelemetryToDataModule(TDM& dm);
    std::unique_ptr<ReplyDrain> replyDrain_;
    std::unique_ptr<TelemetryMonitor> telemetry_;
    std::unique_ptr<TerminalPage> terminal_;

    // --- Program editor (ProgramPage.cpp) ---
public:
    // Program-line replies and link reports go to ProgramEditor::ParseProgramLineReply and
    // ProgramEditor::OnLinkReport.
    ProgramEditor& ProgramPage() const { return *programEditor_; }

private:
    void CreateProgramPage();
    std::unique_ptr<ProgramEditor> programEditor_;
};

} // namespace qm
