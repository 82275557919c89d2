// SPDX-License-Identifier: GPL-3.0-or-later
// Construction, first showing and the data module's hold on the window.
#include "TfrmThermostat.h"

#include "AlertWatcher.h"
#include "DeviceListPage.h"
#include "DisplayText.h"
#include "FormatSettings.h"
#include "Journal.h"
#include "Lamp.h"
#include "Log.h"
#include "Messages.h"
#include "NumberField.h"
#include "ProgramEditor.h"
#include "RangeSlider.h"
#include "RegulationPanel.h"
#include "RegulationStrip.h"
#include "Ribbon.h"
#include "RichText.h"
#include "RunReporter.h"
#include "SessionView.h"
#include "StatusView.h"
#include "Styler.h"
#include "TDM.h"
#include "TelemetryMonitor.h"
#include "TerminalPage.h"
#include "ThermostatSession.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The icons are compiled into this static library; Q_INIT_RESOURCE must stand outside a
// namespace.
static void InitIconResources() {
    // A linker may leave a static library's resource object out when nothing refers to it, and the
    // ":/icons/..." paths used below would then find nothing; this call is that reference.
    Q_INIT_RESOURCE(qm7350);
}

namespace qm {
namespace {

constexpr QSize kDesignClientSize{774, 484};

// The widget is returned without a parent, so the caller owns it until a container takes it over.
// The name is read as Latin-1.
QWidget* NamedWidget(const char* name) {
    auto* widget = new QWidget;
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// Builds everything that needs no data module. dm_ is still null here, and SetDataModule() later
// adds the options menu, the device icon, the pages and the session.
TfrmThermostat::TfrmThermostat(const WindowSettings& settings, QWidget* parent)
    : QMainWindow(parent), settings_(settings), useLogEvents_(settings.useLogEvents) {
    InitIconResources();
    setObjectName(QStringLiteral("frmThermostat"));
    setLocale(settings.locale); // before the children, which take it over
    resize(kDesignClientSize);
    // The ribbon has to come first: CreatePager() puts ToolBarPager into the central layout.
    CreateRibbon();
    CreatePager();
    CreateStatusBar();

    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F9), this);
    // F9 works while any window of the application is active; the default context would limit it
    // to this window.
    shortcut->setContext(Qt::ApplicationShortcut);
    connect(shortcut, &QShortcut::activated, this, &TfrmThermostat::ApplicationEvents1ShortCut);

    // Without useLogEvents_ the pointer stays null unless SetEventLog() supplies a log.
    if (useLogEvents_)
        eventLog_ = std::make_unique<Log>(settings_.eventLogFileName.toStdString());
    // The journal builds its grid on TabLog, so it can only be made after CreatePager().
    JournalPage = std::make_unique<Journal>(TabLog, ErrorColor());
    for (QLabel* label : {Strip->lbT_Main(), Strip->lbMode(), Strip->Line1(), Strip->Line2()})
        label->clear();
    FormCreate();
}

TfrmThermostat::~TfrmThermostat() {
    // The pages go first, while the widgets they use are still there; the session lives on in
    // the data module, and their connections to it end with them.
    programEditor_.reset();
    terminal_.reset();
    telemetry_.reset();
    alerts_.reset();
    devices_.reset();
    regulation_.reset();
    statusView_.reset();
    sessionView_.reset();
    // The stylers belong to the data module, which may outlive the window.
    if (dm_) {
        // A style change after the window is gone must not call back into it, so an empty handler
        // replaces the one set. dm_ is null, and this is skipped, when SetDataModule() was never
        // called.
        dm_->ToolbarStyler().SetChangeHandler({});
        dm_->StatusBarStyler().SetChangeHandler({});
    }
}

void TfrmThermostat::CreateRibbon() {
    ToolBarPager = new Ribbon(this);
    ToolBarPager->setObjectName(QStringLiteral("ToolBarPager"));
    CreateRibbonPages();
    CreateQuickAccess();

    AdvShapeButton1 = new QToolButton;
    AdvShapeButton1->setObjectName(QStringLiteral("AdvShapeButton1"));
    AdvShapeButton1->setCheckable(true);
    AdvShapeButton1->setCursor(Qt::PointingHandCursor);
    AdvShapeButton1->setProperty(kOwnLookProperty, true);
    // One icon carries both pictures: the checked state of the button selects session-on.png, the
    // unchecked state session-off.png, so no code has to swap them.
    QIcon sessionIcon(QStringLiteral(":/icons/session-off.png"));
    sessionIcon.addFile(QStringLiteral(":/icons/session-on.png"), {}, QIcon::Normal, QIcon::On);
    AdvShapeButton1->setIcon(sessionIcon);
    AdvShapeButton1->setIconSize({40, 40});
    AdvShapeButton1->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; }"));
    AdvShapeButton1->setToolTip(HintText(LoadStr2(7), LoadStr2(6)));
    ToolBarPager->SetSessionButton(AdvShapeButton1);

