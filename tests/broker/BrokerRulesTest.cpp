// SPDX-License-Identifier: GPL-3.0-or-later
// What every face on a broker shares, without a broker: the broker's address, the credentials
// file, the names of devices and topics, and the payloads published there.
#include "BridgePayloads.h"
#include "BridgeTopics.h"
#include "BrokerAddress.h"
#include "Credentials.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm {
namespace {

QJsonObject Json(const QByteArray& payload) {
    return QJsonDocument::fromJson(payload).object();
}

// --- The broker ------------------------------------------------------------------------------

TEST(BrokerAddress, schemeHostAndPortAreRead) {
    struct Case {
        const char* url;
        bool tls;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"mqtt://broker.lab", false, "broker.lab", 1883},
        {"mqtts://broker.lab", true, "broker.lab", 8883},
        {"MQTT://10.0.0.5:1884/", false, "10.0.0.5", 1884},
        {"mqtts://[::1]:8884", true, "::1", 8884},
        {"mqtt://[fe80::1]", false, "fe80::1", 1883},
    };
    for (const Case& c : cases) {
        const BrokerAddressParse parsed = ParseBrokerAddress(QString::fromLatin1(c.url));
        EXPECT_TRUE(parsed.error.isEmpty()) << c.url << ": " << parsed.error.toStdString();
        EXPECT_EQ(parsed.address.tls, c.tls) << c.url;
        EXPECT_EQ(parsed.address.host, QLatin1String(c.host)) << c.url;
        EXPECT_EQ(parsed.address.port, c.port) << c.url;
    }
    EXPECT_EQ(BrokerAddressText(ParseBrokerAddress("mqtts://[::1]").address), "mqtts://[::1]:8883");
}

TEST(BrokerAddress, anythingElseIsRefusedAndASecretIsNeverTaken) {
    const char* bad[] = {
        "broker.lab",          "tcp://broker.lab", "mqtt://",      "mqtt://host:0",
        "mqtt://host:65536",   "mqtt://host:x",    "mqtt://host:", "mqtt://host/topic",
        "mqtt://[::1",         "mqtt://[zz]:1883", "mqtt://ho st", "mqtt://host?x=1",
        "mqtt://user:pw@host",
    };
    for (const char* url : bad)
        EXPECT_FALSE(ParseBrokerAddress(QString::fromLatin1(url)).error.isEmpty()) << url;
    const QString error = ParseBrokerAddress("mqtt://lab:hunter2@host").error;
    EXPECT_FALSE(error.contains("hunter2")) << "an address with a secret is not repeated";
    EXPECT_TRUE(error.contains("--credentials")) << error.toStdString();
}

// Each refusal names the part that is wrong and repeats nothing of the address: a password
// typed into it, wherever it stands, must not reach a log.
TEST(BrokerAddress, noRefusalRepeatsAnyPartOfTheAddress) {
    struct Case {
        const char* url;
        const char* named;
    };
    const Case cases[] = {
        {"tcp://lab:hunter2@127.0.0.1:1883", "--credentials"},
        {"tcp://hunter2.lab:1883", "mqtt://"},
        {"mqtt://lab:hunter2@127.0.0.1", "--credentials"},
        {"mqtts://lab@hunter2", "--credentials"},
        {"mqtt://lab:hunter2", "порт"},
        {"mqtt://127.0.0.1:1883/hunter2", "после хоста"},
        {"mqtt://hunter2 lab", "имя хоста"},
        {"mqtt://[hunter2", "скобки"},
        {"mqtt://[::1]hunter2", ":ПОРТ"},
        {"mqtt://[hunter2]", "IPv6"},
        {"hunter2", "mqtt://"},
    };
    for (const Case& c : cases) {
        const QString error = ParseBrokerAddress(QString::fromLatin1(c.url)).error;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.named)))
            << c.url << " -> " << error.toStdString();
        EXPECT_FALSE(error.contains("hunter2")) << c.url << " -> " << error.toStdString();
    }
}

