// SPDX-License-Identifier: GPL-3.0-or-later
#include "TDM.h"

#include "ControlRules.h"
#include "LogFolderLock.h"
#include "OpenFailure.h"
#include "SettingsKeys.h"
#include "ToolTips.h"

#include <utility>

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace qm {

TDM::TDM(MainWindowAccess& window, Driver& driver, const LinkEnvironment& env, QObject* parent)
    : QObject(parent), window_(window), driver_(driver), env_(env),
      toolTips_(new ToolTipPolicy(this)) {
    setObjectName(QStringLiteral("DM"));
    SetDefaultDialogs();
    CreateActions();
    CreateChartSwitches();
    CreateOptionsMenu();
    CreateClearMenu();
    CreateSession();
}

TDM::~TDM() {
    // The window's close handling has ended any session before; deleting the session closes
    // whatever is still open and ends its threads, and with them the exchange log.
    session_.reset();
    // Of several windows on one data folder the one closed last writes the settings. A language
    // chosen in another window was written at once, for its restart: the file's choice stands.
    const bool last = !logLock_ || logLock_->ReleaseAndCheckLast();
    if (last && !appStorage_.FileName().isEmpty()) {
        appStorage_.TakeFromFile(settings::kLanguagePath);
        if (!appStorage_.Flush())
            qWarning().noquote()
                << QStringLiteral("settings file %1 cannot be written; the settings of this run "
                                  "are not kept")
                       .arg(QDir::toNativeSeparators(appStorage_.FileName()));
    }
    delete popupOptions_;
    delete popupTherminalClear_;
}

QIcon TDM::DeviceImage(bool deviceOpen) const {
    // A lamp: green while a device is open, grey while none is.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 2));
    painter.setBrush(deviceOpen ? QColor(40, 170, 60) : QColor(170, 170, 170));
    painter.drawEllipse(QRectF(4, 4, 24, 24));
    return QIcon(pixmap);
}

// --- Actions ---------------------------------------------------------------------------------

void TDM::CreateActions() {
    const auto make = [this](const char* name, void (TDM::*handler)()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    actDeviceStart_ = make("actDeviceStart", &TDM::actDeviceStartExecute);
    actDeviceStop_ = make("actDeviceStop", &TDM::actDeviceStopExecute);
    actErrorPaint_ = make("actErrorPaint", &TDM::actErrorPaintExecute);
    actEnableControls_ = make("actEnableControls", &TDM::actEnableControlsExecute);
}

void TDM::CreateChartSwitches() {
    const auto make = [this](const char* name, const QString& text, const QString& hint,
                             bool checked) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        action->setCheckable(true);
        action->setChecked(checked);
        return action;
    };
    actChartTimeOfDay_ =
        make("actChartTimeOfDay", tr("Время суток"),
             tr("Ось времени: время суток вместо секунд с включения термостата"), false);
    actChartSetPoint_ =
        make("actChartSetPoint", tr("Уставка"), tr("Показать уставку штриховой линией"), true);
    actChartLimits_ = make("actChartLimits", tr("Пределы"),
                           tr("Показать пределы температуры светлой полосой"), true);
}

void TDM::CreateSession() {
    session_ = std::make_unique<ThermostatSession>(driver_, env_);
    connect(session_.get(), &ThermostatSession::openFailed, this, &TDM::ReportOpenFailure);
    connect(session_.get(), &ThermostatSession::stateChanged, this,
            [this](const DeviceState& state) {
                ShowLinkState(state);
                EnableControlsFor(state);
            });
    ApplySessionSettings();
}

// The open runs on the session's worker; its outcome comes back as the session's state (or as
// openFailed).
void TDM::actDeviceStartExecute() {
    if (!session_)
        CreateSession();
    session_->Start();
}

void TDM::ReportOpenFailure(const OpenError& error) {
    const QString text = OpenFailureText(error.status, error.port, error.holder);
    window_.SetDeviceCaption(text, false);
    if (IsPermissionDenied(error.status)) // the operator's fix is outside the program: keep it
        session_->Link().WriteExchangeEntry(text.toStdString());
}

// The end never waits: the link closes on the session's worker, and its identity goes with it.
void TDM::actDeviceStopExecute() {
    if (session_)
        session_->End();
    window_.SetDeviceCaption(QString(), false);
}

// The device button follows the link: "connecting" while a start opens it, "no answer" while
// an open port says nothing, the identity once the device has answered (in bold in the first
// status panel at a start, plainly after a reopening), nothing while reopen attempts run. A
// failed start is told by ReportOpenFailure, the end by actDeviceStop_.
void TDM::ShowLinkState(const DeviceState& state) {
    const LinkState before = std::exchange(shownLink_, state.link);
    const bool answerNews = std::exchange(shownAnswered_, state.answered) != state.answered;
    if (state.link == before && !(state.link == LinkState::Connected && answerNews))
        return;
    switch (state.link) {
    case LinkState::Connecting:
        window_.SetDeviceCaption(tr("Подключение…"), false);
        break;
    case LinkState::Connected:
        if (state.NoAnswer()) {
            window_.SetDeviceCaption(NoAnswerText(state.port), false);
            window_.SetStatusPanelText(0, NoAnswerText(state.port));
            break;
        }
        {
            const QString device = state.identity.isEmpty() ? state.port : state.identity;
            window_.SetDeviceCaption(device, true);
            window_.SetStatusPanelText(0, before == LinkState::Connecting || answerNews
                                              ? QStringLiteral("<b>") + device
                                              : device);
            break;
        }
    case LinkState::Reconnecting:
        window_.SetDeviceCaption(QString(), false);
        break;
    case LinkState::Lost:
    case LinkState::Closed:
        break;
    }
}

// Texts on the red take the colour that reads best on it: tab labels, captions, buttons and
// the status bar. Buttons keep a dark frame, so they still look like buttons on the red.
QString TDM::NoAnswerText(const QString& port) {
    return port.isEmpty() ? tr("Нет ответа от термостата") : tr("Нет ответа: %1").arg(port);
}

void TDM::actErrorPaintExecute() {
    const QColor red(255, 0, 0);
    const QColor frame = red.darker(200);
    const QColor text = ReadableTextOn(red);
    StylerColors& toolbar = toolbarStyler_.CustomColors();
    toolbar.tab = red;
    toolbar.gradientEnd = red;
    toolbar.background = red; // the page, and with it the pager caption
    toolbar.text = text;
    StylerColors& statusBar = statusBarStyler_.CustomColors();
    statusBar.background = red;
    statusBar.gradientEnd = red;
    statusBar.text = text;
    toolbarStyler_.SetStyle(Styler::kCustom);
    panelStyler_.SetStyle(Styler::kPanelLuna);
    statusBarStyler_.SetStyle(Styler::kCustom);
    ColourComponents(window_.Window(), red, frame, red, red, text);
}

void TDM::actEnableControlsExecute() {
    EnableControlsFor(session_ ? session_->State() : DeviceState{});
}

void TDM::EnableControlsFor(const DeviceState& state) {
    ControlConditions c;
    c.sessionRunning = state.sessionRunning;
    c.linkConnected = state.Connected() && !state.NoAnswer();
    c.computerControl = state.ComputerControl(); // status bit 0x40 of a reported word
    c.regulating = state.values.modeState;
    c.limitsKnown = state.limitsKnown;
    c.inputs = window_.ReadControlInputs();
    window_.SetRibbonPagesEnabled(c.sessionRunning);
    window_.ApplyControlStates(ControlStatesFor(c));
}

// --- Clear menu and command history ----------------------------------------------------------

void TDM::CreateClearMenu() {
    popupTherminalClear_ = new QMenu();
    popupTherminalClear_->setObjectName(QStringLiteral("PopupTherminalClear"));
    const auto add = [this](const char* name, const QString& caption) {
        QAction* item = popupTherminalClear_->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        return item;
    };
    connect(add("miMemoClear", tr("Окно терминала")), &QAction::triggered, this,
            &TDM::memoClearRequested);
    connect(add("miChartClear", tr("График")), &QAction::triggered, this,
            &TDM::chartClearRequested);
    connect(add("miMRUListClear", tr("Историю команд")), &QAction::triggered, this,
            &TDM::miMRUListClearClick);
}

void TDM::AddToCommandHistory(const QString& command) {
    mruList_.Add(command);
    FillCommandBox();
}

void TDM::miMRUListClearClick() {
    mruList_.Clear();
    FillCommandBox();
}

void TDM::FillCommandBox() {
    window_.SetCommandHistory(mruList_.Entries());
}

} // namespace qm