    LED_Connect = new Lamp;
    LED_Connect->setObjectName(QStringLiteral("LED_Connect"));
    ToolBarPager->SetRightWidget(LED_Connect);

    // Connected only after CreateRibbonPages() has chosen the start page: ToolBarPagerChange()
    // would otherwise run before CreatePager() has made the sheets. FormCreate() calls it once by
    // hand instead.
    connect(ToolBarPager, &Ribbon::ActivePageChanged, this, &TfrmThermostat::ToolBarPagerChange);
}

void TfrmThermostat::CreateRibbonPages() {
    struct PageDesign {
        QWidget** page;
        const char* name;
        QString caption;
    };
    // Each entry holds the address of a member pointer, through which the loop stores the new
    // page. The order is that of the ribbon pages, and CreatePager() adds its sheets in the same
    // order, so a change here belongs there too.
    const PageDesign pages[] = {
        {&Program, "Program", tr("Программа")},
        {&Config, "Config", tr("Конфигурация устройства")},
        {&Regulation, "Regulation", tr("Управление")},
        {&Monitor, "Monitor", tr("Монитор")},
        {&Terminal, "Terminal", tr("Терминал")},
        {&LogTab, "LogTab", tr("Журнал")},
    };
    for (const PageDesign& design : pages) {
        *design.page = NamedWidget(design.name);
        ToolBarPager->AddPage(*design.page, design.caption);
    }
    ToolBarPager->SetPageHint(
        ToolBarPager->IndexOf(Program),
        HintText(tr("Редактор программ"), tr("Загрузка из контроллера, редактирование и запись "
                                             "программ управления термостатом.")));
    // Without a stored page the window opens on the journal, the page that also stands in for
    // the terminal page in the placement.
    ToolBarPager->SetActivePage(ToolBarPager->IndexOf(LogTab));
    // The strip is built on LogTab, which exists only once the loop above has run.
    Strip = std::make_unique<RegulationStrip>(LogTab);
}

void TfrmThermostat::CreateQuickAccess() {
    QToolBar* bar = ToolBarPager->QuickAccessBar();
    bar->setObjectName(QStringLiteral("AdvQuickAccessToolBar1"));

    // The button starts without text or icon: SetDataModule() gives it the first icon and
    // SetDeviceCaption() the text.
    DeviceCaption = new QToolButton;
    DeviceCaption->setObjectName(QStringLiteral("DeviceCaption"));
    DeviceCaption->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // It shows the device; a click shows every device there is, on the otherwise hidden
    // configuration page.
    DeviceCaption->setFocusPolicy(Qt::NoFocus);
    DeviceCaption->setToolTip(
        HintText(tr("Список устройств"), tr("Все найденные устройства; термостат на свободном "
                                            "порту можно открыть в новом окне.")));
    connect(DeviceCaption, &QToolButton::clicked, this, &TfrmThermostat::ShowDeviceList);
    bar->addWidget(DeviceCaption);

    OptionsButton = new QToolButton;
    OptionsButton->setObjectName(QStringLiteral("OptionsButton"));
    OptionsButton->setIcon(QIcon(QStringLiteral(":/icons/options.png")));
    // A press opens the menu at once, as the button has no action of its own. The menu belongs to
    // the data module and is attached in SetDataModule().
    OptionsButton->setPopupMode(QToolButton::InstantPopup);
    OptionsButton->setToolTip(tr("Настройки"));
    bar->addWidget(OptionsButton);
}