// A connection that the broker ends at once (another client with its id, say) does not start the
// pauses over: only one that outlived the keep-alive does.
TEST(ReconnectPause, startsOverOnlyAfterAConnectionThatOutlivedTheKeepAlive) {
    struct Case {
        int attempt;
        qint64 lastedMs;
        int keepAliveSeconds;
        int next;
    };
    const Case cases[] = {
        {5, 10001, 10, 0}, {5, 10000, 10, 5}, {3, 50, 10, 3}, {1, 0, 10, 1}, {4, 2500, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AttemptAfterConnection(c.attempt, c.lastedMs, c.keepAliveSeconds), c.next)
            << c.attempt << " " << c.lastedMs;
}

TEST(ReconnectPause, growsFromOneSecondAndStopsAtThirty) {
    const std::pair<int, int> cases[] = {{0, 0},     {1, 1000},     {2, 2000},
                                         {3, 4000},  {5, 16000},    {6, 30000},
                                         {7, 30000}, {1000, 30000}, {-1, 0}};
    for (const auto& [attempt, pause] : cases)
        EXPECT_EQ(ReconnectPauseMs(attempt), pause) << "attempt " << attempt;
}

// --- Credentials -----------------------------------------------------------------------------

TEST(Credentials, twoLinesGiveUserAndPassword) {
    const CredentialsParse parsed =
        ParseCredentials("# the lab's bridge\r\nuser = lab-bridge\r\n\r\npassword =  s3 cr=t \r\n");
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    EXPECT_EQ(parsed.credentials.user, "lab-bridge");
    EXPECT_EQ(parsed.credentials.password, "s3 cr=t") << "spaces and '=' inside are kept";
}

TEST(Credentials, aBadFileNamesTheLineButNeverItsValue) {
    struct Case {
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {"user = a\n", "password"},
        {"password = hunter2\n", "user"},
        {"user = a\npassword = hunter2\npassword = hunter3\n", "3"},
        {"user = a\npassword hunter2\n", "2"},
        {"user = a\npasswd = hunter2\n", "2"},
        {"user = \npassword = hunter2\n", "1"},
        {"", "user"},
    };
    for (const Case& c : cases) {
        const CredentialsParse parsed = ParseCredentials(c.text);
        EXPECT_TRUE(parsed.error.contains(QLatin1String(c.named)))
            << c.text << " -> " << parsed.error.toStdString();
        EXPECT_FALSE(parsed.error.contains("hunter")) << parsed.error.toStdString();
        EXPECT_TRUE(parsed.credentials.password.isEmpty());
    }
}

TEST(Credentials, theFileMustBeTheUsersAndClosedToOthers) {
    struct Case {
        CredentialsFileFacts facts;
        const char* named; // empty: accepted
    };
    const Case cases[] = {
        {{true, 1000, "lab", 0600}, ""},     {{true, 1000, "lab", 0640}, ""}, // a group may read it
        {{true, 1000, "lab", 0400}, ""},     {{true, 1000, "lab", 0644}, "chmod o-rwx"},
        {{true, 1000, "lab", 0604}, "0604"}, {{true, 0, "root", 0600}, "root"},
        {{true, 1001, "", 0600}, "1001"},    {{false, 1000, "lab", 0600}, "обычным"},
    };
    for (const Case& c : cases) {
        const QString problem = CredentialsFileProblem("/etc/b.cred", c.facts, 1000, "lab");
        if (*c.named == '\0') {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        } else {
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.named))) << problem.toStdString();
            EXPECT_TRUE(problem.contains("/etc/b.cred")) << problem.toStdString();
        }
    }
}

// --- Names -----------------------------------------------------------------------------------

