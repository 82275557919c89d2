// SPDX-License-Identifier: GPL-3.0-or-later
// The dashboard's pure parts: its command line, the lab as heard (copies dropped, bounds), the
// login throttle, the sessions' idle time, the pages' update pace, the commands the page asks
// for, what a user may see of a device, and the HTTP details (cookie, form, origin).
#include "BridgePayloads.h"
#include "BridgeRequests.h"
#include "BridgeTopics.h"
#include "CommandLine.h"
#include "DashboardArguments.h"
#include "DeviceJson.h"
#include "HttpRequests.h"
#include "LabStore.h"
#include "LoginThrottle.h"
#include "PageCommands.h"
#include "PushThrottle.h"
#include "SessionTable.h"
#include "StateJson.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the dashboard's logic without a broker or a socket: times are passed in as arguments,
// either counted from kT0 or as small millisecond numbers. State and Telemetry build payloads with
// the bridge's own writers; the tests hand them to the dashboard's readers and to LabStore, whose
// devices then go to the JSON builders. Commands travel the other way, from the dashboard's
// writers into the bridge's reader, so a format changed on one side only fails here. Tests share
// no objects, but inside the store, throttle and session tests each call depends on the state left
// by the calls before it.
const QDateTime kT0 = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

// The expectations further down repeat these numbers (24.9, -10, 80, 2.5 and the identity), so a
// value changed here must be changed there too.
DeviceState RunningState(double setPoint = 25.5) {
    DeviceState s;
    s.link = LinkState::Connected;
    s.identity = "QM7350 FW 2.14 SN 004711";
    s.port = "/dev/ttyUSB0";
    s.statusKnown = s.limitsKnown = true;
    s.values.modeState = 1;
    s.values.setPoint = setPoint;
    s.values.tMain = 24.9;
    s.values.minLimit = -10;
    s.values.maxLimit = 80;
    s.values.statusWord = 0x0041;
    s.telemetryOn = true;
    // Tenths of a second: 25 is read back as a telemetryPeriod of 2.5.
    s.telemetryPeriodTenths = 25;
    return s;
}

// The time given here is the one the reader returns, so two calls with the same arguments stand
// for two copies of one message.
QByteArray State(const QDateTime& at, double setPoint = 25.5) {
    return StatePayload(StateJson(RunningState(setPoint)), at);
}

// Only the device time and the main temperature are set; the rest of the record keeps its
// defaults.
QByteArray Telemetry(const QDateTime& at, double main) {
    TelemetryRecord r;
    r.deviceTime = 1;
    r.tMain = main;
    return TelemetryPayload(at, r, false);
}

// --- The command line ------------------------------------------------------------------------

TEST(DashboardArguments, optionsConfigAndAddressesAreRead) {
    // The command line parsed below holds just the program name, so the values checked can come
    // only from these config words or from defaults.
    const ConfigWords config = ReadConfigWords("broker = mqtts://broker.lab\nhttp = [::1]:9000\n"
                                               "ca = /etc/ca.pem\nprefix = lab/qm\n"
                                               "credentials = /etc/lab.credentials\n",
                                               kDashboardConfigKeys);
    ASSERT_TRUE(config.error.isEmpty()) << config.error.toStdString();
    const DashboardArguments a = ParseDashboardArguments({"dashboard"}, &config.words);
    ASSERT_TRUE(a.error.isEmpty()) << a.error.toStdString();
    // No separate option asks for TLS; the mqtts scheme of the broker address turns it on.
    EXPECT_TRUE(a.invocation.broker.tls);
    // The brackets keep the colons of an IPv6 address apart from the port: [::1]:9000 gives host
    // ::1 and port 9000.
    EXPECT_EQ(a.invocation.http.host, QHostAddress("::1"));
    EXPECT_EQ(a.invocation.http.port, 9000);
    EXPECT_EQ(a.invocation.prefix, "lab/qm");
    EXPECT_EQ(a.invocation.credentials, "/etc/lab.credentials");

    const DashboardInvocation d =
        ParseDashboardArguments({"dashboard", "--broker", "mqtt://b"}).invocation;
    EXPECT_EQ(d.http.host, QHostAddress(QHostAddress::LocalHost)) << "the default stays local";
    EXPECT_EQ(d.http.port, 8080);
    EXPECT_TRUE(d.credentials.isEmpty()) << "no account of its own unless given";
}