void TfrmThermostat::CreatePager() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // ToolBarPager was created as a child of the window; adding it here makes it a child of
    // central.
    column->addWidget(ToolBarPager);

    auto* panel = new QFrame(central);
    panel->setObjectName(QStringLiteral("PagerPanel"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    // A stacked widget has no tabs at all: the ribbon is the only way between the sheets.
    Pager = new QStackedWidget(panel);
    Pager->setObjectName(QStringLiteral("Pager"));
    // Each turn creates a sheet, stores it in its member and adds it, so the order of this list
    // fixes each sheet's index: TabProgram is 0, TabLog is 5.
    for (QWidget** sheet :
         {&TabProgram, &TabConfig, &TabRegulation, &TabMonitor, &TabTerminal, &TabLog})
        Pager->addWidget(*sheet = new QWidget);
    TabProgram->setObjectName(QStringLiteral("TabProgram"));
    TabConfig->setObjectName(QStringLiteral("TabConfig"));
    TabRegulation->setObjectName(QStringLiteral("TabRegulation"));
    TabMonitor->setObjectName(QStringLiteral("TabMonitor"));
    TabTerminal->setObjectName(QStringLiteral("TabTerminal"));
    TabLog->setObjectName(QStringLiteral("TabLog"));
    panelLayout->addWidget(Pager);
    // The stretch of 1 gives the panel all spare height, while the ribbon, added without one,
    // keeps its own.
    column->addWidget(panel, 1);
    setCentralWidget(central);
}

// Sets the state before any device is known: the configuration, regulation and terminal pages are
// hidden, and the title has no identity, only the port from the settings.
void TfrmThermostat::FormCreate() {
    ToolBarPager->SetPageVisible(ToolBarPager->IndexOf(Config), false);
    ToolBarPager->SetPageVisible(ToolBarPager->IndexOf(Regulation), false);
    ToolBarPager->SetPageVisible(ToolBarPager->IndexOf(Monitor), true);
    ToolBarPager->SetPageVisible(ToolBarPager->IndexOf(Terminal), false);
    ToolBarPager->SetCaption(LoadStr2(19));
    setWindowTitle(WindowTitle(LoadStr2(19), QString(), settings_.port));
    // The start page was chosen before ActivePageChanged was connected, so the handler has to be
    // run once here.
    ToolBarPagerChange();
}

// The port of the device state wins over the one in the settings. With settings_.port "COM3", an
// empty state.port gives "COM3" in the title, and a state.port of "COM5" gives "COM5".
void TfrmThermostat::ShowDeviceInTitle(const DeviceState& state) {
    setWindowTitle(WindowTitle(LoadStr2(19), state.identity,
                               state.port.isEmpty() ? settings_.port : state.port));
}

// Call this once per window, since a second call would connect deviceListRequested again. The
// window keeps only a pointer and its destructor still uses it, so dm must outlive the window.
// dm.Session() is dereferenced and must not be null.
void TfrmThermostat::SetDataModule(TDM& dm) {
    dm_ = &dm;
    OptionsButton->setMenu(dm.PopupOptions());
    connect(&dm, &TDM::deviceListRequested, this, &TfrmThermostat::ShowDeviceList);
    DeviceCaption->setIcon(dm.DeviceImage(false));
    AttachStylers();
    CreatePages(dm, *dm.Session());
    ConnectSession(*dm.Session());
}

void TfrmThermostat::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored, and shown_ bars later hide and show cycles, so FormShow() runs once.
    if (!shown_ && !event->spontaneous()) {
        // Set before the call, so that a show event raised from within FormShow() cannot start it
        // again.
        shown_ = true;
        FormShow();
    }
}

