// SPDX-License-Identifier: GPL-3.0-or-later
// The window placement and the active ribbon page, kept in the settings under "Main", and the
// close handling that stores them.
#include "TfrmThermostat.h"

#include "Log.h"
#include "ProgramEditor.h"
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

// A placement stored on a larger screen, or on one that is gone, must still open the whole
// window in sight: its frame no larger than the screen's free area, and a side that had to
// shrink starts at that area's edge. `placement` is the client area, `frame` the decorations
// around it (none while the window system has not told them).
QRect FitToScreen(QRect placement, const QMargins& frame) {
    const QScreen* screen = QGuiApplication::screenAt(placement.center());
    const bool screenGone = !screen;
    if (screenGone)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return placement;
    const QRect available = screen->availableGeometry().marginsRemoved(frame);
    if (placement.width() > available.width()) {
        placement.setLeft(available.left());
        placement.setWidth(available.width());
    }
    if (placement.height() > available.height()) {
        placement.setTop(available.top());
        placement.setHeight(available.height());
    }
    if (screenGone)
        placement.moveCenter(available.center());
    return placement;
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
    SettingsStorage& storage = dm_->AppStorage();
    const auto left = StoredInteger(storage, settings::kLeftPath);
    const auto top = StoredInteger(storage, settings::kTopPath);
    const auto width = StoredInteger(storage, settings::kWidthPath);
    const auto height = StoredInteger(storage, settings::kHeightPath);
    if (left && top && width && height && *width > 0 && *height > 0) {
        const QMargins frame(geometry().left() - frameGeometry().left(),
                             geometry().top() - frameGeometry().top(),
                             frameGeometry().right() - geometry().right(),
                             frameGeometry().bottom() - geometry().bottom());
        QRect placement(*left, *top, *width, *height);
        if (settings_.furtherWindow)
            placement.translate(kFurtherWindowOffset, kFurtherWindowOffset);
        setGeometry(FitToScreen(placement, frame));
    } else {
        CentreOnScreen();
        if (settings_.furtherWindow)
            move(pos() + QPoint(kFurtherWindowOffset, kFurtherWindowOffset));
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
    SettingsStorage& storage = dm_->AppStorage();
    const QRect placement = normalGeometry();
    storage.WriteInteger(settings::kLeftPath, placement.left());
    storage.WriteInteger(settings::kTopPath, placement.top());
    storage.WriteInteger(settings::kWidthPath, placement.width());
    storage.WriteInteger(settings::kHeightPath, placement.height());
    storage.WriteInteger(settings::kWindowStatePath,
                         isMaximized() ? kStateMaximized : kStateNormal);
    storage.WriteString(settings::kActivePagePath,
                        ToolBarPager->Page(ToolBarPager->WantedPageIndex())->objectName());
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

QStringList TfrmThermostat::WhatARestartEnds() const {
    QStringList ends;
    if (dm_ && dm_->Session() && dm_->Session()->State().link != LinkState::Closed)
        ends << tr("Сеанс связи с термостатом будет завершён.");
    if (programEditor_ && programEditor_->HasUnwrittenEdits())
        ends << tr("Изменения в таблице программы, не записанные в термостат, будут потеряны.");
    return ends;
}

// A session, or a start still under way, ends as the session button would end it.
void TfrmThermostat::FormCloseQuery() {
    if (dm_) {
        dm_->WriteToAppStorage();
        if (dm_->Session() && dm_->Session()->State().link != LinkState::Closed)
            dm_->actDeviceStop()->trigger();
    }
    eventLog_.reset();
}

} // namespace qm
