// SPDX-License-Identifier: GPL-3.0-or-later
// qm7350ctl serve's pure parts: what a command payload asks before anything is sent, the
// bridge's small decisions, the alerts kept for the broker, the config file, and serve's
// command line.
#include "BridgeRules.h"
#include "AlertOutbox.h"
#include "BridgeConfig.h"
#include "BridgeRequests.h"
#include "ServeArguments.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace qm {
namespace {

// --- Command payloads ------------------------------------------------------------------------

BridgeRequest Request(BridgeCommand command, const QByteArray& payload, int program = -1) {
    // The range argument is left out, so set points here are checked against the default range;
    // setPointsFollowTheOneRule passes its own. The default program of -1 means no program number
    // was given, which ProgramPut refuses.
    return ReadBridgeRequest({command, program}, payload);
}

// The command text is built afresh from the parsed values, not copied from the payload: " -12 "
// loses its spaces and gains a decimal to become "08 -12.0", and runs of blanks between the limits
// shrink to one space.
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
    // Telemetry and program uploads stand outside the table because they give actions of their
    // own, with their results in fields rather than in a Send command text.
    BridgeRequest r = Request(BridgeCommand::Telemetry, "2.5");
    EXPECT_EQ(r.action, BridgeRequest::Action::Telemetry);
    EXPECT_TRUE(r.telemetryOn);
    // The period is kept as a whole number of tenths, so 2.5 becomes 25 with no fraction to round.
    EXPECT_EQ(r.periodTenths, 25);
    // A payload of 0 is accepted as the off switch, although small periods such as 0.3 are
    // refused.
    r = Request(BridgeCommand::Telemetry, "0");
    EXPECT_EQ(r.action, BridgeRequest::Action::Telemetry);
    EXPECT_FALSE(r.telemetryOn);
    // The 3 is passed beside the payload, whose lines hold only the steps, and must come through
    // unchanged in the request.
    r = Request(BridgeCommand::ProgramPut, "0;20.0;60;1;0\n1;25.0;120;0;0\n", 3);
    EXPECT_EQ(r.action, BridgeRequest::Action::ProgramPut);
    EXPECT_EQ(r.program, 3);
}

// A refusal must also say why: each error has to hold the case's fragment, which is either the
// offending text itself or a word from the message.
TEST(BridgeRequests, badPayloadsAreRefusedWithTheReason) {
    struct Case {
        BridgeCommand command;
        // A QByteArray rather than a C string, since the oversized case is built at run time, one
        // byte past kLargestCommandPayload.
        QByteArray payload;
        int program;
        // Only a fragment, so the wording around it may change. An empty fragment is found in
        // every string, so the empty ProgramPut case checks the refusal alone.
        const char* named;
    };
    // Limits must be exactly two numbers with the lower first: "-10" and "-10 80 90" fail on the
    // count, "80 -10" on the order. Errors in a program count its lines from 1. Decimal commas are
    // refused, not read as points.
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
        // Cutting the payload to 40 bytes keeps the oversized case from flooding the failure
        // message.
        EXPECT_EQ(r.action, BridgeRequest::Action::Refused) << c.payload.left(40).toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.named)))
            << c.payload.left(40).toStdString() << " -> " << r.error.toStdString();
    }
}

// The window's set-point rule: tenths, no exponent, within the limits in force.
TEST(BridgeRequests, setPointsFollowTheOneRule) {
    struct Case {
        const char* payload;
        // Both ends belong to the range: in 10.0 to 30.0, "30" is sent as "08 30.0", while 30.1
        // and 9.9 are refused.
        SetPointRange range;
        const char* sent; // "" when refused
    };
    // A value finer than a tenth is refused, not rounded: "25.55" fails, but "25.50" passes
    // because its last zero adds nothing. "2.5e1" fails for its form, though 25 itself would be in
    // range.
    const Case cases[] = {
        {"25.5", RegulationInput::kDeviceRange, "08 25.5"},
        {"25.50", RegulationInput::kDeviceRange, "08 25.5"},
        {"25.55", RegulationInput::kDeviceRange, ""},
        {"2.5e1", RegulationInput::kDeviceRange, ""},
        {"1,000", RegulationInput::kDeviceRange, ""},
        {"30", {10.0, 30.0}, "08 30.0"},
        {"30.1", {10.0, 30.0}, ""},
        {"9.9", {10.0, 30.0}, ""},
    };
    for (const Case& c : cases) {
        const BridgeRequest r =
            ReadBridgeRequest({BridgeCommand::SetPoint, -1}, c.payload, c.range);
        // On refusal the expected text is empty, so this also checks that a refused request
        // carries no command that could be sent by mistake.
        EXPECT_EQ(r.command, QLatin1String(c.sent)) << c.payload << " " << r.error.toStdString();
        // The first character of an empty string is the terminator, so an error must be present
        // exactly when nothing is to be sent.
        EXPECT_EQ(r.error.isEmpty(), *c.sent != '\0') << c.payload;
    }
}