TEST(DashboardArguments, mistakesAreToldAndNothingOpens) {
    // One mistake to a row, such as a port one above 65535, an IPv6 address without brackets, or
    // --ca with a plain mqtt broker. The loop below stops at nullptr, so a row has room for five
    // words at most; a sixth would leave no end mark.
    const char* const lines[][6] = {
        {"dashboard", nullptr},
        {"dashboard", "--broker", "mqtt://b", "--http", "localhost:80", nullptr},
        {"dashboard", "--broker", "mqtt://b", "--http", "127.0.0.1:65536", nullptr},
        {"dashboard", "--broker", "mqtt://b", "--http", "::1:80", nullptr},
        {"dashboard", "--broker", "mqtt://b", "--tls-cert", "c.pem", nullptr},
        {"dashboard", "--broker", "mqtt://b", "--ca", "ca.pem", nullptr},
        {"dashboard", "--broker", "mqtt://b", "--port", "/dev/ttyUSB0", nullptr},
        {"dashboard", "--broker", "mqtt://b", "--credentials", "", nullptr},
        {"dashboard", "--broker", "mqtt://b", "--all", nullptr},
        {"dashboard", "--broker", "mqtt://b", "extra", nullptr},
        {"status", "--http", "127.0.0.1:80", nullptr},
    };
    for (const auto& line : lines) {
        QStringList words;
        for (const char* const* w = line; *w; ++w)
            words << *w;
        // The last row belongs to another command, where --http has no place, so it goes through
        // the check for foreign options instead of the dashboard's parser.
        const QString error = words[0] == "status"
                                  ? ForeignOptionProblem(SplitCommandLine(words).words, "status")
                                  : ParseDashboardArguments(words).error;
        EXPECT_FALSE(error.isEmpty()) << words.join(' ').toStdString();
    }
    // A password is not accepted as a config key, and the error must not repeat the value, since
    // error texts are meant to be shown.
    const ConfigWords secret = ReadConfigWords("password = hunter2\n", kDashboardConfigKeys);
    EXPECT_FALSE(secret.error.isEmpty());
    EXPECT_FALSE(secret.error.contains("hunter2"));
}

// --- Payloads: the bridge's, read back; the dashboard's, read by the bridge --------------------

TEST(LabPayloads, whatTheBridgePublishesIsReadBack) {
    const std::optional<LabState> s = ReadStatePayload(State(kT0));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->identity, "QM7350 FW 2.14 SN 004711");
    EXPECT_EQ(s->link, "connected");
    EXPECT_EQ(s->setpoint, 25.5);
    EXPECT_EQ(s->temperature, 24.9);
    EXPECT_EQ(s->running, true);
    EXPECT_TRUE(s->alarm);
    EXPECT_EQ(s->low, -10);
    EXPECT_EQ(s->high, 80);
    EXPECT_EQ(s->telemetryPeriod, 2.5);
    EXPECT_EQ(s->time, kT0);
    EXPECT_FALSE(s->program) << "no program-state report yet";

    const std::optional<LabTelemetry> t = ReadTelemetryPayload(Telemetry(kT0, 24.25));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->main, 24.25);
    EXPECT_EQ(t->time, kT0);
    const std::optional<LabResult> r = ReadResultPayload(ResultPayload("q/1/set/run", false, "x"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, "x");
    EXPECT_TRUE(r->id.isEmpty()) << "a command sent without correlation data";
    // The id goes through the result unchanged, which lets a sender match an answer to the command
    // it sent.
    CommandResult echoed;
    echoed.topic = QStringLiteral("q/1/set/run");
    echoed.id = QStringLiteral("qm7350-dashboard-ab/7");
    const std::optional<LabResult> withId = ReadResultPayload(ResultPayload(echoed));
    ASSERT_TRUE(withId);
    EXPECT_EQ(withId->id, "qm7350-dashboard-ab/7");
    // Compared as an optional: an empty one does not equal false, so this proves that the payload
    // was read and said false.
    EXPECT_EQ(ReadOnlinePayload("false"), false);
    // An empty text, a cut-off object, an array and a field of the wrong type: one wrongly typed
    // field refuses the whole payload.
    for (const char* bad : {"", "{", "[]", "{\"identity\":3}"})
        EXPECT_FALSE(ReadStatePayload(bad)) << bad;
    // Here the optional itself must be empty; a payload that says false would fail this line.
    EXPECT_FALSE(ReadOnlinePayload(""));
}

