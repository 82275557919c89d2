// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QVariantMap>

namespace qm {

namespace {

// Builds a freedesktop Notify message and sends it over D-Bus without waiting for the answer.
// Notify gets its connection from Bus, which takes the session bus at first use. A bus that is not
// connected leads to fallback_ at once, an error reply leads there later, from the watcher's
// finished signal. The fallback set in the constructor shows a tray message.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kServerDefaultTimeout = -1;
constexpr uchar kUrgencyNormal = 1;
constexpr uchar kUrgencyCritical = 2;

QDBusMessage NotifyCall(const QString& title, const QString& text, bool urgent) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // The service expects the urgency as a byte. The uchar constants keep that type inside the
    // variant; an int would go out as a different D-Bus type.
    const QVariantMap hints{{QStringLiteral("urgency"),
                             QVariant::fromValue(urgent ? kUrgencyCritical : kUrgencyNormal)}};
    // The order and types of these arguments form the method's signature, hence the explicit uint;
    // its 0 means that no earlier notification is replaced.
    call << QCoreApplication::applicationName() << uint(0) << QString() << title << text
         << QStringList() << hints << kServerDefaultTimeout;
    return call;
}

} // namespace

DesktopNotifier::DesktopNotifier(std::optional<QDBusConnection> bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    fallback_ = [this](const QString& title, const QString& text, bool urgent) {
        ShowInTray(title, text, urgent);
    };
}

DesktopNotifier::~DesktopNotifier() = default;

QDBusConnection& DesktopNotifier::Bus() {
    if (!bus_)
        bus_ = QDBusConnection::sessionBus();
    return *bus_;
}

void DesktopNotifier::Notify(const QString& title, const QString& text, bool urgent) {
    QDBusConnection& bus = Bus();
    if (!bus.isConnected()) {
        fallback_(title, text, urgent);
        return;
    }
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(NotifyCall(title, text, urgent)), this);
    // The reply comes after Notify has returned, so the lambda holds its own copies of the texts
    // for the fallback.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, title, text, urgent](QDBusPendingCallWatcher* call) {
                if (call->isError())
                    fallback_(title, text, urgent);
                // The watcher is still emitting its signal here, so it must not be deleted
                // directly.
                call->deleteLater();
            });
}

void DesktopNotifier::ShowInTray(const QString& title, const QString& text, bool urgent) {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // The icon is made at the first message that needs it, then stays visible and is used again.
    if (!tray_) {
        tray_ = new QSystemTrayIcon(QIcon(QStringLiteral(":/icons/session-on.png")), this);
        tray_->setToolTip(QCoreApplication::applicationName());
        tray_->show();
    }
    tray_->showMessage(title, text,
                       urgent ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information);
}

} // namespace qm
