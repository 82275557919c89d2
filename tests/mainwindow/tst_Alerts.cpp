// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop notifications really leave the program: a fake notification service on a private
// D-Bus session bus receives them; without the service they go to the fallback.

#include "DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVariantMap>

using namespace qm;

namespace {

// Sends notifications through DesktopNotifier and checks where they end up, on a message bus that
// belongs to this test alone. initTestCase starts the daemon and keeps its address, and
// cleanupTestCase stops it. One test puts a fake service on that bus and reads the calls it
// recorded; the other two take away the service or the bus and expect the fallback that Notifier()
// installs. Each test opens connections under names of its own and drops them by name at its end.
constexpr int kGenerousMs = 10000; // matters only when a test fails
const QString kService = QStringLiteral("org.freedesktop.Notifications");

struct NotifyCall {
    QString appName;
    QString summary;
    QString body;
    // Stays -1 when a call brings no urgency hint, so a missing hint cannot pass for a real level.
    int urgency = -1;
    int expireTimeout = 0;
};

// The freedesktop notification service, as far as Notify goes.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<NotifyCall> calls;

public slots:
    // Qt matches an incoming call to a slot by name and argument types, so the unused parameters
    // must stay for the call to arrive.
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout) {
        Q_UNUSED(replacesId);
        Q_UNUSED(appIcon);
        Q_UNUSED(actions);
        calls.append({appName, summary, body, hints.value(QStringLiteral("urgency"), -1).toInt(),
                      expireTimeout});
        // The size after the append serves as the notification's id: 1 for the first, 2 for the
        // second, and never 0.
        return uint(calls.size());
    }
};

struct FallbackCall {
    QString title;
    QString text;
    bool urgent = false;
};

} // namespace

class tst_Alerts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void notificationReachesTheServiceOnTheBus();
    void missingServiceFallsBack();
    void unconnectedBusFallsBackAtOnce();

private:
    // A notifier on the private bus whose fallback records into `calls`.
    static std::unique_ptr<DesktopNotifier> Notifier(const QDBusConnection& bus,
                                                     QList<FallbackCall>& calls);

    QProcess daemon_;
    QString address_;
};

void tst_Alerts::initTestCase() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    QVERIFY2(!program.isEmpty(), "dbus-daemon is missing (scripts/install-deps.sh installs it)");
    // Without forking, the daemon stays the child of this QProcess, so that terminate() reaches
    // it. It prints its address to standard output.
    daemon_.start(program, {"--session", "--print-address", "--nofork"});
    QVERIFY(daemon_.waitForStarted(kGenerousMs));
    // A started process has not necessarily printed yet, and output may come in pieces, so this
    // waits for a whole line before reading.
    while (!daemon_.canReadLine())
        QVERIFY2(daemon_.waitForReadyRead(kGenerousMs), qPrintable(daemon_.readAllStandardError()));
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    QVERIFY(!address_.isEmpty());
}

void tst_Alerts::cleanupTestCase() {
    daemon_.terminate();
    // Waits for the daemon to end, so that `daemon_` is not destroyed with its process still
    // running.
    daemon_.waitForFinished(kGenerousMs);
}

std::unique_ptr<DesktopNotifier> tst_Alerts::Notifier(const QDBusConnection& bus,
                                                      QList<FallbackCall>& calls) {
    auto notifier = std::make_unique<DesktopNotifier>(bus);
    // The fallback keeps a reference to `calls`, so the list must outlive the notifier. The tests
    // declare the list first, and locals are destroyed in reverse order.
    notifier->SetFallback([&calls](const QString& title, const QString& text, bool urgent) {
        calls.append({title, text, urgent});
    });
    return notifier;
}