TEST(LabPayloads, commandPayloadsAreWhatTheBridgeTakes) {
    const struct {
        BridgeCommand command;
        QByteArray payload;
        const char* sent; // the device's command, or "" for telemetry
    } cases[] = {
        {BridgeCommand::SetPoint, SetPointCommandPayload(-12.3), "-12.3"},
        {BridgeCommand::SetPoint, SetPointCommandPayload(-0.0), "0.0"},
        {BridgeCommand::Run, RunCommandPayload(true), ""},
        {BridgeCommand::Program, ProgramCommandPayload(7), "7"},
        {BridgeCommand::Telemetry, TelemetryCommandPayload(25), ""},
        {BridgeCommand::Telemetry, TelemetryCommandPayload(0), ""},
    };
    for (const auto& c : cases) {
        // The bridge's own reader judges the payload, so the test needs no second description of
        // the format.
        const BridgeRequest request = ReadBridgeRequest({c.command, -1}, c.payload);
        EXPECT_NE(request.action, BridgeRequest::Action::Refused)
            << c.payload.toStdString() << ": " << request.error.toStdString();
        EXPECT_TRUE(request.command.contains(QLatin1String(c.sent))) << c.payload.toStdString();
    }
    // The period is in tenths of a second at both ends: 25 goes in and periodTenths 25 comes out.
    EXPECT_EQ(
        ReadBridgeRequest({BridgeCommand::Telemetry, -1}, TelemetryCommandPayload(25)).periodTenths,
        25);
    // What follows the prefix splits at its first slash: 004711 is the id, and the leaf keeps its
    // own slash. A topic under another prefix, or one with no leaf, gives an empty id.
    EXPECT_EQ(ParseLabTopic("lab/qm", "lab/qm/004711/set/run").leaf, "set/run");
    EXPECT_TRUE(ParseLabTopic("lab/qm", "lab/other/x/state").id.isEmpty());
    EXPECT_TRUE(ParseLabTopic("qm", "qm/004711").id.isEmpty());
}

// --- The lab as heard ------------------------------------------------------------------------

TEST(LabStore, everyConnectionsCopyIsTakenOnce) {
    LabStore lab;
    // The same message can arrive once through every connection that hears it. The first copy
    // reports a change and the repeat reports None, so pages are not updated twice and an alert is
    // not listed twice.
    EXPECT_EQ(lab.Take("a", kLeafState, State(kT0), kT0), LabStore::Change::Device);
    EXPECT_EQ(lab.Take("a", kLeafState, State(kT0), kT0), LabStore::Change::None);
    const QByteArray line = Telemetry(kT0.addSecs(1), 24.0);
    EXPECT_EQ(lab.Take("a", kLeafTelemetry, line, kT0), LabStore::Change::Device);
    EXPECT_EQ(lab.Take("a", kLeafTelemetry, line, kT0), LabStore::Change::None);
    const QByteArray alert = AlertPayload({AlertKind::Alarm, 1}, {"A", "B", true}, kT0);
    EXPECT_EQ(lab.Take("a", kLeafAlert, alert, kT0), LabStore::Change::Alert);
    EXPECT_EQ(lab.Take("a", kLeafAlert, alert, kT0), LabStore::Change::None);
    EXPECT_EQ(lab.Alerts().size(), 1u);
    // A result is no part of a device's kept state, and telemetry that cannot be read leaves the
    // store as it was.
    EXPECT_EQ(lab.Take("a", kLeafResult, "{}", kT0), LabStore::Change::None);
    EXPECT_EQ(lab.Take("a", kLeafTelemetry, "not json", kT0), LabStore::Change::None);
}

TEST(LabStore, offlineSinceIsKnownOnlyForAChangeHeard) {
    LabStore lab;
    // The first value heard may have been true for a long time, so it sets the state but not its
    // start.
    lab.Take("a", kLeafOnline, "false", kT0);
    EXPECT_FALSE(lab.Device("a")->onlineSince.isValid()) << "a retained value's start is unknown";
    lab.Take("a", kLeafOnline, "true", kT0.addSecs(5));
    lab.Take("a", kLeafOnline, "false", kT0.addSecs(9));
    // The start is the time handed to Take, as the payload carries none. The repeat at 20 s is no
    // change and must not move it.
    EXPECT_EQ(lab.Device("a")->onlineSince, kT0.addSecs(9));
    EXPECT_EQ(lab.Take("a", kLeafOnline, "false", kT0.addSecs(20)), LabStore::Change::None);
    EXPECT_EQ(lab.Device("a")->onlineSince, kT0.addSecs(9));
}