// The newest of a topic replaces the one that waits; a stop goes ahead.
TEST(BridgeRequests, eachTopicIsAKeyAndAStopIsUrgent) {
    // Urgency comes from the payload, not the topic: Run with 0 is urgent and Run with 1 is not.
    BridgeRequest r = Request(BridgeCommand::Run, "0");
    EXPECT_EQ(r.key, "set/run");
    EXPECT_TRUE(r.urgent);
    r = Request(BridgeCommand::Run, "1");
    EXPECT_FALSE(r.urgent);
    EXPECT_EQ(Request(BridgeCommand::SetPoint, "20").key, "set/setpoint");
    EXPECT_EQ(Request(BridgeCommand::Limits, "-10 80").key, "set/limits");
    EXPECT_EQ(Request(BridgeCommand::Program, "3").key, "set/program");
    EXPECT_EQ(Request(BridgeCommand::Telemetry, "0").key, "set/telemetry");
    // An upload has no key, so unlike the set/ topics it offers nothing by which a later request
    // could be matched with it.
    EXPECT_TRUE(Request(BridgeCommand::ProgramPut, "0;20.0;60;1;0\n", 3).key.isEmpty());
}

// A payload whose first character after any blanks is an opening brace is read as an object;
// anything else is the value itself, with no id. "{broken" is therefore an error and does not fall
// back to being a plain value.
TEST(BridgeRequests, aJsonPayloadCarriesTheValueAndAnId) {
    struct Case {
        const char* payload;
        // A number in the object comes back as its short text, 25.1 as "25.1", so it reads the
        // same as a quoted one. For error cases this field is not compared.
        const char* value;
        // A default QJsonValue is null and means no id. A usable id is returned even when the
        // value is missing or of the wrong type, so a refusal can still carry it; an id that is an
        // object is itself an error and comes back as null.
        QJsonValue id;
        bool error;
    };
    const Case cases[] = {
        {"25.5", "25.5", {}, false},
        {"{\"value\": \"25.5\", \"id\": \"a-1\"}", "25.5", QStringLiteral("a-1"), false},
        {"{\"value\": 25.1, \"id\": 7}", "25.1", 7, false},
        {" {\"value\": \"1\"}", "1", {}, false},
        {"{\"id\": \"a-1\"}", "", QStringLiteral("a-1"), true},
        {"{\"value\": [1], \"id\": 3}", "", 3, true},
        {"{\"value\": \"1\", \"id\": {}}", "", {}, true},
        {"{broken", "", {}, true},
    };
    for (const Case& c : cases) {
        const RequestPayload p = ReadRequestPayload(c.payload);
        EXPECT_EQ(!p.error.isEmpty(), c.error) << c.payload;
        EXPECT_EQ(p.id, c.id) << c.payload;
        if (!c.error) {
            EXPECT_EQ(p.value, QByteArray(c.value)) << c.payload;
        }
    }
}

