// SPDX-License-Identifier: GPL-3.0-or-later
// The broker bridge's pure parts: the broker's address and the reconnect pause, the
// credentials file, device ids and topics, the payloads, command payloads read before anything
// is sent, the config file, and serve's command line.
#include "BridgeConfig.h"
#include "BridgePayloads.h"
#include "BridgeRequests.h"
#include "BridgeTopics.h"
#include "BrokerAddress.h"
#include "Credentials.h"
#include "CtlArguments.h"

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
    EXPECT_EQ(CommandFilter("qm7350", "1"), "qm7350/1/set/+");
    EXPECT_EQ(ProgramPutFilter("qm7350", "1"), "qm7350/1/program/+/put");
}

TEST(BridgeTopics, aPrefixIsAPlainTopicPath) {
    for (const char* good : {"qm7350", "lab/3/qm7350"})
        EXPECT_TRUE(PrefixProblem(good).isEmpty()) << good;
    for (const char* bad : {"", "lab/+", "lab/#", "/lab", "lab/", "lab//qm"})
        EXPECT_FALSE(PrefixProblem(bad).isEmpty()) << bad;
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

// --- Command payloads ------------------------------------------------------------------------

BridgeRequest Request(BridgeCommand command, const QByteArray& payload, int program = -1) {
    return ReadBridgeRequest({command, program}, payload);
}

TEST(BridgeRequests, goodPayloadsBecomeTheDevicesCommands) {
    struct Case {
        BridgeCommand command;
        const char* payload;
        const char* sent;
    };
    const Case cases[] = {
        {BridgeCommand::SetPoint, "25.5", "08 25.5"},
        {BridgeCommand::SetPoint, " -12 ", "08 -12.0"},
        {BridgeCommand::Run, "1", "06 1"},
        {BridgeCommand::Run, "0", "06 0"},
        {BridgeCommand::Limits, "-10 80", "14 -10 80"},
        {BridgeCommand::Limits, " -10   80\n", "14 -10 80"},
        {BridgeCommand::Program, "3", "07 3"},
    };
    for (const Case& c : cases) {
        const BridgeRequest r = Request(c.command, c.payload);
        EXPECT_EQ(r.action, BridgeRequest::Action::Send) << c.payload << r.error.toStdString();
        EXPECT_EQ(r.command, QLatin1String(c.sent)) << c.payload;
    }
    BridgeRequest r = Request(BridgeCommand::Telemetry, "2.5");
    EXPECT_EQ(r.action, BridgeRequest::Action::Telemetry);
    EXPECT_TRUE(r.telemetryOn);
    EXPECT_EQ(r.periodTenths, 25);
    r = Request(BridgeCommand::Telemetry, "0");
    EXPECT_EQ(r.action, BridgeRequest::Action::Telemetry);
    EXPECT_FALSE(r.telemetryOn);
    r = Request(BridgeCommand::ProgramPut, "0;20.0;60;1;0\n1;25.0;120;0;0\n", 3);
    EXPECT_EQ(r.action, BridgeRequest::Action::ProgramPut);
    EXPECT_EQ(r.program, 3);
}

TEST(BridgeRequests, badPayloadsAreRefusedWithTheReason) {
    struct Case {
        BridgeCommand command;
        QByteArray payload;
        int program;
        const char* named;
    };
    const Case cases[] = {
        {BridgeCommand::SetPoint, "warm", -1, "warm"},
        {BridgeCommand::SetPoint, "25,5", -1, "25,5"},
        {BridgeCommand::SetPoint, "150", -1, "150"},
        {BridgeCommand::SetPoint, "", -1, "пуст"},
        {BridgeCommand::Run, "2", -1, "1"},
        {BridgeCommand::Run, "on", -1, "1"},
        {BridgeCommand::Limits, "80 -10", -1, "80"},
        {BridgeCommand::Limits, "-10", -1, "два"},
        {BridgeCommand::Limits, "-10 80 90", -1, "два"},
        {BridgeCommand::Program, "10", -1, "10"},
        {BridgeCommand::Telemetry, "0.3", -1, "0.3"},
        {BridgeCommand::Telemetry, "30", -1, "30"},
        {BridgeCommand::ProgramPut, "0;20.0;60;1;0\n", -1, "0 до 9"},
        {BridgeCommand::ProgramPut, "0;20.0;60;1\n", 3, "строка 1"},
        {BridgeCommand::ProgramPut, "0;20.0;0;1;0\n", 3, "строка 1"},
        {BridgeCommand::ProgramPut, "", 3, ""},
        {BridgeCommand::ProgramPut, QByteArray(kLargestCommandPayload + 1, '0'), 3, "байт"},
        {BridgeCommand::Unknown, "1", -1, "неизвестная"},
    };
    for (const Case& c : cases) {
        const BridgeRequest r = Request(c.command, c.payload, c.program);
        EXPECT_EQ(r.action, BridgeRequest::Action::Refused) << c.payload.left(40).toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.named)))
            << c.payload.left(40).toStdString() << " -> " << r.error.toStdString();
    }
}

// --- The config file and the command line ----------------------------------------------------

