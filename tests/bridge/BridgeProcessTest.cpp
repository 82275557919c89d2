// SPDX-License-Identifier: GPL-3.0-or-later
// qm7350ctl serve as a lab runs it: virtual thermostats on qm7350-sim's pseudo-terminals, a
// mosquitto of the test's own with users and an ACL, and a probe that reads and writes topics.
#include "BridgeTestKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>

namespace qm::test {
namespace {

constexpr int kKeepAliveMs = 10000;

// The device times of a telemetry journal on disk, line by line.
QList<int> JournalDeviceTimes(const QString& path) {
    QFile file(path);
    QList<int> times;
    if (!file.open(QIODevice::ReadOnly))
        return times;
    file.readLine(); // the header
    while (!file.atEnd())
        times << file.readLine().split(';').value(2).toInt();
    return times;
}

QStringList Journals(const CtlProgram& ctl, const char* serial) {
    QDir folder(ctl.FilePath("Telemetry"));
    QStringList paths;
    for (const QString& name : folder.entryList({QStringLiteral("*SN %1*.csv").arg(serial)}))
        paths << folder.filePath(name);
    return paths;
}

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(broker_.Start()) << broker_.Log().toStdString();
        ASSERT_TRUE(ctl_.Ready());
        ASSERT_TRUE(sim1_.Ready() && sim2_.Ready());
        credentials_ = Credentials(kBridgePassword, QFile::ReadOwner | QFile::WriteOwner);
    }

    QString Credentials(const char* password, QFile::Permissions permissions,
                        const QString& name = "bridge.credentials") {
        const QString path =
            ctl_.WriteFile(name, QByteArray("user = bridge\npassword = ") + password + '\n');
        QFile::setPermissions(path, permissions);
        return path;
    }

    std::unique_ptr<QProcess> Serve(const QStringList& ports, const QStringList& options = {}) {
        QStringList arguments{"serve", "--broker", broker_.Url(), "--credentials", credentials_};
        for (const QString& port : ports)
            arguments << "--port" << port;
        return ctl_.Start(arguments + options);
    }

    // Connected, online and its status read: the bridge is serving `id`.
    static void AwaitServing(MqttProbe& probe, const char* id) {
        ASSERT_TRUE(probe.Await(Topic(id, "online"), Payload("true"), kWaitMs)) << id;
        ASSERT_TRUE(probe.Await(Topic(id, "state"), ConnectedState(), kWaitMs)) << id;
    }

    TestBroker broker_;
    CtlProgram ctl_;
    SimServer sim1_{{"--identity", "QM7350 FW 2.14 SN 004711"}};
    SimServer sim2_{{"--identity", "QM7350 FW 2.14 SN 000042"}};
    QString credentials_;
};

// --- Publishing ------------------------------------------------------------------------------

