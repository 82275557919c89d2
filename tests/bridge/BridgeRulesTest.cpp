// SPDX-License-Identifier: GPL-3.0-or-later
// qm7350ctl serve's pure parts: what a command payload asks before anything is sent, the config
// file, and serve's command line.
#include "BridgeConfig.h"
#include "BridgeRequests.h"
#include "ServeArguments.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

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

ConfigWords ServeConfig(const QByteArray& text) {
    return ReadConfigWords(text, kServeConfigKeys);
}

TEST(BridgeConfig, everyKeyBecomesItsOption) {
    const ConfigWords config = ServeConfig("# lab 3\n"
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
    const ServeArguments parsed = ParseServeArguments(args, &config.words);
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    const ServeInvocation& v = parsed.invocation;
    EXPECT_EQ(CommandName(args), "serve");
    EXPECT_TRUE(v.broker.tls);
    EXPECT_EQ(v.ports, (QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
    EXPECT_FALSE(v.all);
    EXPECT_EQ(v.credentials, "/etc/qm7350/lab.credentials");
    EXPECT_EQ(v.ca, "/etc/qm7350/ca.pem");
    EXPECT_EQ(v.prefix, "lab3/qm7350");
    EXPECT_TRUE(v.allowCommands);
    EXPECT_EQ(v.periodTenths, 25);
}

TEST(BridgeConfig, theCommandLineWinsAndPortsAddUp) {
    const ConfigWords config = ServeConfig("broker = mqtt://a\nport = /dev/ttyUSB0\n");
    const QStringList args{"serve", "--broker", "mqtt://b:1884", "--port", "/dev/ttyUSB1"};
    const ServeInvocation v = ParseServeArguments(args, &config.words).invocation;
    EXPECT_EQ(v.broker.host, "b");
    EXPECT_EQ(v.ports, (QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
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
        const ConfigWords config = ServeConfig(c.text);
        EXPECT_TRUE(config.error.contains(QString::fromUtf8(c.named)))
            << c.text << " -> " << config.error.toStdString();
        EXPECT_FALSE(config.error.contains("hunter2"));
        EXPECT_TRUE(config.words.isEmpty());
    }
}

TEST(ServeArguments, theThermostatsTheBrokerAndTheOptionsAreChecked) {
    ServeArguments parsed =
        ParseServeArguments({"serve", "--broker", "mqtt://h", "--port", "/dev/a", "--port",
                             "/dev/b", "--allow-commands", "--period", "2"});
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    EXPECT_EQ(parsed.invocation.ports, (QStringList{"/dev/a", "/dev/b"}));
    EXPECT_EQ(parsed.invocation.prefix, "qm7350");
    EXPECT_EQ(parsed.invocation.periodTenths, 20);
    parsed = ParseServeArguments({"serve", "--config", "/etc/qm7350/bridge/lab.conf"});
    EXPECT_TRUE(parsed.error.isEmpty()) << "the rest waits for the file";
    EXPECT_EQ(parsed.invocation.config, "/etc/qm7350/bridge/lab.conf");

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
    };
    for (const Case& c : cases) {
        const ServeArguments bad = ParseServeArguments(c.words);
        EXPECT_TRUE(bad.error.contains(QString::fromUtf8(c.named)))
            << c.words.join(' ').toStdString() << " -> " << bad.error.toStdString();
    }
}

} // namespace
} // namespace qm
