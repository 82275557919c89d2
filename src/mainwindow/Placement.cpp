// The window placement and the active ribbon page, kept in the settings under "Main", and the
// close handling that stores them.
#include "TfrmThermostat.h"

#include "Log.h"
#include "Ribbon.h"
#include "TDM.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <optional>

namespace qm {
namespace {

const QString kLeft = QStringLiteral("Main\\Left");
const QString kTop = QStringLiteral("Main\\Top");
const QString kWidth = QStringLiteral("Main\\Width");
const QString kHeight = QStringLiteral("Main\\Height");
const QString kWindowState = QStringLiteral("Main\\WindowState");
const QString kActivePage = QStringLiteral("Main\\ToolBarPager.ActivePage");

constexpr int kStateNormal = 0;
constexpr int kStateMaximized = 2;

// A placement value that a hand edit spoiled is ignored, never fatal.
std::optional<int> StoredInteger(SettingsStorage& storage, const QString& path) {
    bool ok = false;
    const int value = storage.ReadString(path, QString()).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

void TfrmThermostat::CentreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TfrmThermostat::RestorePlacement() {
    if (!dm_) {
        CentreOnScreen();
        return;
    }
    SettingsStorage& storage = dm_->AppStorage;
    const auto left = StoredInteger(storage, kLeft);
    const auto top = StoredInteger(storage, kTop);
    const auto width = StoredInteger(storage, kWidth);
    const auto height = StoredInteger(storage, kHeight);
    if (left && top && width && height && *width > 0 && *height > 0) {
        QRect placement(*left, *top, *width, *height);
        // A placement on a screen that is gone would open the window out of sight.
        const QScreen* primary = QGuiApplication::primaryScreen();
        if (!QGuiApplication::screenAt(placement.center()) && primary)
            placement.moveCenter(primary->availableGeometry().center());
        setGeometry(placement);
    } else {
        CentreOnScreen();
    }
    if (StoredInteger(storage, kWindowState) == kStateMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);

    const QString pageName = storage.ReadString(kActivePage, QString());
    for (int i = 0; i < ToolBarPager->PageCount(); ++i) {
        if (ToolBarPager->Page(i)->objectName() == pageName && ToolBarPager->IsPageVisible(i))
            ToolBarPager->SetActivePage(i);
    }
}

void TfrmThermostat::SavePlacement() {
    if (!dm_)
        return;
    SettingsStorage& storage = dm_->AppStorage;
    const QRect placement = normalGeometry();
    storage.WriteInteger(kLeft, placement.left());
    storage.WriteInteger(kTop, placement.top());
    storage.WriteInteger(kWidth, placement.width());
    storage.WriteInteger(kHeight, placement.height());
    storage.WriteInteger(kWindowState, isMaximized() ? kStateMaximized : kStateNormal);
    storage.WriteString(kActivePage, ToolBarPager->ActivePage()->objectName());
}

void TfrmThermostat::closeEvent(QCloseEvent* event) {
    // A second close request (e.g. a signal while the first one runs) must not restart twice.
    if (!closeHandled_) {
        closeHandled_ = true;
        FormCloseQuery();
        FormStorageBeforeSavePlacement();
        // Stored before a restart, so that the new instance opens where this one was.
        SavePlacement();
        if (tag_ == RestartMarker && dm_)
            dm_->LaunchRestart();
    }
    event->accept();
}

void TfrmThermostat::FormCloseQuery() {
    if (dm_) {
        dm_->WriteToAppStorage();
        if (dm_->Link && dm_->Link->IsSessionActive())
            dm_->actDeviceStop->trigger();
    }
    eventLog.reset();
}

} // namespace qm