TEST(BridgeConfig, everyKeyBecomesItsOption) {
    const ConfigWords config = ReadConfigWords("# lab 3\n"
                                               "broker = mqtts://broker.lab\n"
                                               "port = /dev/ttyUSB0\n"
                                               "port = /dev/ttyUSB1\n"
                                               "credentials = /etc/qm7350/lab.credentials\n"
                                               "ca = /etc/qm7350/ca.pem\n"
                                               "prefix = lab3/qm7350\n"
                                               "allow-commands = yes\n"
                                               "all = no\n"
                                               "period = 2.5\n");
    ASSERT_TRUE(config.error.isEmpty()) << config.error.toStdString();
    const QStringList args{"serve"};
    const CtlArguments parsed = ParseCtlArguments(args, &config.words);
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    const CtlInvocation& v = parsed.invocation;
    EXPECT_EQ(v.command, CtlCommand::Serve);
    EXPECT_TRUE(v.serve.broker.tls);
    EXPECT_EQ(v.serve.ports, (QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
    EXPECT_FALSE(v.serve.all);
    EXPECT_EQ(v.serve.credentials, "/etc/qm7350/lab.credentials");
    EXPECT_EQ(v.serve.ca, "/etc/qm7350/ca.pem");
    EXPECT_EQ(v.serve.prefix, "lab3/qm7350");
    EXPECT_TRUE(v.serve.allowCommands);
    EXPECT_EQ(v.periodTenths, 25);
}

TEST(BridgeConfig, theCommandLineWinsAndPortsAddUp) {
    const ConfigWords config = ReadConfigWords("broker = mqtt://a\nport = /dev/ttyUSB0\n");
    const QStringList args{"serve", "--broker", "mqtt://b:1884", "--port", "/dev/ttyUSB1"};
    const CtlInvocation v = ParseCtlArguments(args, &config.words).invocation;
    EXPECT_EQ(v.serve.broker.host, "b");
    EXPECT_EQ(v.serve.ports, (QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
}

TEST(BridgeConfig, secretsAndUnknownLinesAreRefusedWithoutTheirValue) {
    struct Case {
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {"broker = mqtt://a\npassword = hunter2\n", "строка 2"},
        {"user = lab\n", "credentials"},
        {"brokr = mqtt://a\n", "строка 1"},
        {"broker mqtt://a\n", "строка 1"},
        {"port =\n", "port"},
        {"all = maybe\n", "yes"},
    };
    for (const Case& c : cases) {
        const ConfigWords config = ReadConfigWords(c.text);
        EXPECT_TRUE(config.error.contains(QString::fromUtf8(c.named)))
            << c.text << " -> " << config.error.toStdString();
        EXPECT_FALSE(config.error.contains("hunter2"));
        EXPECT_TRUE(config.words.isEmpty());
    }
}

TEST(ServeArguments, theThermostatsTheBrokerAndTheOptionsAreChecked) {
    CtlArguments parsed =
        ParseCtlArguments({"serve", "--broker", "mqtt://h", "--port", "/dev/a", "--port", "/dev/b",
                           "--allow-commands", "--period", "2"});
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    EXPECT_EQ(parsed.invocation.serve.ports, (QStringList{"/dev/a", "/dev/b"}));
    EXPECT_EQ(parsed.invocation.serve.prefix, "qm7350");
    EXPECT_EQ(parsed.invocation.periodTenths, 20);
    parsed = ParseCtlArguments({"serve", "--config", "/etc/qm7350/bridge/lab.conf"});
    EXPECT_TRUE(parsed.error.isEmpty()) << "the rest waits for the file";
    EXPECT_EQ(parsed.invocation.serve.config, "/etc/qm7350/bridge/lab.conf");

    struct Case {
        QStringList words;
        const char* named;
    };
    const Case cases[] = {
        {{"serve", "--port", "/dev/a"}, "--broker"},
        {{"serve", "--broker", "mqtt://h"}, "--all"},
        {{"serve", "--broker", "mqtt://h", "--all", "--port", "/dev/a"}, "исключают"},
        {{"serve", "--broker", "mqtt://h", "--simulate", "--port", "/dev/a"}, "исключают"},
        {{"serve", "--broker", "mqtt://h", "--port", "/dev/a", "--port", "/dev/a"}, "дважды"},
        {{"serve", "--broker", "mqtt://h", "--all", "--ca", "ca.pem"}, "mqtts"},
        {{"serve", "--broker", "mqtt://h", "--all", "--prefix", "lab/#"}, "lab/#"},
        {{"serve", "--broker", "mqtt://h", "--all", "--json"}, "--json"},
        {{"serve", "--broker", "mqtt://h", "--all", "--timeout", "3"}, "--timeout"},
        {{"serve", "--broker", "mqtt://h", "--all", "--period", "0.5"}, "0.5"},
        {{"serve", "--broker", "mqtt://h", "--all", "extra"}, "extra"},
        {{"status", "--broker", "mqtt://h"}, "serve"},
        {{"status", "--allow-commands"}, "serve"},
        {{"status", "--period", "2"}, "watch"},
    };
    for (const Case& c : cases) {
        const CtlArguments bad = ParseCtlArguments(c.words);
        EXPECT_TRUE(bad.error.contains(QString::fromUtf8(c.named)))
            << c.words.join(' ').toStdString() << " -> " << bad.error.toStdString();
    }
}

} // namespace
} // namespace qm