// While the device streams, its status report is the answer.
TEST(BridgeRequests, theStatusShowsWhatTheDeviceTook) {
    // One set of values serves all the checks below: mode 0, running, with a program number
    // already filled in, so that the mode alone decides whether that number counts.
    DeviceValues v;
    v.mode = 0;
    v.modeState = true;
    v.setPoint = 30.5;
    v.progNum = 3;
    v.minLimit = -10.0f;
    v.maxLimit = 80.0f;
    EXPECT_TRUE(StateShows(Request(BridgeCommand::SetPoint, "30.5"), v));
    // One tenth apart is already a different set point, so any tolerance in the comparison has to
    // stay below that.
    EXPECT_FALSE(StateShows(Request(BridgeCommand::SetPoint, "30.6"), v));
    EXPECT_TRUE(StateShows(Request(BridgeCommand::Run, "1"), v));
    EXPECT_FALSE(StateShows(Request(BridgeCommand::Run, "0"), v));
    EXPECT_TRUE(StateShows(Request(BridgeCommand::Limits, "-10 80"), v));
    EXPECT_FALSE(StateShows(Request(BridgeCommand::Program, "3"), v)) << "not in program mode";
    // Only the mode changes here, and two answers flip: program 3 now shows, and set point 30.5 no
    // longer does, though neither number was touched.
    v.mode = 1;
    EXPECT_TRUE(StateShows(Request(BridgeCommand::Program, "3"), v));
    EXPECT_FALSE(StateShows(Request(BridgeCommand::SetPoint, "30.5"), v)) << "08 also sets mode 0";
    // The device status does not confirm a telemetry request, so a caller cannot wait for it this
    // way.
    EXPECT_FALSE(StateShows(Request(BridgeCommand::Telemetry, "2"), v));
}

// --- The bridge's decisions ------------------------------------------------------------------

