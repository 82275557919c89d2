/*
 * Connects the device link and the stored settings with the main window, which is reached through
 * MainWindowAccess. The start action opens the link, shows the device's identity and then starts
 * the session; the stop action closes the link and changes the caption only once that succeeded.
 * Other actions paint the window in the error colour and work out which controls may be used. The
 * link is made in the constructor and is destroyed before the settings are flushed in the
 * destructor.
 */
#include "TDM.h"

#include "ControlRules.h"
#include "OpenFailure.h"
#include "ToolTips.h"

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
    CreateOptionsMenu();
    CreateClearMenu();
    Link = std::make_unique<NXLInterface>(driver_, env_);
}

TDM::~TDM() {
    // The window's close handling has ended any session before; deleting the link closes
    // whatever is still open and ends its threads.
    Link.reset();
    if (!AppStorage.FileName().isEmpty() && !AppStorage.Flush())
        qWarning().noquote() << QStringLiteral("settings file %1 cannot be written; the settings "
                                               "of this run are not kept")
                                    .arg(QDir::toNativeSeparators(AppStorage.FileName()));
    // The clear menu is created without a parent, so no Qt object deletes it for us.
    delete PopupOptions;
    delete PopupTherminalClear;
}

QIcon TDM::DeviceImage(bool deviceOpen) const {
    // A lamp: green while a device is open, grey while none is.
    QPixmap pixmap(32, 32);
    // A new pixmap has undefined contents, so it is cleared before the lamp is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 2));
    painter.setBrush(deviceOpen ? QColor(40, 170, 60) : QColor(170, 170, 170));
    // A circle of 24 in a 32 pixel square leaves a margin of 4 on each side, room for the 2 pixel
    // pen.
    painter.drawEllipse(QRectF(4, 4, 24, 24));
    return QIcon(pixmap);
}

// --- Actions ---------------------------------------------------------------------------------

void TDM::CreateActions() {
    // The actions are children of this object and go with it. The object name is what lets others
    // find them by name.
    const auto make = [this](const char* name, void (TDM::*handler)()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    actDeviceStart = make("actDeviceStart", &TDM::actDeviceStartExecute);
    actDeviceStop = make("actDeviceStop", &TDM::actDeviceStopExecute);
    actErrorPaint = make("actErrorPaint", &TDM::actErrorPaintExecute);
    actEnableControls = make("actEnableControls", &TDM::actEnableControlsExecute);
}

void TDM::actDeviceStartExecute() {
    // Start makes a new link when there is none, so the code below can rely on Link.
    if (!Link)
        Link = std::make_unique<NXLInterface>(driver_, env_);
    // Keeps the present text but shows the device as closed while the open is tried.
    window_.SetDeviceCaption(window_.DeviceCaptionText(), false);
    if (!Link->Open()) {
        ReportOpenFailure();
        return;
    }
    const QString identity = QString::fromUtf8(Link->GetIdentity());
    window_.SetDeviceCaption(identity, true);
    window_.SetStatusPanelText(0, QStringLiteral("<b>") + identity);
    // Comes last: the session starts only on an open link, after the identity has been read and
    // shown.
    Link->StartSession();
}

void TDM::ReportOpenFailure() {
    // Read before anything else is done with the link, since this status decides both the text and
    // whether it is recorded.
    const DriverStatus status = Link->GetLastStatus();
    const QString text =
        OpenFailureText(status, driver_.FailedOpenPort(), driver_.FailedOpenHolder());
    window_.SetDeviceCaption(text, false);
    if (IsPermissionDenied(status)) // the operator's fix is outside the program: keep it on record
        Link->WriteExchangeEntry(text.toStdString());
}

void TDM::actDeviceStopExecute() {
    // No link object means nothing is open: that counts as closed.
    if (Link && !Link->Close())
        return;
    // The identity stays readable after the close; only the image changes to closed.
    window_.SetDeviceCaption(Link ? QString::fromUtf8(Link->GetIdentity()) : QString(), false);
}

void TDM::actErrorPaintExecute() {
    const QColor red(255, 0, 0);
    // The custom colours are filled in first and the stylers are switched to the custom style
    // afterwards.
    StylerColors& toolbar = ToolbarStyler.CustomColors();
    toolbar.tab = red;
    toolbar.gradientEnd = red;
    toolbar.background = red; // the page, and with it the pager caption
    StatusBarStyler.CustomColors().background = red;
    ToolbarStyler.SetStyle(Styler::kCustom);
    PanelStyler.SetStyle(Styler::kPanelLuna);
    StatusBarStyler.SetStyle(Styler::kCustom);
    ColourComponents(window_.Window(), red, red, red, red);
}

// Collects the state of session, device and inputs and leaves the decision to ControlStatesFor.
// With a running session, computer control and regulation on, for example, stop is enabled while
// start and saving the program number are not.
void TDM::actEnableControlsExecute() {
    ControlConditions c;
    c.sessionRunning = window_.SessionRunning();
    // Without a link this is false, and so is regulating, which disables every control that needs
    // computer control.
    c.computerControl = Link && !Link->IsLocalControl(); // status bit 0x40
    c.regulating = Link && Link->GetModeState();
    c.inputs = window_.ReadControlInputs();
    window_.SetRibbonPagesEnabled(c.sessionRunning);
    window_.ApplyControlStates(ControlStatesFor(c));
}

// --- Clear menu and command history ----------------------------------------------------------

void TDM::CreateClearMenu() {
    PopupTherminalClear = new QMenu();
    PopupTherminalClear->setObjectName(QStringLiteral("PopupTherminalClear"));
    const auto add = [this](const char* name, const QString& caption) {
        QAction* item = PopupTherminalClear->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        return item;
    };
    // Clearing the terminal and the chart is passed on through memoClearRequested and
    // chartClearRequested; the command history is cleared by this class itself.
    connect(add("miMemoClear", tr("Окно терминала")), &QAction::triggered, this,
            &TDM::memoClearRequested);
    connect(add("miChartClear", tr("График")), &QAction::triggered, this,
            &TDM::chartClearRequested);
    connect(add("miMRUListClear", tr("Историю команд")), &QAction::triggered, this,
            &TDM::miMRUListClearClick);
}

void TDM::AddToCommandHistory(const QString& command) {
    // Every change to the list here is followed by FillCommandBox, so the window's box shows the
    // same entries as the list.
    MruList.Add(command);
    FillCommandBox();
}

void TDM::miMRUListClearClick() {
    MruList.Clear();
    FillCommandBox();
}

void TDM::FillCommandBox() {
    window_.SetCommandHistory(MruList.Entries());
}

} // namespace qm