TEST(LabStore, devicesAlertsAndHistoryAreBounded) {
    LabStore lab;
    for (int i = 0; i < LabStore::kMostDevices + 5; ++i)
        lab.Take(QString::number(i), kLeafOnline, "true", kT0);
    // Ids count from 0, so this is the first one past the limit: newcomers are turned away and
    // known devices stay.
    EXPECT_FALSE(lab.Device(QString::number(LabStore::kMostDevices)));
    // Each alert needs its own time, or it would be dropped as a copy. The loop must run at least
    // kMostAlerts times for the size check to hold; the oldest alerts give way and the newest
    // stays at the back.
    for (int i = 0; i < 150; ++i)
        lab.Take("0", kLeafAlert,
                 AlertPayload({AlertKind::Alarm, 1}, {"A", "B", true}, kT0.addSecs(i)), kT0);
    EXPECT_EQ(lab.Alerts().size(), LabStore::kMostAlerts);
    EXPECT_EQ(lab.Alerts().back().alert.time, kT0.addSecs(149));

    History h;
    // Two days at one value a second. The values stay below 2^24, so a float holds them exactly
    // and they can be compared with EXPECT_EQ.
    for (qint64 s = 0; s < 2 * 24 * 3600; s += 1)
        h.Add({kT0.toMSecsSinceEpoch() + s * 1000, float(s)});
    EXPECT_LE(h.Size(), History::kPoints);
    // The two days have 172800 s and the window opens at 172740, so the steps starting at 172740,
    // 172750 and so on to 172790 give six points. The last step ends with the value 172799.
    const std::vector<HistoryPoint> last =
        h.Since(kT0.toMSecsSinceEpoch() + 2 * 24 * 3600'000 - 60'000);
    ASSERT_EQ(last.size(), 6u) << "one point every 10 s";
    EXPECT_EQ(last.back().main, float(2 * 24 * 3600 - 1)) << "the step's last value";
    h.Add({kT0.toMSecsSinceEpoch(), 1}); // a late copy
    // The late value is two days older than the newest point and must not land at the back.
    EXPECT_EQ(h.Since(0).back().main, float(2 * 24 * 3600 - 1));
}

// --- What a user may see and do ---------------------------------------------------------------

TEST(DeviceJson, aUserSeesWhatTheBrokerGaveTheirConnection) {
    LabStore lab;
    lab.Take("a", kLeafState, State(kT0), kT0);
    lab.Take("a", kLeafTelemetry, Telemetry(kT0.addSecs(2), 26.5), kT0);
    lab.Take("a", kLeafOnline, "true", kT0);
    const LabDevice& d = *lab.Device("a");
    const Permissions readOnly{Permission::Denied, Permission::Denied, Permission::Denied,
                               Permission::Denied};
    // The mask names the leaves this user's connection has received. Telemetry is 2 s newer than
    // the state, so its 26.5 wins over 24.9.
    QJsonObject tile = TileJson(d, kLeafState | kLeafOnline | kLeafTelemetry, readOnly);
    EXPECT_EQ(tile["temperature"].toDouble(), 26.5) << "the newer telemetry line";
    EXPECT_TRUE(tile["online"].toBool());
    EXPECT_FALSE(tile["controls"].toObject()["setpoint"].toBool());
    // Denied is written as false and a permission not yet known as null. toBool() turns both into
    // false, so this second check tells them apart.
    EXPECT_FALSE(tile["controls"].toObject()["setpoint"].isNull());

    // The store still holds the telemetry and the online value, but the mask leaves them out: the
    // temperature falls back to the state's, and the other fields are null.
    tile = TileJson(d, kLeafState, Permissions{});
    EXPECT_EQ(tile["temperature"].toDouble(), 24.9) << "no telemetry for this user";
    EXPECT_TRUE(tile["telemetryTime"].isNull());
    EXPECT_TRUE(tile["online"].isNull());
    EXPECT_TRUE(tile["controls"].toObject()["run"].isNull()) << "not known yet";

    const QJsonObject api = ApiDeviceJson(d, kLeafState | kLeafOnline | kLeafTelemetry);
    for (const char* key :
         {"id", "identity", "online", "temperature", "setpoint", "running", "alarm", "updated"})
        EXPECT_TRUE(api.contains(QLatin1String(key))) << key;
    // The newest time among the leaves the user may see, here the telemetry's.
    EXPECT_EQ(api["updated"].toString(), kT0.addSecs(2).toString(Qt::ISODateWithMs));
    // The state leaf is enough to see temperature history; the online leaf alone gives none.
    EXPECT_EQ(HistoryJson(d, kLeafState, 0)["points"].toArray().size(), 1);
    EXPECT_TRUE(HistoryJson(d, kLeafOnline, 0)["points"].toArray().isEmpty());
}