TEST(BridgeRules, anIdentityNotReadKeepsTheIdAnotherOneIsAnotherDevice) {
    // The known text is the identity held so far and the seen text is the latest reading, where
    // empty means not read.
    struct Case {
        const char* known;
        const char* seen;
        IdentityChange change;
    };
    // Other needs two different texts that are both filled in, such as 004803 against 004804.
    // First needs an empty known and a filled seen, so a failed reading cannot pass for a change
    // of device.
    const Case cases[] = {
        {"QM7350 SN 004803", "QM7350 SN 004803", IdentityChange::Same},
        {"QM7350 SN 004803", "", IdentityChange::Same}, // a pull: the identity not read again
        {"", "", IdentityChange::Same},
        {"", "QM7350 SN 004803", IdentityChange::First},
        {"QM7350 SN 004803", "QM7350 SN 004804", IdentityChange::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareIdentity(c.known, c.seen), c.change) << c.known << " / " << c.seen;
}

// An id is held when it is online and its owner is not this bridge. An owner that is not stated
// counts as someone else, while an online flag that is absent or false frees the id whatever the
// owner says.
TEST(BridgeRules, anIdOnlineFromAnotherOwnerIsHeld) {
    // Both owners have pid 100, so here only the name differs; the "lab-1", 101 case differs only
    // in the pid. Together they show that both parts are compared.
    const BridgeOwner us{"lab-1", 100};
    const BridgeOwner other{"lab-2", 100};
    struct Case {
        IdOnBroker seen;
        bool held;
    };
    const Case cases[] = {
        {{}, false},                               // nothing retained
        {{false, other}, false},                   // that owner went offline
        {{true, us}, false},                       // this bridge, before a reconnect
        {{true, other}, true},                     // served elsewhere
        {{true, BridgeOwner{"lab-1", 101}}, true}, // another process on this host
        {{true, std::nullopt}, true},              // online, and the owner does not say
        {{std::nullopt, other}, false},            // online cleared
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeldByAnother(c.seen, us), c.held)
            << c.seen.online.value_or(false) << " " << (c.seen.owner ? c.seen.owner->pid : -1);
}

TEST(BridgeRules, theAlarmBitsThatWentAreTheAlarmsEnd) {
    struct Case {
        // Empty means there is no earlier report, so nothing can have ended and the result is 0.
        std::optional<std::uint16_t> before;
        std::uint16_t now;
        std::uint16_t ended;
    };
    // A bit has ended when it was set before and is clear now: 0x0043 to 0x0040 gives 0x0003. Bits
    // newly set do not count, and neither do bits outside the alarms: 0x0140 to 0x0040 loses
    // 0x0100 yet gives 0.
    const Case cases[] = {
        {0x0041, 0x0040, 0x0001}, {0x0043, 0x0042, 0x0001}, {0x0043, 0x0040, 0x0003},
        {0x0041, 0x0041, 0},      {0x0040, 0x0041, 0},      {std::nullopt, 0x0040, 0},
        {0x0041, 0xFFFF, 0},      {0x0140, 0x0040, 0}, // set point left: no alarm
    };
    for (const Case& c : cases)
        EXPECT_EQ(EndedAlarmBits(c.before, c.now), c.ended) << std::hex << c.now;
}

// --- Alerts kept for the broker --------------------------------------------------------------

AlertRecord Raised(int n) {
    // The number serves as the title and as the milliseconds past a fixed instant, so a test can
    // tell records apart by either and knows the exact time to expect.
    return {QStringLiteral("alarm"),
            {QString::number(n), {}, true},
            QDateTime::fromMSecsSinceEpoch(1700000000000 + n, Qt::UTC)};
}

// Publishes through a fake broker that takes messages while `up`, and records them.
struct FakeBroker {
    bool up = true;
    // Ids count accepted messages from 1, so a test can work out which id to acknowledge from the
    // order of publishing.
    int lastMid = 0;
    QList<QJsonObject> sent;
    // An empty result tells the outbox that the message was not taken. Nothing is recorded then
    // and no id is used up.
    std::optional<int> operator()(const QByteArray& payload) {
        if (!up)
            return std::nullopt;
        sent << QJsonDocument::fromJson(payload).object();
        return ++lastMid;
    }
    // An "L" after the title marks a message sent as late, so one list comparison checks order,
    // repeats and the mark at once.
    QStringList Titles() const {
        QStringList titles;
        for (const QJsonObject& a : sent)
            titles << a["title"].toString() + (a["late"].toBool() ? "L" : "");
        return titles;
    }
};

TEST(AlertOutbox, alertsRaisedWhileTheBrokerIsAwayGoOutLaterInOrderMarkedLate) {
    AlertOutbox outbox;
    FakeBroker broker;
    // The lambda holds the broker by reference, so what is sent lands in this object; handing over
    // the broker itself could fill a copy instead.
    const auto publish = [&broker](const QByteArray& p) { return broker(p); };
    outbox.Add(Raised(1));
    outbox.Flush(publish);
    broker.up = false;
    outbox.Add(Raised(2));
    // The broker refuses alert 2 here, and the outbox must keep it for a later Flush.
    outbox.Flush(publish);
    outbox.Add(Raised(3));
    outbox.Flush(publish);
    EXPECT_EQ(broker.Titles(), QStringList{"1"});
    broker.up = true;
    // Alert 1 has not been acknowledged yet, but it already went out through this client, so this
    // Flush sends only 2 and 3.
    outbox.Flush(publish);
    EXPECT_EQ(broker.Titles(), (QStringList{"1", "2L", "3L"}));
    // Index 1 is alert 2, raised 2 ms past the fixed instant. Its delay must not alter the time it
    // reports.
    EXPECT_EQ(broker.sent[1]["time"].toString(), "2023-11-14T22:13:20.002Z") << "when raised";
    // The refused attempts used no ids, so the three alerts have ids 1 to 3. Records leave the
    // outbox on acknowledgement, not on sending.
    for (int mid = 1; mid <= 3; ++mid)
        outbox.Acknowledged(mid);
    EXPECT_EQ(outbox.Size(), 0u);
}

// A message that went out but was not acknowledged by a client that is gone is sent again.
TEST(AlertOutbox, whatAClientGoneDidNotHaveAcknowledgedGoesOutAgain) {
    AlertOutbox outbox;
    FakeBroker broker;
    const auto publish = [&broker](const QByteArray& p) { return broker(p); };
    outbox.Add(Raised(1));
    outbox.Add(Raised(2));
    outbox.Flush(publish);
    outbox.Acknowledged(1);
    // This puts alert 2, sent but not acknowledged, back among those to send. Without the call the
    // next Flush would pass over it.
    outbox.ClientGone();
    outbox.Flush(publish);
    EXPECT_EQ(broker.Titles(), (QStringList{"1", "2", "2L"}));
    // Id 3 belongs to the second sending of alert 2, and acknowledging it is enough to empty the
    // outbox.
    outbox.Acknowledged(3);
    EXPECT_EQ(outbox.Size(), 0u);
}

TEST(AlertOutbox, theLastHundredAreKept) {
    AlertOutbox outbox;
    for (int n = 1; n <= int(AlertOutbox::kKept); ++n)
        EXPECT_TRUE(outbox.Add(Raised(n)));
    // False reports that the oldest alert was dropped to make room; the new one is still stored,
    // as the last title below shows.
    EXPECT_FALSE(outbox.Add(Raised(101)));
    EXPECT_EQ(outbox.Size(), AlertOutbox::kKept);
    FakeBroker broker;
    outbox.Flush([&broker](const QByteArray& p) { return broker(p); });
    // An assertion that stops the test, because front and back must not be called on an empty
    // list.
    ASSERT_EQ(broker.sent.size(), int(AlertOutbox::kKept));
    // Alert 1 was dropped, so the kept ones run from 2 to 101. These literals rest on kKept being
    // 100.
    EXPECT_EQ(broker.sent.front()["title"].toString(), "2");
    EXPECT_EQ(broker.sent.back()["title"].toString(), "101");
}

// --- The config file and the command line ----------------------------------------------------

ConfigWords ServeConfig(const QByteArray& text) {
    return ReadConfigWords(text, kServeConfigKeys);
}

// The file is turned into option words that go through the same parser as the command line. A
// repeated port adds to the list, and "all = no" must act as if the option were absent, since all
// and port exclude each other.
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
                                           "period = 2.5\n"
                                           "keep-alive = 5\n");
    ASSERT_TRUE(config.error.isEmpty()) << config.error.toStdString();
    // Only the command name is given here, so each option checked below must have come from the
    // file.
    const QStringList args{"serve"};
    const ServeArguments parsed = ParseServeArguments(args, &config.words);
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    const ServeInvocation& v = parsed.invocation;
    EXPECT_EQ(CommandName(args), "serve");
    // TLS follows from the mqtts scheme. The ca key depends on it, as a CA file with a plain mqtt
    // broker is refused.
    EXPECT_TRUE(v.broker.tls);
    EXPECT_EQ(v.ports, (QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
    EXPECT_FALSE(v.all);
    EXPECT_EQ(v.credentials, "/etc/qm7350/lab.credentials");
    EXPECT_EQ(v.ca, "/etc/qm7350/ca.pem");
    EXPECT_EQ(v.prefix, "lab3/qm7350");
    EXPECT_TRUE(v.allowCommands);
    EXPECT_EQ(v.periodTenths, 25);
    EXPECT_EQ(v.keepAliveSeconds, 5);
}

// An option with a single value is replaced by the command line, while ports from both places are
// joined, the file's first.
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
    // The errors point to a remedy where there is one: "user" leads to the credentials key and
    // "maybe" to the accepted "yes". For the password line only its number is expected, never the
    // text after the equals sign.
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
        // One bad line refuses the whole file: the first case also has a good broker line, yet no
        // words come back.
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
    // Naming a config file lifts the demand for a broker and a thermostat, because this first
    // parse is what tells where the file is. Without it, the first two cases below are errors.
    parsed = ParseServeArguments({"serve", "--config", "/etc/qm7350/bridge/lab.conf"});
    EXPECT_TRUE(parsed.error.isEmpty()) << "the rest waits for the file";
    EXPECT_EQ(parsed.invocation.config, "/etc/qm7350/bridge/lab.conf");

    struct Case {
        QStringList words;
        const char* named;
    };
    // Each line breaks a single rule, and the fragment shows that this rule caught it. A
    // keep-alive of 4 fails where the config test's 5 passes. In "lab\x01qm" the escape ends at q,
    // which is no hex digit, so the prefix holds one control character, reported by its code point
    // because it cannot be seen.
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
        {{"serve", "--broker", "mqtt://h", "--all", "--keep-alive", "4"}, "--keep-alive"},
        {{"serve", "--broker", "mqtt://h", "--all", "--keep-alive", "2.5"}, "2.5"},
        {{"serve", "--broker", "mqtt://h", "--all", "--prefix", "lab\x01qm"}, "U+0001"},
    };
    for (const Case& c : cases) {
        const ServeArguments bad = ParseServeArguments(c.words);
        EXPECT_TRUE(bad.error.contains(QString::fromUtf8(c.named)))
            << c.words.join(' ').toStdString() << " -> " << bad.error.toStdString();
    }
}

} // namespace
} // namespace qm
