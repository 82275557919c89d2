// The window placement and the active ribbon page, kept in the settings under "Main", and the
// close handling that stores them.
#include "TfrmThermostat.h"

#include "Log.h"
#include "Ribbon.h"
#include "SettingsKeys.h"
#include "TDM.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <optional>

namespace qm {
namespace {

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
    const auto left = StoredInteger(storage, settings::kLeftPath);
    const auto top = StoredInteger(storage, settings::kTopPath);
    const auto width = StoredInteger(storage, settings::kWidthPath);
    const auto height = StoredInteger(storage, settings::kHeightPath);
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
    if (StoredInteger(storage, settings::kWindowStatePath) == kStateMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);

    const QString pageName = storage.ReadString(settings::kActivePagePath, QString());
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
    storage.WriteInteger(settings::kLeftPath, placement.left());
    storage.WriteInteger(settings::kTopPath, placement.top());
    storage.WriteInteger(settings::kWidthPath, placement.width());
    storage.WriteInteger(settings::kHeightPath, placement.height());
    storage.WriteInteger(settings::kWindowStatePath,
                         isMaximized() ? kStateMaximized : kStateNormal);
    storage.WriteString(settings::kActivePagePath, ToolBarPager->ActivePage()->objectName());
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