TEST(BridgeTopics, theDeviceIdIsTheSerialNumberOrThePortsName) {
    struct Case {
        const char* identity;
        const char* port;
        const char* id;
    };
    const Case cases[] = {
        {"QM7350 FW 2.14 SN 004711", "/dev/ttyUSB0", "004711"},
        {"QM7350 FW 2.14 SN A-17/b+c", "/dev/ttyUSB0", "A-17_b_c"},
        {"QM7350 FW 2.14", "/dev/ttyUSB0", "ttyUSB0"},
        {"", "/dev/pts/3", "pts_3"},
        {"", "/dev/serial/by-id/usb-FTDI_QM7350-if00", "serial_by-id_usb-FTDI_QM7350-if00"},
        {"", "/tmp/lab/thermostat", "thermostat"},
        {"QM SNAPSHOT", "/dev/ttyUSB1", "ttyUSB1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceId(c.identity, c.port), QLatin1String(c.id)) << c.identity << c.port;
}

TEST(BridgeTopics, commandTopicsAreReadUnderTheDevicesRoot) {
    struct Case {
        const char* topic;
        BridgeCommand command;
        int program;
    };
    const Case cases[] = {
        {"lab/qm/004711/set/setpoint", BridgeCommand::SetPoint, -1},
        {"lab/qm/004711/set/run", BridgeCommand::Run, -1},
        {"lab/qm/004711/set/limits", BridgeCommand::Limits, -1},
        {"lab/qm/004711/set/program", BridgeCommand::Program, -1},
        {"lab/qm/004711/set/telemetry", BridgeCommand::Telemetry, -1},
        {"lab/qm/004711/program/3/put", BridgeCommand::ProgramPut, 3},
        {"lab/qm/004711/program/03/put", BridgeCommand::ProgramPut, 3},
        {"lab/qm/004711/program/3/get", BridgeCommand::Unknown, -1},
        {"lab/qm/004711/set", BridgeCommand::Unknown, -1},
        {"lab/qm/004711/program/10/put", BridgeCommand::ProgramPut, -1},
        {"lab/qm/004711/program/x/put", BridgeCommand::ProgramPut, -1},
        {"lab/qm/004711/set/frobnicate", BridgeCommand::Unknown, -1},
        {"lab/qm/004712/set/setpoint", BridgeCommand::Unknown, -1},
        {"lab/qm/004711/set/setpoint/x", BridgeCommand::Unknown, -1},
    };
    for (const Case& c : cases) {
        const CommandTopic topic = ParseCommandTopic("lab/qm", "004711", c.topic);
        EXPECT_EQ(topic.command, c.command) << c.topic;
        EXPECT_EQ(topic.program, c.program) << c.topic;
    }
    EXPECT_EQ(DeviceTopic("lab/qm", "004711", "state"), "lab/qm/004711/state");
    EXPECT_EQ(CommandFilter("qm7350", "1"), "qm7350/1/set/#") << "every topic gets a result";
    EXPECT_EQ(ProgramPutFilter("qm7350", "1"), "qm7350/1/program/#");
}

TEST(BridgeTopics, aPrefixIsAPlainTopicPath) {
    for (const char* good : {"qm7350", "lab/3/qm7350"})
        EXPECT_TRUE(PrefixProblem(good).isEmpty()) << good;
    for (const char* bad : {"", "lab/+", "lab/#", "/lab", "lab/", "lab//qm"})
        EXPECT_FALSE(PrefixProblem(bad).isEmpty()) << bad;
    // A control character is named by its code, not shown.
    const std::pair<QString, const char*> controls[] = {
        {QStringLiteral("lab\x01qm"), "U+0001"},
        {QStringLiteral("lab\tqm"), "U+0009"},
        {QStringLiteral("lab\x7f"), "U+007F"},
        {QStringLiteral("lab") + QChar(0x85), "U+0085"},
        {QStringLiteral("lab") + QChar(0), "U+0000"},
    };
    for (const auto& [prefix, named] : controls) {
        const QString problem = PrefixProblem(prefix);
        EXPECT_TRUE(problem.contains(QLatin1String(named))) << problem.toStdString();
        EXPECT_FALSE(problem.contains(prefix)) << named;
    }
}

// --- Payloads --------------------------------------------------------------------------------

DeviceState RunningState() {
    DeviceState s;
    s.link = LinkState::Connected;
    s.sessionRunning = true;
    s.identity = "QM7350 FW 2.14 SN 004711";
    s.port = "/dev/ttyUSB0";
    s.statusKnown = true;
    s.values.mode = 0;
    s.values.modeState = true;
    s.values.setPoint = 25.5;
    s.values.tMain = 24.9;
    s.values.tHeatsink = 30.0;
    s.values.tAmbient = 21.5;
    s.values.statusWord = 0x0141;
    s.telemetryOn = true;
    s.telemetryPeriodTenths = 25;
    return s;
}

TEST(BridgePayloads, theStateHasTheStatusKeysTheLinkAndTheTime) {
    const QJsonObject json = Json(StatePayload(
        StateJson(RunningState()), QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC)));
    for (const char* key : {"identity", "port", "mode", "running", "setpoint", "temperatures",
                            "status", "limits", "program", "telemetry", "link", "time"})
        EXPECT_TRUE(json.contains(QLatin1String(key))) << key;
    EXPECT_EQ(json["link"].toString(), "connected");
    EXPECT_EQ(json["time"].toString(), "2023-11-14T22:13:20.123Z");
    EXPECT_DOUBLE_EQ(json["temperatures"]["main"].toDouble(), 24.9);
    EXPECT_TRUE(json["status"]["alarm"].toBool());
    EXPECT_TRUE(json["limits"].isNull()) << "not reported yet";
    EXPECT_DOUBLE_EQ(json["telemetry"]["period"].toDouble(), 2.5);
}

TEST(BridgePayloads, theLinkIsConnectedLostOrReconnecting) {
    const std::pair<LinkState, const char*> cases[] = {
        {LinkState::Connected, "connected"},
        {LinkState::Lost, "lost"},
        {LinkState::Closed, "lost"},
        {LinkState::Reconnecting, "reconnecting"},
        {LinkState::Connecting, "reconnecting"},
    };
    for (const auto& [link, name] : cases)
        EXPECT_EQ(LinkName(link), QLatin1String(name));
    DeviceState a = RunningState();
    DeviceState b = a;
    b.freshness = Freshness::Silent;
    EXPECT_EQ(StateJson(a), StateJson(b)) << "a state that shows the same is no change";
    b.link = LinkState::Lost;
    EXPECT_NE(StateJson(a), StateJson(b));
}

TEST(BridgePayloads, telemetryJournalAlertAndResult) {
    TelemetryRecord record;
    record.deviceTime = 12;
    record.tMain = 24.25;
    record.tHeatsink = 30.0;
    record.tAmbient = 21.0;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    QJsonObject json = Json(TelemetryPayload(at.toLocalTime(), record, false));
    EXPECT_EQ(json["time"].toString(), "2023-11-14T22:13:20.000Z") << "UTC whatever the zone";
    EXPECT_DOUBLE_EQ(json["t_main"].toDouble(), 24.25);
    EXPECT_EQ(json["device_time"].toInt(), 12);
    EXPECT_FALSE(json.contains("r_main"));

    json = Json(JournalPayload(at, RunningState().values));
    EXPECT_EQ(json["mode"].toString(), "temperature");
    EXPECT_TRUE(json["running"].toBool());
    EXPECT_DOUBLE_EQ(json["setpoint"].toDouble(), 25.5);
    EXPECT_EQ(json.value("status")["word"].toString(), "0x0141");

    json = Json(AlertPayload({AlertKind::Alarm, 0x0001}, {"Авария", "Радиатор", true}, at));
    EXPECT_EQ(json["kind"].toString(), "alarm");
    EXPECT_EQ(json["title"].toString(), "Авария");
    EXPECT_TRUE(json["urgent"].toBool());

    json = Json(ResultPayload("qm7350/1/set/run", false, "нет связи"));
    EXPECT_EQ(json["topic"].toString(), "qm7350/1/set/run");
    EXPECT_FALSE(json["ok"].toBool());
    EXPECT_EQ(json["error"].toString(), "нет связи");
    EXPECT_TRUE(Json(ResultPayload("t", true, {}))["error"].isNull());
}

TEST(BridgePayloads, theStatesOwnerIsReadBack) {
    QJsonObject state = StateJson(RunningState());
    state.insert("owner", OwnerJson({"lab-pc-3", 4711}));
    const QByteArray payload = StatePayload(state, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(StateOwner(payload), (BridgeOwner{"lab-pc-3", 4711}));
    EXPECT_FALSE(StateOwner(StatePayload(StateJson(RunningState()), {})));
    for (const char* bad : {"", "true", "{\"owner\": {\"host\": \"a\"}}", "[1]"})
        EXPECT_FALSE(StateOwner(bad)) << bad;
}

TEST(BridgePayloads, aKeptAlertKeepsItsTimeAndSaysItIsLate) {
    const QDateTime raised = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    const AlertRecord alert{"alarm_ended", {"Авария закончилась", "Радиатор", false}, raised};
    QJsonObject json = Json(AlertPayload(alert, true));
    EXPECT_EQ(json["kind"].toString(), "alarm_ended");
    EXPECT_EQ(json["time"].toString(), "2023-11-14T22:13:20.000Z");
    EXPECT_TRUE(json["late"].toBool());
    EXPECT_FALSE(Json(AlertPayload(alert, false))["late"].toBool());
}

// Four outcomes, told alike: ok only when done; the reason as a key; the device's reply.
TEST(BridgePayloads, aResultTellsTheOutcomeItsReasonTheReplyAndTheRequestsId) {
    struct Case {
        CommandOutcome outcome;
        bool ok;
        const char* name;
        const char* reason; // "" for null
        const char* reply;  // "" for null
    };
    const Case cases[] = {
        {{OutcomeKind::Done, OutcomeReason::None, "<08 +30.5", {}}, true, "done", "", "<08 +30.5"},
        {{OutcomeKind::Refused, OutcomeReason::None, "<ERROR-08", "bad"},
         false,
         "refused",
         "",
         "<ERROR-08"},
        {{OutcomeKind::NotSent, OutcomeReason::Superseded, {}, {}},
         false,
         "not_sent",
         "superseded",
         ""},
        {{OutcomeKind::NotSent, OutcomeReason::LinkLost, {}, {}},
         false,
         "not_sent",
         "link_lost",
         ""},
        {{OutcomeKind::Unanswered, OutcomeReason::NoReply, {}, {}},
         false,
         "unanswered",
         "no_reply",
         ""},
    };
    for (const Case& c : cases) {
        CommandResult result = ResultOf("qm7350/1/set/setpoint", c.outcome, "words");
        result.id = QStringLiteral("req-7");
        const QJsonObject json = Json(ResultPayload(result));
        EXPECT_EQ(json["ok"].toBool(), c.ok) << c.name;
        EXPECT_EQ(json["outcome"].toString(), QLatin1String(c.name));
        EXPECT_EQ(json["reason"].toString(), QLatin1String(c.reason)) << c.name;
        EXPECT_EQ(json["reason"].isNull(), *c.reason == '\0') << c.name;
        EXPECT_EQ(json["reply"].toString(), QLatin1String(c.reply)) << c.name;
        EXPECT_EQ(json["error"].isNull(), c.ok) << c.name;
        EXPECT_EQ(json["id"].toString(), "req-7");
        EXPECT_EQ(json["topic"].toString(), "qm7350/1/set/setpoint");
    }
    EXPECT_TRUE(Json(ResultPayload("t", false, "x"))["id"].isNull());
}

} // namespace
} // namespace qm