TEST(PageCommands, theSetPointRuleAndEveryFieldsRefusal) {
    LabState limits;
    limits.low = -10;
    limits.high = 80;
    // Switching telemetry on sends this period, so the page's "1" becomes the payload "2.5".
    limits.telemetryPeriod = 2.5;
    const QLocale ru(QLocale::Russian), en(QLocale::English);
    // The locale decides whether a comma is a decimal mark, while the payload has a point either
    // way. Limits are inclusive, so -10 passes and 80.1 does not; a second decimal or an exponent
    // is refused.
    const struct {
        PageCommand command;
        const char* value;
        const QLocale* locale;
        const char* payload; // "" when refused
    } cases[] = {
        {PageCommand::SetPoint, "25,5", &ru, "25.5"},
        {PageCommand::SetPoint, " 25.5 ", &ru, "25.5"},
        {PageCommand::SetPoint, "-10", &en, "-10.0"},
        {PageCommand::SetPoint, "25,5", &en, ""},
        {PageCommand::SetPoint, "25.55", &en, ""},
        {PageCommand::SetPoint, "80.1", &en, ""},
        {PageCommand::SetPoint, "", &en, ""},
        {PageCommand::SetPoint, "1e1", &en, ""},
        {PageCommand::Program, "3", &en, "3"},
        {PageCommand::Program, "10", &en, ""},
        {PageCommand::Program, "-1", &en, ""},
        {PageCommand::Run, "1", &en, "1"},
        {PageCommand::Run, "yes", &en, ""},
        {PageCommand::Telemetry, "1", &en, "2.5"},
        {PageCommand::Telemetry, "0", &en, "0"},
        {PageCommand::Telemetry, "2", &en, ""},
    };
    for (const auto& c : cases) {
        const PageRequest r = ReadPageRequest(c.command, c.value, *c.locale, &limits);
        EXPECT_EQ(r.payload, QByteArray(c.payload)) << PageCommandName(c.command) << " " << c.value;
        // Payload and error exclude each other: a refused value has an error and no payload, an
        // accepted one the reverse.
        EXPECT_EQ(r.error.isEmpty(), *c.payload != 0) << c.value;
    }
    EXPECT_EQ(ReadPageRequest(PageCommand::SetPoint, "95", en, nullptr).payload, "95.0")
        << "the device's own range while its limits are not known";
    EXPECT_FALSE(PageCommandOf("limits"));
    EXPECT_EQ(QString(PageCommandLeaf(PageCommand::Program)), "set/program");
}

// --- Sessions, logins and the pages' pace -------------------------------------------------------

TEST(LoginThrottle, failuresSlowAnAddressDownAndSuccessForgetsIt) {
    LoginThrottle t;
    qint64 now = 1000;
    for (int i = 0; i < LoginThrottle::kFreeFailures; ++i)
        t.Failed("10.0.0.1", now);
    EXPECT_EQ(t.WaitMs("10.0.0.1", now), 0);
    // The wait doubles from one second with each failure past the free ones; after 32000 it would
    // be 64000, but it is capped at 60000.
    const qint64 expected[] = {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000};
    for (qint64 wait : expected) {
        t.Failed("10.0.0.1", now);
        EXPECT_EQ(t.WaitMs("10.0.0.1", now), wait);
        // Moves the clock to the moment the wait runs out, so the next failure comes as early as
        // it is allowed.
        now += wait;
    }
    // At now - 1 the first address would still have 1 ms to wait.
    EXPECT_EQ(t.WaitMs("10.0.0.2", now - 1), 0) << "another address";
    // Success clears the count as well as the wait, so the next failure is a free one again.
    t.Succeeded("10.0.0.1");
    t.Failed("10.0.0.1", now);
    EXPECT_EQ(t.WaitMs("10.0.0.1", now), 0);
}