void tst_Alerts::notificationReachesTheServiceOnTheBus() {
    // Declared outside the block so that it outlives its registration on the bus.
    FakeNotifications service;
    {
        // Different names give two separate connections, so service and client meet only over the
        // bus, as two programs would.
        QDBusConnection serviceBus = QDBusConnection::connectToBus(address_, "service");
        QVERIFY(serviceBus.isConnected());
        // The object is in place before the name is claimed, so whoever sees the name can already
        // call it.
        QVERIFY(serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                          &service, QDBusConnection::ExportAllSlots));
        QVERIFY(serviceBus.registerService(kService));
        QDBusConnection clientBus = QDBusConnection::connectToBus(address_, "client");
        QList<FallbackCall> fallback;
        auto notifier = Notifier(clientBus, fallback);
        notifier->Notify(QStringLiteral("Авария термостата"), QStringLiteral("перегрев"), true);
        notifier->Notify(QStringLiteral("Уставка достигнута"), QStringLiteral("25.0"), false);
        // The fake service lives in this thread and gets its calls only while the event loop runs,
        // which this wait takes care of.
        QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 2, kGenerousMs);
        QCOMPARE(service.calls[0].appName, QCoreApplication::applicationName());
        QCOMPARE(service.calls[0].summary, QStringLiteral("Авария термостата"));
        QCOMPARE(service.calls[0].body, QStringLiteral("перегрев"));
        // The urgent flag must arrive as 2, critical, and its absence below as 1, normal.
        QCOMPARE(service.calls[0].urgency, 2);
        // With -1 the service itself decides how long to show the notification.
        QCOMPARE(service.calls[0].expireTimeout, -1);
        QCOMPARE(service.calls[1].summary, QStringLiteral("Уставка достигнута"));
        QCOMPARE(service.calls[1].urgency, 1);
        // Destroyed before the check, so that an empty fallback list covers the notifier's whole
        // life.
        notifier.reset();
        QVERIFY(fallback.isEmpty());
        serviceBus.unregisterService(kService);
        serviceBus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }
    // Qt closes a connection only when no QDBusConnection object refers to it any more, hence the
    // inner block that ends before this.
    QDBusConnection::disconnectFromBus("client");
    QDBusConnection::disconnectFromBus("service");
}

void tst_Alerts::missingServiceFallsBack() {
    {
        QDBusConnection clientBus = QDBusConnection::connectToBus(address_, "lonely");
        QVERIFY(clientBus.isConnected());
        // The tests share one daemon, so this makes sure that nobody owns the service's name now.
        QVERIFY(!clientBus.interface()->isServiceRegistered(kService));
        QList<FallbackCall> fallback;
        auto notifier = Notifier(clientBus, fallback);
        notifier->Notify(QStringLiteral("Нет связи"), QStringLiteral("10 с"), true);
        // The list is polled with the event loop running, so the fallback may come some time after
        // Notify() returns.
        QTRY_COMPARE_WITH_TIMEOUT(fallback.size(), 1, kGenerousMs);
        QCOMPARE(fallback[0].title, QStringLiteral("Нет связи"));
        QCOMPARE(fallback[0].text, QStringLiteral("10 с"));
        QVERIFY(fallback[0].urgent);
    }
    QDBusConnection::disconnectFromBus("lonely");
}

void tst_Alerts::unconnectedBusFallsBackAtOnce() {
    {
        // No socket exists at this path, so the connection object comes back unconnected.
        QDBusConnection nowhere = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/qm7350-bus"), "nowhere");
        QVERIFY(!nowhere.isConnected());
        QList<FallbackCall> fallback;
        auto notifier = Notifier(nowhere, fallback);
        notifier->Notify(QStringLiteral("Программа завершена"), QString(), false);
        // Compared without waiting: no event loop runs in between, so the fallback must be called
        // within Notify() itself.
        QCOMPARE(fallback.size(), 1);
        QVERIFY(!fallback[0].urgent);
    }
    QDBusConnection::disconnectFromBus("nowhere");
}

QTEST_MAIN(tst_Alerts)
#include "tst_Alerts.moc"