void TfrmThermostat::FormShow() {
    RestorePlacement();
    ApplyLook(Styler::kToolbarSilver, Styler::kPanelSilver, Styler::kStatusBarSilver);
    if (dm_)
        dm_->actEnableControls()->trigger();
    // Replaces the journal's provisional date width too. A short date of "dd.MM.yyyy" and a long
    // time of "HH:mm:ss" give "dd.MM.yyyy HH:mm:ss".
    JournalPage->SetDateFormat(AppFormatSettings().ShortDateFormat + QLatin1Char(' ') +
                               AppFormatSettings().LongTimeFormat);
}

// The monitor page opens recorded runs at any time, so a journal can be reviewed at a desk;
// the device list is there to find a device before any session.
void TfrmThermostat::SetRibbonPagesEnabled(bool enabled) {
    // The call for all pages comes first, because it would overwrite the two exceptions that
    // follow.
    ToolBarPager->SetPagesEnabled(enabled);
    ToolBarPager->SetPageEnabled(ToolBarPager->IndexOf(Monitor), true);
    ToolBarPager->SetPageEnabled(ToolBarPager->IndexOf(Config), true);
}

// These are the sheets of the two pages that SetRibbonPagesEnabled() keeps enabled. Both places
// must name the same pages, or a page could be selected whose sheet is disabled.
bool TfrmThermostat::UsableWithoutSession(const QWidget* sheet) const {
    return sheet == TabMonitor || sheet == TabConfig;
}

ControlInputs TfrmThermostat::ReadControlInputs() const {
    // The values fill ControlInputs in the order of its fields, so swapping those fields would
    // silently swap the two buttons.
    return {Strip->rbProg()->isChecked(), Strip->rbTemp()->isChecked()};
}

void TfrmThermostat::ApplyControlStates(const ControlStates& states) {
    // The sheets are switched one by one, because disabling Pager itself would disable every sheet
    // in it. With states.Pager false, TabConfig and TabMonitor stay enabled and the other four do
    // not.
    for (int i = 0; i < Pager->count(); ++i)
        Pager->widget(i)->setEnabled(states.Pager || UsableWithoutSession(Pager->widget(i)));
    // The strip is built on the ribbon's LogTab, outside Pager, so the loop above does not reach
    // its controls.
    Strip->cbTelemetry()->setEnabled(states.cbTelemetry);
    Strip->spinTelemetryPeriod()->setEnabled(states.spinTelemetryPeriod);
    Strip->btStart()->setEnabled(states.btStart);
    Strip->btStop()->setEnabled(states.btStop);
    Strip->edProgNum()->setEnabled(states.edProgNum);
    Strip->edSetPoint()->setEnabled(states.edSetPoint);
    Strip->rbProg()->setEnabled(states.rbProg);
    Strip->rbTemp()->setEnabled(states.rbTemp);
    Strip->RangeMinMax()->setEnabled(states.RangeMinMax);
    Strip->btMinMaxSave()->setEnabled(states.btMinMaxSave);
    Strip->btSetPointSave()->setEnabled(states.btSetPointSave);
    Strip->btProgNumSave()->setEnabled(states.btProgNumSave);
}

void TfrmThermostat::SetCommandHistory(const QStringList& entries) {
    // Kept here as well: the terminal page may be built after the history was first read.
    commandHistory_ = entries;
    emit CommandHistoryChanged(entries);
}

void TfrmThermostat::SetDeviceCaption(const QString& text, bool deviceOpen) {
    // The text is stripped before it is stored, so DeviceCaptionText() may return less than was
    // passed in here.
    DeviceCaption->setText(WithoutControlCharacters(text));
    if (dm_)
        DeviceCaption->setIcon(dm_->DeviceImage(deviceOpen));
}

QString TfrmThermostat::DeviceCaptionText() const {
    return DeviceCaption->text();
}

// Takes ownership and destroys the log held before; a null argument leaves the window without one.
void TfrmThermostat::SetEventLog(std::unique_ptr<Log> log) {
    eventLog_ = std::move(log);
}

} // namespace qm
