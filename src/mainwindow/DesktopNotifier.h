// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Desktop notifications through the freedesktop notification service on the D-Bus session
// bus; where there is no bus, or the service refuses or is missing, the message goes to the
// tray icon instead (nowhere when there is no tray either: the journal still holds the row).
//
// UI thread only. The call is asynchronous: a slow notification service never holds the window.

#include "Notifier.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <optional>

class QSystemTrayIcon;

namespace qm {

class DesktopNotifier : public QObject, public Notifier {
    Q_OBJECT
public:
    using Fallback = std::function<void(const QString& title, const QString& text, bool urgent)>;

    // Without a bus, the session bus is taken at the first notification.
    explicit DesktopNotifier(std::optional<QDBusConnection> bus = std::nullopt,
                             QObject* parent = nullptr);
    ~DesktopNotifier() override;

    void Notify(const QString& title, const QString& text, bool urgent) override;
    // Replaces the tray icon's message, for tests.
    void SetFallback(Fallback fallback) { fallback_ = std::move(fallback); }

private:
    QDBusConnection& Bus();
    void ShowInTray(const QString& title, const QString& text, bool urgent);

    std::optional<QDBusConnection> bus_;
    Fallback fallback_;
    QSystemTrayIcon* tray_ = nullptr;
};

} // namespace qm