// Two thermostats side by side: each under its serial number, with its state retained (first
// once its status is known, naming this bridge as its owner), its telemetry, a journal row when
// the front panel takes over, an alert on a fault and another when it ends; at SIGTERM both go
// offline, their journals on disk are there, and the device streams no more.
TEST_F(BridgeTest, twoThermostatsPublishStateTelemetryJournalAndAlerts) {
    MqttProbe probe(broker_.Port(), "qm7350/#");
    ASSERT_TRUE(probe.Connected());
    const auto bridge = Serve({sim1_.Link(), sim2_.Link()});
    for (const char* id : {"004711", "000042"}) {
        AwaitServing(probe, id);
        const auto telemetry = probe.Await(Topic(id, "telemetry"), Any(), kWaitMs);
        ASSERT_TRUE(telemetry) << id;
        EXPECT_TRUE(Json(*telemetry)["t_main"].isDouble()) << telemetry->payload.toStdString();
    }

    probe.Clear();
    sim1_.Control("local on");
    const auto row = probe.Await(
        Topic("004711", "journal"),
        [](const MqttMessage& m) {
            return !Json(m).value("status")["flags"].toArray().contains("computer_control");
        },
        kWaitMs);
    EXPECT_TRUE(row) << "a journal row under local control";
    sim2_.Control("fault heatsink on");
    const auto alert = probe.Await(Topic("000042", "alert"), Any(), kWaitMs);
    ASSERT_TRUE(alert);
    EXPECT_EQ(Json(*alert)["kind"].toString(), "alarm") << alert->payload.toStdString();
    EXPECT_FALSE(Json(*alert)["late"].toBool());
    for (const MqttMessage& m : probe.Received())
        EXPECT_FALSE(m.topic == Topic("004711", "alert")) << "the other one is fine";
    sim2_.Control("fault heatsink off");
    const auto ended = probe.Await(
        Topic("000042", "alert"),
        [](const MqttMessage& m) { return Json(m)["kind"].toString() == "alarm_ended"; }, kWaitMs);
    ASSERT_TRUE(ended) << "the alarm's end";
    EXPECT_FALSE(Json(*ended)["urgent"].toBool());

    // A dashboard that comes later finds both at once.
    MqttProbe late(broker_.Port(), "qm7350/+/state");
    for (const char* id : {"004711", "000042"}) {
        const auto state = late.Await(Topic(id, "state"), Retained(), kWaitMs);
        ASSERT_TRUE(state) << id;
        EXPECT_EQ(Json(*state)["link"].toString(), "connected");
        EXPECT_FALSE(Json(*state)["time"].toString().isEmpty());
    }

    for (const MqttMessage& m : probe.Received()) {
        if (!m.topic.endsWith("/state"))
            continue;
        const QJsonObject state = Json(m);
        EXPECT_TRUE(state["setpoint"].isDouble()) << "no state before the status";
        EXPECT_EQ(state.value("owner")["pid"].toInteger(), bridge->processId());
        EXPECT_FALSE(state.value("owner")["host"].toString().isEmpty());
    }

    probe.Clear();
    const CtlRun run = End(*bridge);
    EXPECT_EQ(run.exitCode, 0) << run.Describe();
    for (const char* id : {"004711", "000042"})
        EXPECT_TRUE(probe.Await(Topic(id, "online"), Payload("false"), kWaitMs)) << id;
    for (const char* serial : {"004711", "000042"}) {
        const QStringList journals = Journals(ctl_, serial);
        ASSERT_EQ(journals.size(), 1) << serial;
        EXPECT_FALSE(JournalDeviceTimes(journals[0]).isEmpty()) << serial;
    }
    EXPECT_FALSE(run.Err().contains(kBridgePassword)) << run.Describe();
    // The port is free again and the device no longer streams.
    const CtlRun status = ctl_.Run({"--port", sim1_.Link(), "status", "--json"});
    ASSERT_EQ(status.exitCode, 0) << status.Describe();
    EXPECT_FALSE(status.Json()["telemetry"].toObject()["on"].toBool()) << status.Describe();
}

// The broker's last will: a bridge killed without a word still turns its devices offline.
TEST_F(BridgeTest, aKilledBridgeTurnsItsDevicesOfflineWithinTheKeepAlive) {
    MqttProbe probe(broker_.Port(), "qm7350/+/online");
    const auto bridge = Serve({sim1_.Link()});
    ASSERT_TRUE(probe.Await(Topic("004711", "online"), Payload("true"), kWaitMs));
    QElapsedTimer sinceKill;
    sinceKill.start();
    End(*bridge, SIGKILL);
    ASSERT_TRUE(probe.Await(Topic("004711", "online"), Payload("false"), kWaitMs));
    EXPECT_LE(sinceKill.elapsed(), kKeepAliveMs * 3 / 2);
}

// --- Commands --------------------------------------------------------------------------------

// Without --allow-commands a command is answered and goes no further: the device's own report,
// asked for by the front panel's switch, still has the old set point.
TEST_F(BridgeTest, withoutAllowCommandsACommandIsRefusedAndNothingIsSent) {
    MqttProbe probe(broker_.Port(), "qm7350/#");
    const auto bridge = Serve({sim1_.Link()});
    AwaitServing(probe, "004711");
    const QString command = Topic("004711", "set/setpoint");
    ASSERT_TRUE(probe.Publish(command, "31.5", false));
    const auto result = probe.Await(Topic("004711", "result"), ResultOf(command), kWaitMs);
    ASSERT_TRUE(result);
    EXPECT_FALSE(Json(*result)["ok"].toBool());
    EXPECT_TRUE(Json(*result)["error"].toString().contains("--allow-commands"))
        << result->payload.toStdString();

    probe.Clear();
    sim1_.Control("local on");
    const auto row = probe.Await(Topic("004711", "journal"), Any(), kWaitMs);
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(Json(*row)["setpoint"].toDouble(), 25.0) << row->payload.toStdString();
    End(*bridge);
}

