// SPDX-License-Identifier: GPL-3.0-or-later
// qm7350ctl serve in a crowded lab: two bridges whose thermostats share an id, a burst of
// commands, a broker that goes away while an alert is raised, topics nobody knows, a disk the
// journal cannot use, and every refusal of serve fed a password.
#include "BridgeTestKit.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdio>

namespace qm::test {
namespace {

constexpr const char* kIdentity = "QM7350 FW 2.14 SN 004711";
constexpr const char* kSecret = "hunter2";

// qm7350ctl in a folder of its own with its credentials file, and a thermostat.
struct Station {
    explicit Station(const char* identity = kIdentity) : sim({"--identity", identity}) {
        credentials = ctl.WriteFile("bridge.credentials", QByteArray("user = bridge\npassword = ") +
                                                              kBridgePassword + '\n');
        QFile::setPermissions(credentials, QFile::ReadOwner | QFile::WriteOwner);
    }
    bool Ready() const { return ctl.Ready() && sim.Ready(); }

    ServedBridge Serve(const TestBroker& broker, const QStringList& options = {}) {
        return ServedBridge(
            ctl.Start(QStringList{"serve", "--broker", broker.Url(), "--credentials", credentials,
                                  "--port", sim.Link()} +
                      options));
    }

    CtlProgram ctl;
    SimServer sim;
    QString credentials;
};

qint64 OwnerPid(const MqttMessage& state) {
    return Json(state).value("owner")["pid"].toInteger();
}

MqttProbe::Match StateOwnedBy(qint64 pid) {
    return [pid](const MqttMessage& m) { return OwnerPid(m) == pid && ConnectedState()(m); };
}

// The bridge's connections the broker saw: mosquitto logs each with its client id.
int BridgeConnections(TestBroker& broker) {
    static const QRegularExpression connection(
        QStringLiteral("New client connected .* as qm7350/"));
    return static_cast<int>(broker.Log().count(connection));
}

void ProcessEventsFor(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// --- One owner per id ------------------------------------------------------------------------

// Two bridges on one broker, each with a thermostat answering the same identity: the second
// leaves the id to the first and says so, nobody throws anybody out, and a bridge that ends
// without the id leaves its online alone; when the first ends, the second takes the device.
TEST(BridgeLabTest, twoBridgesWhoseDevicesShareAnIdTakeTurnsWithoutAStorm) {
    constexpr int kWindowMs = 20000;
    constexpr int kKeepAliveSeconds = 5; // libmosquitto's shortest
    const QStringList keepAlive{"--keep-alive", QString::number(kKeepAliveSeconds)};
    TestBroker broker;
    ASSERT_TRUE(broker.Start()) << broker.Log().toStdString();
    Station first;
    Station second;
    ASSERT_TRUE(first.Ready() && second.Ready());
    MqttProbe probe(broker.Port(), "qm7350/#");
    const QString online = Topic("004711", "online");
    const QString state = Topic("004711", "state");

    QElapsedTimer window;
    window.start();
    ServedBridge a = first.Serve(broker, keepAlive);
    ASSERT_TRUE(probe.Await(state, StateOwnedBy(a.Pid()), kWaitMs)) << a.Log().toStdString();
    ASSERT_TRUE(probe.Await(online, Payload("true"), kWaitMs));
    ServedBridge b = second.Serve(broker, keepAlive);
    ASSERT_TRUE(b.AwaitLog("id 004711 уже обслуживает")) << b.Log().toStdString();
    EXPECT_TRUE(b.Log().contains(QStringLiteral("процесс %1").arg(a.Pid())))
        << b.Log().toStdString();
    EXPECT_TRUE(b.Log().contains(second.sim.Link())) << "names the device it refused";
    ProcessEventsFor(kWindowMs - static_cast<int>(window.elapsed()));
    const int connections = BridgeConnections(broker);
    std::printf("two bridges with one device id: %d broker connections in %lld ms\n", connections,
                static_cast<long long>(window.elapsed()));
    EXPECT_LE(connections, 8) << broker.Log().toStdString();
    for (const MqttMessage& m : probe.Received()) {
        EXPECT_FALSE(m.topic == online && m.payload == "false") << "no fight over the id";
        if (m.topic == state) {
            EXPECT_EQ(OwnerPid(m), a.Pid());
        }
    }

    // The one that does not serve the id ends: the id stays online, the first goes on.
    probe.Clear();
    EXPECT_EQ(b.End().exitCode, 0);
    first.sim.Control("local on");
    ASSERT_TRUE(probe.Await(Topic("004711", "journal"), Any(), kWaitMs));
    for (const MqttMessage& m : probe.Received())
        EXPECT_FALSE(m.topic == online) << m.payload.toStdString();

    ServedBridge c = second.Serve(broker, keepAlive);
    ASSERT_TRUE(c.AwaitLog("id 004711 уже обслуживает")) << c.Log().toStdString();
    probe.Clear();
    QElapsedTimer sinceEnd;
    sinceEnd.start();
    EXPECT_EQ(a.End().exitCode, 0);
    ASSERT_TRUE(probe.Await(state, StateOwnedBy(c.Pid()), kWaitMs)) << c.Log().toStdString();
    std::printf(
        "the waiting bridge took the device within %lld ms of the first's SIGTERM (keep-alive "
        "%d s)\n",
        static_cast<long long>(sinceEnd.elapsed()), kKeepAliveSeconds);
    ASSERT_TRUE(probe.Await(online, Payload("true"), kWaitMs));
    EXPECT_TRUE(c.AwaitLog("мост берёт термостат")) << c.Log().toStdString();
    EXPECT_EQ(c.End().exitCode, 0);
}

// Another client that takes the bridge's client id (a misconfigured copy, say) and comes back
// each second: the bridge's pause grows after each short connection instead of a fight each
// second. (Debian's mosquitto closes a taken-over connection without saying why, so the
// bridge sees a lost connection.)
TEST(BridgeLabTest, aClientIdTakenAgainAndAgainIsNoStorm) {
    constexpr int kWindowMs = 12000;
    TestBroker broker;
    ASSERT_TRUE(broker.Start()) << broker.Log().toStdString();
    Station station;
    ASSERT_TRUE(station.Ready());
    MqttProbe probe(broker.Port(), "qm7350/#");
    ServedBridge bridge = station.Serve(broker);
    const auto state = probe.Await(Topic("004711", "state"), StateOwnedBy(bridge.Pid()), kWaitMs);
    ASSERT_TRUE(state) << bridge.Log().toStdString();
    const QString clientId = QStringLiteral("qm7350/004711/%1-%2")
                                 .arg(Json(*state).value("owner")["host"].toString())
                                 .arg(bridge.Pid());
    QElapsedTimer window;
    window.start();
    {
        // An MQTT 3.1.1 client, which libmosquitto's loop connects again a second after each
        // time it is thrown out.
        MqttProbe thief(broker.Port(), "nothing/here", {kReaderUser, kReaderPassword, clientId});
        ASSERT_TRUE(thief.Connected());
        ProcessEventsFor(kWindowMs);
    }
    // The bridge's connections are MQTT 5 ("p5"), the thief's 3.1.1.
    const qsizetype bridgeConnections =
        broker.Log().count(QStringLiteral("as %1 (p5").arg(clientId));
    const qsizetype takeovers = broker.Log().count(QStringLiteral("already connected"));
    std::printf("a client id fought over for %lld ms: %lld bridge connections, %lld takeovers\n",
                static_cast<long long>(window.elapsed()), static_cast<long long>(bridgeConnections),
                static_cast<long long>(takeovers));
    EXPECT_GE(takeovers, 2) << broker.Log().toStdString();
    EXPECT_LE(bridgeConnections, 6) << broker.Log().toStdString();
    EXPECT_EQ(bridge.End().exitCode, 0);
}

// --- Commands --------------------------------------------------------------------------------

// 300 set points within a second and a stop behind them: the stop goes ahead, the newest
// waiting set point wins, the device ends with the last, and each message gets its one result,
// known by its id.
TEST(BridgeLabTest, aBurstOfSetPointsEndsWithTheLastAndEveryMessageIsAnswered) {
    constexpr int kBurst = 300;
    TestBroker broker;
    ASSERT_TRUE(broker.Start()) << broker.Log().toStdString();
    Station station;
    ASSERT_TRUE(station.Ready());
    MqttProbe probe(broker.Port(), "qm7350/#");
    ServedBridge bridge = station.Serve(broker, {"--allow-commands"});
    ASSERT_TRUE(probe.Await(Topic("004711", "state"), ConnectedState(), kWaitMs));
    ASSERT_TRUE(probe.Await(Topic("004711", "online"), Payload("true"), kWaitMs));

    const QString topic = Topic("004711", "set/setpoint");
    const auto value = [](int i) { return QString::number(20.0 + i / 10.0, 'f', 1); };
    QElapsedTimer sent;
    sent.start();
    for (int i = 0; i < kBurst; ++i)
        ASSERT_TRUE(probe.Send(
            topic,
            QStringLiteral("{\"value\": \"%1\", \"id\": %2}").arg(value(i)).arg(i).toUtf8()));
    const qint64 burstMs = sent.elapsed();
    // A stop right behind the burst goes ahead of what waits.
    const QString run = Topic("004711", "set/run");
    ASSERT_TRUE(probe.Send(run, "0"));
    const auto stopped = probe.Await(Topic("004711", "result"), ResultOf(run), kWaitMs);
    ASSERT_TRUE(stopped) << bridge.Log().toStdString();
    EXPECT_EQ(Json(*stopped)["outcome"].toString(), "done") << stopped->payload.toStdString();
    const qint64 stopMs = sent.elapsed();
    const QString last = value(kBurst - 1);
    const auto reached = probe.Await(
        Topic("004711", "state"),
        [&last](const MqttMessage& m) {
            return QString::number(Json(m)["setpoint"].toDouble(), 'f', 1) == last;
        },
        kWaitMs);
    EXPECT_TRUE(reached) << bridge.Log().toStdString();
    std::printf("%d set points sent in %lld ms: the stop behind them answered at %lld ms, the "
                "last set point shown by %lld ms\n",
                kBurst, static_cast<long long>(burstMs), static_cast<long long>(stopMs),
                static_cast<long long>(sent.elapsed()));
    const QList<MqttMessage> results =
        AwaitMessages(probe, Topic("004711", "result"), kBurst, ResultOf(topic));
    ASSERT_EQ(results.size(), kBurst);
    QSet<int> ids;
    int superseded = 0;
    for (const MqttMessage& m : results) {
        const QJsonObject result = Json(m);
        ids << result["id"].toInt();
        superseded += result["reason"].toString() == "superseded" ? 1 : 0;
        EXPECT_NE(result["reason"].toString(), "busy") << m.payload.toStdString();
    }
    EXPECT_EQ(ids.size(), kBurst) << "one result each";
    EXPECT_GT(superseded, kBurst / 2);
    EXPECT_EQ(bridge.End().exitCode, 0);

    const CtlRun status = station.ctl.Run({"--port", station.sim.Link(), "status", "--json"});
    ASSERT_EQ(status.exitCode, 0) << status.Describe();
    EXPECT_EQ(QString::number(status.Json()["setpoint"].toDouble(), 'f', 1), last);
}

// Topics nobody knows, a bad value, a program number written "03": each message gets exactly one
// result, which echoes the id of its JSON payload or its MQTT 5 correlation data.
TEST(BridgeLabTest, everyMessageUnderSetAndProgramGetsOneResultWithItsId) {
    TestBroker broker;
    ASSERT_TRUE(broker.Start()) << broker.Log().toStdString();
    Station station;
    ASSERT_TRUE(station.Ready());
    // As the bridge's user: the lab's ACL lets readers write only the known command topics.
    MqttProbe probe(broker.Port(), "qm7350/#", {kBridgeUser, kBridgePassword, {}});
    ServedBridge bridge = station.Serve(broker, {"--allow-commands"});
    ASSERT_TRUE(probe.Await(Topic("004711", "online"), Payload("true"), kWaitMs));

    struct Case {
        const char* leaf;
        QByteArray payload;
        QByteArray correlation;
        const char* outcome;
        const char* id; // "" for null
    };
    const QByteArray program = "0;20.0;60;1;0\n1;25.0;120;0;0\n";
    const Case cases[] = {
        {"set/frobnicate", "1", {}, "not_sent", ""},
        {"program/3/get", "", {}, "not_sent", ""},
        {"set/setpoint/x", "25", {}, "not_sent", ""},
        {"set", "1", {}, "not_sent", ""},
        {"set/setpoint", R"({"value": "25.55", "id": "r-1"})", {}, "not_sent", "r-1"},
        {"set/run", "1", "c-2", "done", "c-2"},
        {"program/03/put",
         QJsonDocument(QJsonObject{{"value", QString::fromLatin1(program)}, {"id", "p-3"}})
             .toJson(),
         {},
         "done",
         "p-3"},
    };
    const QString results = Topic("004711", "result");
    for (const Case& c : cases) {
        const QString topic = Topic("004711", c.leaf);
        ASSERT_TRUE(probe.Publish(topic, c.payload, false, c.correlation)) << c.leaf;
        const auto result = probe.Await(results, ResultOf(topic), kWaitMs);
        ASSERT_TRUE(result) << c.leaf << "\n" << bridge.Log().toStdString();
        const QJsonObject json = Json(*result);
        EXPECT_EQ(json["outcome"].toString(), QLatin1String(c.outcome))
            << c.leaf << " " << result->payload.toStdString();
        EXPECT_EQ(json["id"].toString(), QLatin1String(c.id)) << c.leaf;
        EXPECT_EQ(result->correlation, c.correlation) << c.leaf;
    }
    // A last command: by its result, every earlier one had its chance to be answered twice.
    ASSERT_TRUE(probe.Publish(Topic("004711", "set/limits"), "-10 80", false));
    ASSERT_TRUE(probe.Await(results, ResultOf(Topic("004711", "set/limits")), kWaitMs));
    for (const Case& c : cases) {
        const QString topic = Topic("004711", c.leaf);
        qsizetype count = 0;
        for (const MqttMessage& m : probe.Received())
            count += m.topic == results && Json(m)["topic"].toString() == topic ? 1 : 0;
        EXPECT_EQ(count, 1) << c.leaf;
    }
    EXPECT_EQ(bridge.End().exitCode, 0);
}

// --- Alerts and faults -----------------------------------------------------------------------

// The broker restarts (keeping its sessions) while an alarm comes: the alert is in the bridge's
// log at once and reaches a subscriber once the broker is back, with its own time, marked late.
TEST(BridgeLabTest, anAlertRaisedWhileTheBrokerIsAwayArrivesWhenItIsBack) {
    TestBroker broker(TestBroker::Transport::Plain, TestBroker::Store::Persistent);
    ASSERT_TRUE(broker.Start()) << broker.Log().toStdString();
    Station station;
    ASSERT_TRUE(station.Ready());
    const ProbeOptions watcher{kReaderUser, kReaderPassword, "alert-watcher"};
    {
        MqttProbe probe(broker.Port(), "qm7350/+/alert", watcher);
        ASSERT_TRUE(probe.Connected());
        // Acknowledged after the subscription: the broker holds it from now on.
        ASSERT_TRUE(probe.Publish("qm7350/nobody/set/run", "0", false));
    }
    MqttProbe probe(broker.Port(), "qm7350/#");
    ServedBridge bridge = station.Serve(broker);
    ASSERT_TRUE(probe.Await(Topic("004711", "online"), Payload("true"), kWaitMs));

    broker.Stop();
    ASSERT_TRUE(bridge.AwaitLog("потеряна")) << bridge.Log().toStdString();
    const QDateTime beforeAlarm = QDateTime::currentDateTimeUtc();
    station.sim.Control("fault heatsink on");
    ASSERT_TRUE(bridge.AwaitLog("сигнал alarm")) << bridge.Log().toStdString();
    ASSERT_TRUE(broker.Start()) << broker.Log().toStdString();
    const QDateTime brokerBack = QDateTime::currentDateTimeUtc();

    MqttProbe back(broker.Port(), "qm7350/+/alert", watcher);
    const auto alert = back.Await(Topic("004711", "alert"), Any(), kWaitMs * 2);
    ASSERT_TRUE(alert) << bridge.Log().toStdString();
    const QJsonObject json = Json(*alert);
    EXPECT_EQ(json["kind"].toString(), "alarm");
    EXPECT_TRUE(json["late"].toBool()) << alert->payload.toStdString() << "\n"
                                       << bridge.Log().toStdString();
    const QDateTime raised = QDateTime::fromString(json["time"].toString(), Qt::ISODateWithMs);
    EXPECT_GE(raised.addSecs(1), beforeAlarm) << json["time"].toString().toStdString();
    EXPECT_LE(raised, brokerBack) << "the time it was raised, not sent";
    EXPECT_EQ(bridge.End().exitCode, 0);
}

// A data folder where the journal cannot make its folder: one alert and a line in the log,
// while telemetry goes on.
TEST(BridgeLabTest, aJournalThatCannotBeWrittenIsOneAlert) {
    TestBroker broker;
    ASSERT_TRUE(broker.Start()) << broker.Log().toStdString();
    Station station;
    ASSERT_TRUE(station.Ready());
    station.ctl.WriteFile("Telemetry", "a file where the folder should be\n");
    MqttProbe probe(broker.Port(), "qm7350/#");
    ServedBridge bridge = station.Serve(broker);
    const QString alerts = Topic("004711", "alert");
    const auto failed = [](const MqttMessage& m) {
        return Json(m)["kind"].toString() == "journal_failed";
    };
    ASSERT_TRUE(probe.Await(alerts, failed, kWaitMs)) << bridge.Log().toStdString();
    EXPECT_EQ(AwaitMessages(probe, Topic("004711", "telemetry"), 5, Any()).size(), 5);
    EXPECT_EQ(AwaitMessages(probe, alerts, 1, failed).size(), 1);
    const CtlRun run = bridge.End();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.Err().contains("сигнал journal_failed")) << run.Describe();
}

// --- Secrets ---------------------------------------------------------------------------------

// Every way serve refuses to start, fed a password in an address or a file: the password is
// nowhere in what it writes - its log (standard error, the journal under systemd) or any file
// of its data folder.
TEST(BridgeLabTest, noRefusalOfServeRepeatsAPassword) {
    TestBroker broker;
    ASSERT_TRUE(broker.Start()) << broker.Log().toStdString();
    Station station;
    ASSERT_TRUE(station.Ready());
    QTemporaryDir inputs;
    const auto file = [&inputs](const char* name, const QByteArray& text, bool closed = true) {
        const QString path = inputs.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        QFile::setPermissions(path, closed ? QFile::ReadOwner | QFile::WriteOwner
                                           : QFile::ReadOwner | QFile::ReadOther);
        return path;
    };
    const QString hostPort = QStringLiteral("127.0.0.1:%1").arg(broker.Port());
    const QString secret = QString::fromLatin1(kSecret);
    struct Case {
        const char* name;
        QStringList options;
        int exitCode;
    };
    const Case cases[] = {
        {"scheme", {"--broker", "tcp://lab:" + secret + "@" + hostPort}, 2},
        {"user and password", {"--broker", "mqtt://lab:" + secret + "@" + hostPort}, 2},
        {"password as the port", {"--broker", "mqtt://lab:" + secret}, 2},
        {"path", {"--broker", "mqtt://" + hostPort + "/" + secret}, 2},
        {"host", {"--broker", "mqtt://" + secret + " lab"}, 2},
        {"config's broker",
         {"--config", file("a.conf", "broker = tcp://lab:" + QByteArray(kSecret) + "@lab\n")},
         2},
        {"config's password", {"--config", file("b.conf", "password = hunter2\n")}, 2},
        {"config's port", {"--config", file("c.conf", "broker = mqtt://lab:hunter2\n")}, 2},
        {"credentials open to all",
         {"--credentials", file("d.cred", "user = bridge\npassword = hunter2\n", false)},
         6},
        {"credentials line",
         {"--credentials", file("e.cred", "user = bridge\npassword hunter2\n")},
         6},
        {"credentials twice",
         {"--credentials", file("f.cred", "user = b\npassword = hunter2\npassword = hunter2\n")},
         6},
        {"credentials too large",
         {"--credentials", file("g.cred", "password = hunter2\n" + QByteArray(5000, '#'))},
         6},
        {"wrong password",
         {"--credentials", file("h.cred", "user = bridge\npassword = hunter2\n")},
         7},
    };
    for (const Case& c : cases) {
        QStringList arguments{"serve", "--port", station.sim.Link()};
        if (!c.options.contains("--broker") && !c.options.contains("--config"))
            arguments << "--broker" << broker.Url();
        const CtlRun run = station.ctl.Run(arguments + c.options);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.Describe();
        EXPECT_FALSE(run.Err().contains(secret) || run.Out().contains(secret)) << c.name << "\n"
                                                                               << run.Describe();
        QDirIterator files(station.ctl.Folder(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile written(files.next());
            if (written.fileName() == station.credentials || !written.open(QIODevice::ReadOnly))
                continue;
            EXPECT_FALSE(written.readAll().contains(kSecret))
                << c.name << ": " << written.fileName().toStdString();
        }
    }
}

// A prefix with a control character is refused by its code before anything is opened.
TEST(BridgeLabTest, aPrefixWithAControlCharacterIsRefusedClearly) {
    Station station;
    ASSERT_TRUE(station.Ready());
    const CtlRun run = station.ctl.Run({"serve", "--broker", "mqtt://127.0.0.1", "--port",
                                        station.sim.Link(), "--prefix", "lab\x01qm"});
    EXPECT_EQ(run.exitCode, 2) << run.Describe();
    EXPECT_TRUE(run.Err().contains("U+0001")) << run.Describe();
}

} // namespace
} // namespace qm::test