TEST(SessionTable, aSessionEndsWhenIdleWithoutPagesOrOnClose) {
    SessionTable table(1000);
    const QByteArray a = table.Open("reader", 0);
    const QByteArray b = table.Open("viewer", 0);
    EXPECT_NE(a, b);
    EXPECT_GE(a.size(), 43);
    ASSERT_TRUE(table.Use(a, 900));
    // An open page keeps a session alive however long it stays unused: b is still valid at 5000,
    // 4500 ms after this use.
    table.Use(b, 500)->pages = 1;
    EXPECT_FALSE(table.Use("forged", 900));
    // The limit is 1000 ms since the last use: a has been idle for 900 ms at 1800 and for 1001 ms
    // at 1901.
    EXPECT_EQ(table.Expire(1800), QList<QByteArray>{}) << "a used at 900, b has a page";
    EXPECT_FALSE(table.Use(a, 1901)) << "idle";
    // The refused Use did not remove the session; Expire does, and returns its token.
    EXPECT_EQ(table.Expire(1901), QList<QByteArray>{a});
    EXPECT_TRUE(table.Use(b, 5000));
    EXPECT_TRUE(table.Close(b));
    EXPECT_FALSE(table.Use(b, 5000));
    EXPECT_TRUE(SameSecret("abc", "abc"));
    EXPECT_FALSE(SameSecret("abc", "abd"));
    EXPECT_FALSE(SameSecret("abc", "ab"));
}

TEST(PushThrottle, aDeviceReachesAPageAtMostEveryGap) {
    PushThrottle t;
    EXPECT_TRUE(t.Offer("a", 0));
    // False means the device now waits for the end of its gap; a second offer meanwhile adds
    // nothing.
    EXPECT_FALSE(t.Offer("a", 100));
    EXPECT_FALSE(t.Offer("a", 200)) << "still the one waiting";
    EXPECT_TRUE(t.Offer("b", 200)) << "each device has its own pace";
    // The gap runs from the push at 0, not from the later offers. Nothing of b is waiting, so b
    // does not count here.
    EXPECT_EQ(t.NextDueMs(), PushThrottle::kGapMs);
    EXPECT_TRUE(t.TakeDue(PushThrottle::kGapMs - 1).isEmpty());
    EXPECT_EQ(t.TakeDue(PushThrottle::kGapMs), QStringList{"a"});
    EXPECT_FALSE(t.NextDueMs());
    // TakeDue counted as a push at kGapMs, so exactly one full gap has passed.
    EXPECT_TRUE(t.Offer("a", 2 * PushThrottle::kGapMs)) << "after a quiet gap at once";
}

TEST(HttpRequests, cookieFormAndOrigin) {
    EXPECT_EQ(CookieValue("a=1; qm7350_session=TOKEN; b=2", kSessionCookie), "TOKEN");
    // The name must match as a whole; ending in the right name is not enough.
    EXPECT_EQ(CookieValue("xqm7350_session=T", kSessionCookie), "");
    const QByteArray cookie = SessionCookie("T", true);
    for (const char* part : {"HttpOnly", "SameSite=Strict", "Secure", "Path=/"})
        EXPECT_TRUE(cookie.contains(part)) << part;
    EXPECT_FALSE(SessionCookie("T", false).contains("Secure"));
    // An empty token makes a cookie that tells the browser to delete the one it has.
    EXPECT_TRUE(SessionCookie("", false).contains("Max-Age=0"));
    // The fields must be split before they are decoded, since the decoded password itself contains
    // & and =. A plus sign stands for a space.
    const std::optional<LoginForm> form = ReadLoginForm("user=lab+op&password=p%26s+s%3D");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->user, "lab op");
    EXPECT_EQ(form->password, "p&s s=");
    EXPECT_FALSE(ReadLoginForm("user=x"));
    // The password alone fills the limit, so the field names push the form over it.
    EXPECT_FALSE(ReadLoginForm("user=x&password=" + QByteArray(kLargestForm, 'a')));
    // A request without an Origin header passes. Otherwise scheme, host and port must all match,
    // and the last argument says whether the page is served over https.
    EXPECT_TRUE(SameOrigin("", "h:1", false));
    EXPECT_TRUE(SameOrigin("http://h:1", "h:1", false));
    EXPECT_FALSE(SameOrigin("http://evil", "h:1", false));
    EXPECT_FALSE(SameOrigin("http://h:1", "h:1", true));
}

} // namespace
} // namespace qm