// With --allow-commands: a command retained on the broker from before is not acted on, bad
// payloads are answered with the reason, and a good one reaches the device. The set point of
// every state published is the old one until the good command's.
TEST_F(BridgeTest, allowedCommandsActOnlyOnGoodLivePayloads) {
    MqttProbe probe(broker_.Port(), "qm7350/#");
    const QString setPoint = Topic("004711", "set/setpoint");
    ASSERT_TRUE(probe.Publish(setPoint, "40", true)); // stale, from yesterday
    const auto bridge = Serve({sim1_.Link()}, {"--allow-commands"});
    AwaitServing(probe, "004711");
    const auto stale = probe.Await(Topic("004711", "result"), ResultOf(setPoint), kWaitMs);
    ASSERT_TRUE(stale);
    EXPECT_FALSE(Json(*stale)["ok"].toBool());
    EXPECT_TRUE(Json(*stale)["error"].toString().contains("retain"))
        << stale->payload.toStdString();
    ASSERT_TRUE(probe.Publish(setPoint, QByteArray(), true)); // forgotten, and no command

    struct Bad {
        const char* leaf;
        const char* payload;
        const char* named;
    };
    const Bad bad[] = {
        {"set/setpoint", "warm", "warm"},
        {"set/limits", "80 -10", "80"},
        {"set/run", "yes", "1"},
        {"program/3/put", "0;20.0;60;1\n", "1"},
    };
    for (const Bad& b : bad) {
        probe.Clear();
        const QString topic = Topic("004711", b.leaf);
        ASSERT_TRUE(probe.Publish(topic, b.payload, false));
        const auto result = probe.Await(Topic("004711", "result"), ResultOf(topic), kWaitMs);
        ASSERT_TRUE(result) << b.leaf;
        EXPECT_FALSE(Json(*result)["ok"].toBool()) << b.leaf;
        EXPECT_TRUE(Json(*result)["error"].toString().contains(b.named))
            << result->payload.toStdString();
    }

    ASSERT_TRUE(probe.Publish(setPoint, "30.5", false));
    const auto good = probe.Await(Topic("004711", "result"), ResultOf(setPoint), kWaitMs);
    ASSERT_TRUE(good);
    EXPECT_TRUE(Json(*good)["ok"].toBool()) << good->payload.toStdString();
    EXPECT_TRUE(Json(*good)["error"].isNull());
    ASSERT_TRUE(probe.Await(
        Topic("004711", "state"),
        [](const MqttMessage& m) { return Json(m)["setpoint"].toDouble() == 30.5; }, kWaitMs));
    for (const MqttMessage& m : probe.Received()) {
        if (m.topic == Topic("004711", "state")) {
            EXPECT_NE(Json(m)["setpoint"].toDouble(), 40.0) << m.payload.toStdString();
        }
    }
    End(*bridge);
}

// --- Faults ----------------------------------------------------------------------------------

// The broker goes away and comes back (without its retained messages): the bridge reconnects
// and publishes its devices again, and the journal on disk went on meanwhile, every line.
TEST_F(BridgeTest, aBrokerThatComesBackGetsTheStateAgainAndTheJournalHasEveryLine) {
    auto probe = std::make_unique<MqttProbe>(broker_.Port(), "qm7350/#");
    const auto bridge = Serve({sim1_.Link()});
    AwaitServing(*probe, "004711");
    ASSERT_TRUE(probe->Await(Topic("004711", "telemetry"), Any(), kWaitMs));
    probe.reset();

    broker_.Kill();
    QElapsedTimer down;
    down.start();
    while (down.elapsed() < 3000) // telemetry goes on, to the journal only
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    ASSERT_TRUE(broker_.Start());

    MqttProbe after(broker_.Port(), "qm7350/#");
    ASSERT_TRUE(after.Await(Topic("004711", "online"), Payload("true"), kWaitMs * 2));
    ASSERT_TRUE(after.Await(Topic("004711", "state"), ConnectedState(), kWaitMs));
    ASSERT_TRUE(after.Await(Topic("004711", "telemetry"), Any(), kWaitMs));

    const CtlRun run = End(*bridge);
    EXPECT_EQ(run.exitCode, 0) << run.Describe();
    EXPECT_TRUE(run.Err().contains("потеряна")) << run.Describe();
    const QStringList journals = Journals(ctl_, "004711");
    ASSERT_EQ(journals.size(), 1);
    const QList<int> times = JournalDeviceTimes(journals[0]);
    ASSERT_GE(times.size(), 5);
    for (qsizetype i = 1; i < times.size(); ++i)
        EXPECT_EQ(times[i], times[i - 1] + 1) << "line " << i + 1 << " of " << times.size();
}

// A thermostat unplugged for a while: offline with its link lost, and back when it returns,
// while the other one is not disturbed; the bridge's log says both.
TEST_F(BridgeTest, anUnpluggedThermostatGoesOfflineAndComesBack) {
    MqttProbe probe(broker_.Port(), "qm7350/#");
    const auto bridge = Serve({sim1_.Link(), sim2_.Link()});
    AwaitServing(probe, "004711");
    AwaitServing(probe, "000042");
    probe.Clear();
    sim1_.Control("pull 3");
    ASSERT_TRUE(probe.Await(Topic("004711", "online"), Payload("false"), kWaitMs));
    const auto lost = probe.Await(
        Topic("004711", "state"),
        [](const MqttMessage& m) { return Json(m)["link"].toString() != "connected"; }, kWaitMs);
    ASSERT_TRUE(lost);
    probe.Clear();
    ASSERT_TRUE(probe.Await(Topic("004711", "online"), Payload("true"), kWaitMs));
    EXPECT_TRUE(probe.Await(Topic("004711", "state"), ConnectedState(), kWaitMs));
    EXPECT_TRUE(probe.Await(Topic("004711", "telemetry"), Any(), kWaitMs)) << "streaming again";
    for (const MqttMessage& m : probe.Received())
        EXPECT_FALSE(m.topic == Topic("000042", "online")) << m.payload.toStdString();
    const CtlRun run = End(*bridge);
    EXPECT_EQ(run.exitCode, 0);
    const qsizetype lossLine = run.Err().indexOf("(004711): Связь с устройством потеряна");
    EXPECT_GE(lossLine, 0) << run.Describe();
    EXPECT_GT(run.Err().indexOf("(004711): Связь восстановлена"), lossLine) << run.Describe();
}

// What stops the bridge at the start says why, with its exit code, and never the password; a
// broker that is not there yet is waited for.
TEST_F(BridgeTest, refusedStartsSayWhyWithTheirExitCodes) {
    struct Case {
        const char* name;
        QString broker;
        QString credentials;
        int exitCode;
        const char* named;
    };
    const Case cases[] = {
        {"wrong password", broker_.Url(),
         Credentials("hunter2", QFile::ReadOwner | QFile::WriteOwner, "wrong.credentials"), 7,
         "отказал"},
        {"world-readable credentials", broker_.Url(),
         Credentials(kBridgePassword, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther,
                     "open.credentials"),
         6, "chmod o-rwx"},
        {"no such host", "mqtt://no-such-broker.invalid", credentials_, 8, "имя хоста"},
    };
    for (const Case& c : cases) {
        const CtlRun run = ctl_.Run({"serve", "--broker", c.broker, "--credentials", c.credentials,
                                     "--port", sim1_.Link()});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.Describe();
        EXPECT_TRUE(run.Err().contains(c.named)) << c.name << "\n" << run.Describe();
        EXPECT_FALSE(run.Err().contains("hunter2") || run.Err().contains(kBridgePassword))
            << run.Describe();
    }

    broker_.Kill();
    const auto waiting = ctl_.Start({"serve", "--broker", broker_.Url(), "--credentials",
                                     credentials_, "--port", sim1_.Link()});
    QElapsedTimer started;
    started.start();
    while (started.elapsed() < 3000 && waiting->state() == QProcess::Running)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    ASSERT_EQ(waiting->state(), QProcess::Running) << "an unreachable broker is waited for";
    const CtlRun run = End(*waiting);
    EXPECT_EQ(run.exitCode, 0) << run.Describe();
    EXPECT_TRUE(run.Err().contains("недоступен")) << run.Describe();
}

// mqtts: the broker's certificate is verified against --ca; one signed by another CA is refused
// at the start.
TEST(BridgeTlsTest, theBrokersCertificateIsVerified) {
    TestBroker broker(TestBroker::Transport::Tls);
    ASSERT_TRUE(broker.Start()) << broker.Log().toStdString();
    CtlProgram ctl;
    SimServer sim;
    ASSERT_TRUE(ctl.Ready() && sim.Ready());
    const QString credentials = ctl.WriteFile(
        "bridge.credentials", QByteArray("user = bridge\npassword = ") + kBridgePassword + '\n');
    QFile::setPermissions(credentials, QFile::ReadOwner | QFile::WriteOwner);
    const QStringList serve{"serve",     "--broker", broker.Url(), "--credentials",
                            credentials, "--port",   sim.Link()};

    const CtlRun refused = ctl.Run(serve + QStringList{"--ca", broker.OtherCaFile()});
    EXPECT_EQ(refused.exitCode, 7) << refused.Describe();
    EXPECT_TRUE(refused.Err().contains("TLS")) << refused.Describe();

    const auto trusted = ctl.Start(serve + QStringList{"--ca", broker.CaFile()});
    QElapsedTimer waited;
    waited.start();
    QByteArray err;
    while (!err.contains("подключено") && waited.elapsed() < kWaitMs &&
           trusted->state() == QProcess::Running) {
        trusted->waitForReadyRead(100);
        err += trusted->readAllStandardError();
    }
    const CtlRun run = End(*trusted);
    EXPECT_EQ(run.exitCode, 0) << run.Describe();
    EXPECT_TRUE(err.contains("подключено к брокеру mqtts://localhost")) << err.toStdString();
}

} // namespace
} // namespace qm::test

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
