// SPDX-License-Identifier: GPL-3.0-or-later
// qm7350ctl dashboard as a lab runs it: a mosquitto of the test's own with a password file and
// an ACL (reader: reads and writes the command topics; viewer: only reads), two qm7350-sim
// thermostats behind a real `qm7350ctl serve --allow-commands`, and the dashboard's HTTP API and
// WebSocket as a script or a page uses them.
#include "BrokerProcess.h"
#include "CtlProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <csignal>

namespace qm::test {
namespace {

// Bounds that matter only when something is wrong; none is a measurement.
constexpr int kWaitMs = 20000;

// One HTTP reply, copied out so that it outlives the QNetworkReply. A status of 0 means that no
// HTTP answer came at all, such as a refused connection or a wait that ran out.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray setCookie;
    QJsonValue Json() const {
        const QJsonDocument d = QJsonDocument::fromJson(body);
        // A body that is no JSON parses to a null document and comes back as an empty object, so a
        // lookup in it yields an empty string, 0 or an empty array instead of failing.
        return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
    }
};

// Reads the process's standard error into `seen` until `pattern` matches it.
QRegularExpressionMatch AwaitError(QProcess& process, QByteArray& seen,
                                   const QRegularExpression& pattern) {
    // waitForReadyRead() watches the current read channel only, and that is standard output by
    // default: without this line, news on standard error would not wake the loop below.
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer waited;
    waited.start();
    // Tried before any waiting, because `seen` may hold the wanted line from an earlier call with
    // the same buffer, and the process may write nothing more.
    QRegularExpressionMatch m = pattern.match(QString::fromUtf8(seen));
    // Ends without a match when the process exits or stays quiet for kWaitMs. The elapsed time is
    // checked between reads only, so output at 19 s followed by silence can stretch the wait to
    // about 39 s.
    while (!m.hasMatch() && waited.elapsed() < kWaitMs && process.waitForReadyRead(kWaitMs)) {
        seen += process.readAllStandardError();
        // The whole text is decoded and matched again, so a line or a multi-byte letter split
        // between two reads is still found once its rest has come.
        m = pattern.match(QString::fromUtf8(seen));
    }
    return m;
}

// One browser's worth of HTTP: its own cookies; over HTTPS it trusts the CA of `tls`.
class Client {
public:
    // A null `tls` leaves Qt's default configuration in use. `base` has no trailing slash, since
    // every path given to the methods begins with one.
    explicit Client(QString base, const QSslConfiguration& tls = {})
        : base_(std::move(base)), tls_(tls) {}

    Answer Get(const QString& path) { return Wait(manager_.get(Request(path))); }
    Answer Post(const QString& path, const QByteArray& body, const QByteArray& type,
                const QList<std::pair<QByteArray, QByteArray>>& headers = {}) {
        QNetworkRequest request = Request(path);
        request.setHeader(QNetworkRequest::ContentTypeHeader, type);
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        // The body goes out exactly as given and no token is added, so a test can leave out or
        // forge a header here; Command() is the variant that brings a valid token.
        return Wait(manager_.post(request, body));
    }
    Answer Login(const char* user, const QByteArray& password) {
        // The password is percent-encoded because the body is a form: an "&" in it would otherwise
        // end the field, and "a&b" would arrive as "a". The user name goes in as it is, so it must
        // hold no such character.
        return Post("/login",
                    "user=" + QByteArray(user) + "&password=" + password.toPercentEncoding(),
                    "application/x-www-form-urlencoded");
    }
    // Asked anew from the server with the session cookie, so it needs a login first; an answer
    // without the field gives an empty token.
    QByteArray Csrf() { return Get("/api/session").Json()["csrf"].toString().toUtf8(); }
    Answer Command(const QString& id, const QJsonObject& body) {
        // Two requests in turn: the session's token is fetched while the arguments are built, then
        // the command is posted with it. A refusal is therefore about the command or the user's
        // rights, not about a missing token.
        return Post("/api/devices/" + id + "/command", QJsonDocument(body).toJson(),
                    "application/json", {{"X-CSRF-Token", Csrf()}});
    }
    QByteArray CookieHeader() const {
        // The WebSocket does not share this manager's cookie jar, so Page sends the session as a
        // header of its own. The jar picks the cookies that fit the base URL, which leaves out
        // Secure ones unless that is https.
        QByteArray header;
        for (const QNetworkCookie& c : manager_.cookieJar()->cookiesForUrl(QUrl(base_)))
            header += c.name() + '=' + c.value() + "; ";
        return header;
    }
    const QString& Base() const { return base_; }

private:
    QNetworkRequest Request(const QString& path) const {
        QNetworkRequest request(QUrl(base_ + path));
        if (!tls_.isNull())
            request.setSslConfiguration(tls_);
        return request;
    }
    static Answer Wait(QNetworkReply* reply) {
        // Turns the asynchronous request into a blocking call by running a local event loop until
        // the reply finishes or kWaitMs passes. Other sockets of the test, such as an open Page,
        // get their events meanwhile.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
        // After a timeout or a failed connection the status attribute is not set and toInt() makes
        // it 0; callers see this as a wrong status, not as a hang.
        Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                 reply->readAll(), reply->rawHeader("Set-Cookie")};
        reply->deleteLater();
        return a;
    }

    const QString base_;
    const QSslConfiguration tls_;
    // Holds the cookies, so a session lasts as long as its Client, and two Clients are two
    // separate logins.
    QNetworkAccessManager manager_;
};

// A page's WebSocket: every message it received. A browser names the page's origin.
class Page {
public:
    // Log the client in before building a Page: its cookies are read once, here, and a later login
    // does not reach the socket. The argument to `socket_` is the Origin it sends.
    explicit Page(Client& client, const QSslConfiguration& tls = {}) : socket_(client.Base()) {
        QNetworkRequest request(QUrl(QString(client.Base()).replace("http", "ws") + "/live"));
        request.setRawHeader("Cookie", client.CookieHeader());
        if (!tls.isNull())
            socket_.setSslConfiguration(tls);
        // Connected before open(), so the first message cannot be missed. The handler keeps
        // `this`, so a Page must stay where it was built.
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
            messages_ << QJsonDocument::fromJson(text.toUtf8()).object();
        });
        socket_.open(request);
    }
    // The first message that matches, waiting up to kWaitMs.
    std::optional<QJsonObject> Await(const std::function<bool(const QJsonObject&)>& match) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kWaitMs) {
            // Searches from the oldest message each round and removes none. A message that came
            // before the call counts too, so a condition must be narrow enough, by a request
            // number for example, not to match an old one.
            for (const QJsonObject& m : messages_)
                if (match(m))
                    return m;
            // Messages arrive only while events are processed, so the pause runs an event loop for
            // 20 ms; a plain sleep would keep `messages_` unchanged for the whole wait.
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return std::nullopt;
    }
    // A tile of `id` that matches, in a hello or a tiles message.
    std::optional<QJsonObject> AwaitTile(const QString& id,
                                         const std::function<bool(const QJsonObject&)>& match) {
        std::optional<QJsonObject> found;
        // Await() returns the whole message, so its result is dropped and the matching tile is
        // kept from inside the condition. A message without "tiles" reads as an empty list and is
        // passed over.
        Await([&](const QJsonObject& m) {
            for (const QJsonValue& tile : m["tiles"].toArray())
                if (tile["id"].toString() == id && match(tile.toObject())) {
                    found = tile.toObject();
                    return true;
                }
            return false;
        });
        return found;
    }

private:
    QWebSocket socket_;
    QList<QJsonObject> messages_;
};

// True only if each of the four controls is present as a boolean equal to `allowed`. A missing
// control fails for both values, so asking for `false` is stricter than negating the answer for
// `true`.
bool AllControls(const QJsonObject& tile, bool allowed) {
    const QJsonObject c = tile["controls"].toObject();
    for (const char* name : {"setpoint", "run", "telemetry", "program"})
        if (!c[name].isBool() || c[name].toBool() != allowed)
            return false;
    return true;
}

// Each test gets its own chain of processes: the simulators are read by the bridge, which
// publishes to the broker, and the dashboard listens there. SetUp does not wait for data to flow;
// a test that needs a device calls AwaitServing or AwaitListed after logging in.
class DashboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The broker comes first because both programs started below are given its URL. A failed
        // assertion here skips the test's body, but TearDown still runs.
        ASSERT_TRUE(broker_.Start()) << broker_.Log().toStdString();
        ASSERT_TRUE(ctl_.Ready() && sim1_.Ready() && sim2_.Ready());
        const QString credentials =
            ctl_.WriteFile("bridge.credentials",
                           QByteArray("user = bridge\npassword = ") + kBridgePassword + '\n');
        QFile::setPermissions(credentials, QFile::ReadOwner | QFile::WriteOwner);
        serve_ = ctl_.Start({"serve", "--broker", broker_.Url(), "--credentials", credentials,
                             "--port", sim1_.Link(), "--port", sim2_.Link(), "--allow-commands"});
        // What is read while looking for the address stays in `stderr_`, so a test can later
        // search the dashboard's whole output.
        dashboard_ = StartDashboard(broker_.Url(), &base_, {}, &stderr_);
        ASSERT_FALSE(base_.isEmpty()) << "the dashboard did not start";
    }
    void TearDown() override {
        // A pointer may be null, when SetUp stopped early or the test started no second dashboard.
        // The processes end here, while the broker and the simulators still exist as members.
        for (QProcess* p : {serve_.get(), dashboard_.get(), other_.get()})
            End(p);
    }
    static void End(QProcess* p) {
        // A null or already ended process is skipped, so a test may end one itself and leave the
        // repeat to TearDown.
        if (p && p->state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
            p->waitForFinished(kWaitMs);
        }
    }

    // Started on a free port, which its first line names: "http://127.0.0.1:PORT" in `base`
    // (https with --tls-cert), empty when it did not start.
    std::unique_ptr<QProcess> StartDashboard(const QString& brokerUrl, QString* base,
                                             const QStringList& more = {},
                                             QByteArray* err = nullptr) {
        // Port 0 lets the system choose a free one, so a fixed number cannot collide with another
        // program; the real port is then read from the output.
        auto process = ctl_.Start(
            QStringList{"dashboard", "--broker", brokerUrl, "--http", "127.0.0.1:0"} + more);
        static const QRegularExpression page("(https?://127\\.0\\.0\\.1:\\d+)/");
        QByteArray seen;
        *base = AwaitError(*process, err ? *err : seen, page).captured(1);
        return process;
    }

    // Logged in, and the device listed online with a temperature.
    static void AwaitServing(Client& client, const QString& id) {
        // FAIL() returns from this function only: the test is marked failed but its body runs on,
        // so the checks after a call may fail as well.
        if (!AwaitListed(client, id, [](const QJsonValue& d) {
                return d["online"].toBool() && d["temperature"].isDouble();
            }))
            FAIL() << id.toStdString() << " not listed online with a temperature";
    }
    static bool AwaitListed(Client& client, const QString& id,
                            const std::function<bool(const QJsonValue&)>& match) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kWaitMs) {
            // An answer that is not an array, as after a missing login, gives no devices, and the
            // polling goes on until the time is up.
            for (const QJsonValue& d : client.Get("/api/devices").Json().toArray())
                if (d["id"].toString() == id && match(d))
                    return true;
            QEventLoop loop;
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return false;
    }

    TestBroker broker_;
    CtlProgram ctl_;
    // The serial number in the identity becomes the device's id in topics and API paths: "SN
    // 004711" is found as 004711.
    SimServer sim1_{{"--identity", "QM7350 FW 2.14 SN 004711"}};
    SimServer sim2_{{"--identity", "QM7350 FW 2.14 SN 000042"}};
    std::unique_ptr<QProcess> serve_, dashboard_;
    std::unique_ptr<QProcess> other_; // a second dashboard of a test
    QString base_;
    QByteArray stderr_;
};

// The issue's "done when": the page, 401 without a session, no session for a wrong password,
// both thermostats by id, online, with a number as temperature for the right one.
TEST_F(DashboardTest, thePageTheApiAndTheBrokersUsers) {
    Client client(base_);
    const Answer page = client.Get("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("<html"));
    EXPECT_EQ(client.Get("/api/devices").status, 401);
    EXPECT_EQ(client.Get("/api/devices/004711/history").status, 401);
    const Answer wrong = client.Login(kReaderUser, "not-the-password");
    // The wrong login must leave no cookie either; the request after it shows that the client
    // still has no session.
    EXPECT_EQ(wrong.status, 401);
    EXPECT_TRUE(wrong.setCookie.isEmpty());
    EXPECT_EQ(client.Get("/api/devices").status, 401);

    const Answer right = client.Login(kReaderUser, kReaderPassword);
    ASSERT_EQ(right.status, 200) << right.body.toStdString();
    for (const char* part : {"HttpOnly", "SameSite=Strict"})
        EXPECT_TRUE(right.setCookie.contains(part)) << right.setCookie.toStdString();
    // Both devices are awaited before the list is counted, since they appear independently of each
    // other.
    for (const char* id : {"004711", "000042"})
        AwaitServing(client, id);
    const QJsonArray devices = client.Get("/api/devices").Json().toArray();
    ASSERT_EQ(devices.size(), 2);
    // The bridge was given 004711 first, so finding 000042 in front shows sorting and not the
    // order of the ports.
    EXPECT_EQ(devices[0]["id"].toString(), "000042") << "sorted by id";
    const Answer history = client.Get("/api/devices/004711/history?minutes=5");
    EXPECT_FALSE(history.Json()["points"].toArray().isEmpty());
    EXPECT_EQ(client.Get("/api/devices/004711/history?minutes=0").status, 400);

    // Fetched while the session lives. The logout without it must leave the session intact, or the
    // second logout could not succeed.
    const QByteArray csrf = client.Csrf();
    EXPECT_EQ(client.Post("/logout", {}, "text/plain").status, 403) << "without its CSRF token";
    EXPECT_EQ(client.Post("/logout", {}, "text/plain", {{"X-CSRF-Token", csrf}}).status, 200);
    EXPECT_EQ(client.Get("/api/devices").status, 401) << "logged out";
}

// The broker's ACL, as its answers tell: the reader gets every control, the viewer none; a set
// point typed with the language's separator reaches the thermostat and the bridge's result
// comes back to the page.
TEST_F(DashboardTest, theBrokersAclDecidesTheControlsAndASetPointReachesTheDevice) {
    // Two cookie jars make two sessions on one dashboard at the same time, so the differing
    // controls come from the user and not from the server's setup.
    Client reader(base_), viewer(base_);
    ASSERT_EQ(reader.Login(kReaderUser, kReaderPassword).status, 200);
    ASSERT_EQ(viewer.Login(kViewerUser, kViewerPassword).status, 200);
    AwaitServing(reader, "004711");
    Page readerPage(reader), viewerPage(viewer);
    EXPECT_TRUE(readerPage.AwaitTile("004711", [](auto& t) { return AllControls(t, true); }));
    EXPECT_TRUE(viewerPage.AwaitTile("004711", [](auto& t) { return AllControls(t, false); }));

    // Subscribed before the command is sent, to watch the device's state at the broker,
    // independently of what the dashboard reports.
    MqttProbe probe(broker_.Port(), "qm7350/#");
    // With "ru" the comma is the decimal separator, so "30,5" means 30.5;
    // badInputIsRefusedAndNothingIsPublished has "25,5" refused with "en".
    const Answer sent =
        reader.Command("004711", {{"command", "setpoint"}, {"value", "30,5"}, {"lang", "ru"}});
    ASSERT_EQ(sent.status, 202) << sent.body.toStdString();
    // 202 says only that the command was taken. The number given here ties it to the later result
    // message on the WebSocket.
    const int request = sent.Json()["request"].toInt();
    const auto result = readerPage.Await([&](const QJsonObject& m) {
        return m["type"].toString() == "result" && m["request"].toInt() == request;
    });
    ASSERT_TRUE(result);
    EXPECT_TRUE((*result)["ok"].toBool()) << QJsonDocument(*result).toJson().toStdString();
    EXPECT_TRUE(probe.Await(
        "qm7350/004711/state",
        [](const MqttMessage& m) {
            return QJsonDocument::fromJson(m.payload)["setpoint"].toDouble() == 30.5;
        },
        kWaitMs))
        << "the thermostat took it";
    EXPECT_TRUE(readerPage.AwaitTile("004711", [](auto& t) { return t["setpoint"] == 30.5; }));

    // The value is valid and Command() adds the viewer's own token, so the 403 comes from the
    // user's rights.
    const Answer refused =
        viewer.Command("004711", {{"command", "run"}, {"value", "1"}, {"lang", "en"}});
    EXPECT_EQ(refused.status, 403) << refused.body.toStdString();
}

// Every field's bad input is refused with its reason, and nothing reaches a command topic.
TEST_F(DashboardTest, badInputIsRefusedAndNothingIsPublished) {
    Client client(base_);
    ASSERT_EQ(client.Login(kReaderUser, kReaderPassword).status, 200);
    AwaitServing(client, "004711");
    // Listens before the first bad request: "+" stands for any one device id and "#" for
    // everything below "set".
    MqttProbe probe(broker_.Port(), "qm7350/+/set/#");
    const QByteArray csrf = client.Csrf();
    const QByteArray json = "application/json";
    // The first rows are values refused with 400: no number, two decimals, a comma in English, far
    // out of range, empty, and bad or missing values of the other commands. The last ones fail by
    // an unknown device (404), or by a missing token, a forged token or a foreign origin (403).
    const struct {
        const char* id;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        int status;
    } cases[] = {
        {"004711",
         R"({"command":"setpoint","value":"abc","lang":"en"})",
         {{"X-CSRF-Token", csrf}},
         400},
        {"004711",
         R"({"command":"setpoint","value":"25.55","lang":"en"})",
         {{"X-CSRF-Token", csrf}},
         400},
        {"004711",
         R"({"command":"setpoint","value":"25,5","lang":"en"})",
         {{"X-CSRF-Token", csrf}},
         400},
        {"004711",
         R"({"command":"setpoint","value":"500","lang":"de"})",
         {{"X-CSRF-Token", csrf}},
         400},
        {"004711",
         R"({"command":"setpoint","value":"","lang":"ru"})",
         {{"X-CSRF-Token", csrf}},
         400},
        {"004711", R"({"command":"program","value":"10"})", {{"X-CSRF-Token", csrf}}, 400},
        {"004711", R"({"command":"run","value":"yes"})", {{"X-CSRF-Token", csrf}}, 400},
        {"004711", R"({"command":"telemetry","value":"2"})", {{"X-CSRF-Token", csrf}}, 400},
        {"004711", R"({"command":"limits","value":"-10 80"})", {{"X-CSRF-Token", csrf}}, 400},
        {"004711", R"({"command":"run"})", {{"X-CSRF-Token", csrf}}, 400},
        {"004711", "not json", {{"X-CSRF-Token", csrf}}, 400},
        {"999999", R"({"command":"run","value":"1"})", {{"X-CSRF-Token", csrf}}, 404},
        {"004711", R"({"command":"run","value":"1"})", {}, 403},
        {"004711", R"({"command":"run","value":"1"})", {{"X-CSRF-Token", "forged"}}, 403},
        {"004711",
         R"({"command":"run","value":"1"})",
         {{"X-CSRF-Token", csrf}, {"Origin", "http://evil.example"}},
         403},
    };
    for (const auto& c : cases) {
        const Answer a = client.Post(QStringLiteral("/api/devices/%1/command").arg(c.id), c.body,
                                     json, c.headers);
        EXPECT_EQ(a.status, c.status) << c.body.toStdString() << " " << a.body.toStdString();
        // The reason is required whatever the status, for 403 and 404 too.
        EXPECT_FALSE(a.Json()["error"].toString().isEmpty()) << c.body.toStdString();
    }
    // A command that is taken, to know the topics' traffic has arrived.
    const Answer good = client.Command("000042", {{"command", "run"}, {"value", "0"}});
    ASSERT_EQ(good.status, 202);
    ASSERT_TRUE(probe.Await(
        "qm7350/000042/set/run", [](auto& m) { return !m.payload.isEmpty(); }, kWaitMs));
    // In MQTT an empty retained payload clears a topic, so it does not count as a command;
    // everything else must belong to the one accepted above.
    for (const MqttMessage& m : probe.Received())
        EXPECT_TRUE(m.payload.isEmpty() || m.topic == "qm7350/000042/set/run")
            << m.topic.toStdString() << " " << m.payload.toStdString();
}

// No answer and no line of the dashboard or the bridge repeats a password, whichever way a
// login or a start is refused.
TEST_F(DashboardTest, noRefusalRepeatsAPassword) {
    // The "&" also makes the form encoding matter: unencoded, only the part before it would be
    // sent as the password.
    const QByteArray secret = "Tr0ub4dor&3-secret";
    Client client(base_);
    QList<Answer> answers;
    answers << client.Login(kReaderUser, secret) // wrong
            << client.Login("", secret)          // no user
            << client.Login(QByteArray(300, 'u').constData(), secret)
            << client.Post("/login", "user=reader&password=" + secret.toPercentEncoding(),
                           "application/x-www-form-urlencoded", {{"Origin", "http://evil"}});
    // Only the last of these must be throttled, so the test does not depend on the exact number of
    // failures allowed.
    for (int i = 0; i < 4; ++i)
        answers << client.Login(kReaderUser, secret);
    EXPECT_EQ(answers.last().status, 429) << "failures slow the address down";
    answers << client.Login(kReaderUser, kReaderPassword);
    EXPECT_EQ(answers.last().status, 429) << "even the right password waits";

    broker_.Kill();
    answers << client.Login(kReaderUser, secret); // throttled still
    for (const Answer& a : answers) {
        EXPECT_FALSE(a.body.contains(secret)) << a.body.toStdString();
        EXPECT_FALSE(a.body.contains(kReaderPassword)) << a.body.toStdString();
        // The lower bound also rules out 0, so a server that stopped answering cannot pass as one
        // that refused.
        EXPECT_GE(a.status, 400);
    }
    const QString config = ctl_.WriteFile("dash.conf", "broker = " + broker_.Url().toUtf8() +
                                                           "\npassword = " + secret + "\n");
    // The broker is down at this point, so exit 2 comes from the configuration file and not from a
    // login.
    const CtlRun badConfig = ctl_.Run({"dashboard", "--config", config});
    EXPECT_EQ(badConfig.exitCode, 2);
    const QString credentials =
        ctl_.WriteFile("wrong.credentials", "user = bridge\npassword = " + secret + "\n");
    QFile::setPermissions(credentials, QFile::ReadOwner | QFile::WriteOwner);
    // Needed again because exit 7 below means a refused account, which takes a broker that
    // answers.
    ASSERT_TRUE(broker_.Start());
    const CtlRun serve =
        ctl_.Run({"serve", "--broker", broker_.Url(), "--credentials", credentials, "--simulate"});
    EXPECT_EQ(serve.exitCode, 7) << serve.Describe();
    const QStringList dashboard{"dashboard", "--broker", broker_.Url(), "--http", "127.0.0.1:0"};
    const CtlRun refused = ctl_.Run(dashboard + QStringList{"--credentials", credentials});
    EXPECT_EQ(refused.exitCode, 7) << "its own account refused: " << refused.Describe();
    const QString open = ctl_.WriteFile("open.credentials", "user = viewer\npassword = " + secret);
    // Readable by others on purpose. Exit 6, where the refused accounts above give 7, tells this
    // cause apart from a failed login.
    QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    const CtlRun readable = ctl_.Run(dashboard + QStringList{"--credentials", open});
    EXPECT_EQ(readable.exitCode, 6) << "a file others may read: " << readable.Describe();
    ::kill(static_cast<pid_t>(dashboard_->processId()), SIGTERM);
    dashboard_->waitForFinished(kWaitMs);
    // Read only after the process has ended, so its last lines are included in the search below.
    stderr_ += dashboard_->readAllStandardError();
    for (const QByteArray& out : {badConfig.err, badConfig.out, serve.err, serve.out, refused.err,
                                  refused.out, readable.err, readable.out, stderr_})
        EXPECT_FALSE(out.contains(secret)) << out.toStdString();
}

// With an account of its own (--credentials; the read-only viewer here) the server keeps the
// lab's history while nobody is logged in. Without one it hears the lab only through the users
// logged in: a login after the bridge has gone finds the retained state and nothing before it.
TEST_F(DashboardTest, itsOwnAccountKeepsTheHistoryWhileNobodyIsLoggedIn) {
    const QString credentials = ctl_.WriteFile(
        "dashboard.credentials", QByteArray("user = viewer\npassword = ") + kViewerPassword);
    QFile::setPermissions(credentials, QFile::ReadOwner | QFile::WriteOwner);
    QString base;
    QByteArray err;
    other_ = StartDashboard(broker_.Url(), &base, {"--credentials", credentials}, &err);
    ASSERT_FALSE(base.isEmpty()) << err.toStdString();
    // Uses the same `err` as the start, since this line may have been read together with the
    // address.
    ASSERT_TRUE(AwaitError(*other_, err, QRegularExpression("записывается.*viewer")).hasMatch())
        << err.toStdString();

    // Its subscriptions were made before it said so: every line the probe hears, it heard.
    MqttProbe probe(broker_.Port(), "qm7350/004711/telemetry");
    std::optional<qint64> firstStep;
    // Numbers the history's steps of 10 s: times ending in 19.9 s and 20.1 s fall into steps 1 and
    // 2. The first message only sets the mark, so a match means that telemetry was heard in two
    // different steps, enough for two points.
    const auto inANewStep = [&](const MqttMessage& m) {
        const QString time = QJsonDocument::fromJson(m.payload)["time"].toString();
        const qint64 step =
            QDateTime::fromString(time, Qt::ISODateWithMs).toMSecsSinceEpoch() / 10'000;
        firstStep = firstStep.value_or(step);
        return step != *firstStep;
    };
    ASSERT_TRUE(probe.Await(inANewStep, kWaitMs)) << "telemetry in two of the history's steps";
    End(serve_.get()); // nothing more is published

    const auto points = [](Client& client) {
        EXPECT_EQ(client.Login(kReaderUser, kReaderPassword).status, 200);
        // Waits for the identity and not for "online", since the bridge has been stopped and its
        // devices will not come online again.
        EXPECT_TRUE(AwaitListed(client, "004711",
                                [](const QJsonValue& d) { return d["identity"].isString(); }));
        return client.Get("/api/devices/004711/history").Json()["points"].toArray().size();
    };
    // The two differ only in the server asked: `recorded` talks to the one with its own account,
    // `plain` to the one from SetUp, where nobody has logged in so far.
    Client recorded(base), plain(base_);
    EXPECT_GE(points(recorded), 2) << "the lines heard while nobody was logged in";
    EXPECT_LE(points(plain), 1) << "the retained state only";
    End(other_.get());
    err += other_->readAllStandardError();
    EXPECT_FALSE(err.contains(kViewerPassword)) << err.toStdString();
}

// Over HTTPS (--tls-cert, --tls-key): the page, a Secure session cookie, the API, the live page
// over wss, and the origin rule naming https. A certificate or key that cannot be used stops
// the start with the file's name and nothing of its content.
TEST_F(DashboardTest, overHttpsTheCookieIsSecureAndThePagesOriginIsHttps) {
    QTemporaryDir certificates;
    ASSERT_TRUE(MakeCertificates(certificates.path()));
    const QString certificate = certificates.filePath("broker.pem");
    const QString key = certificates.filePath("broker.key");
    QString base;
    other_ = StartDashboard(broker_.Url(), &base, {"--tls-cert", certificate, "--tls-key", key});
    ASSERT_TRUE(base.startsWith("https://")) << base.toStdString();
    // A status of 0 means that no HTTP reply came back. This runs before the host name is changed,
    // on the address the server printed.
    EXPECT_EQ(Client(QString(base).replace("https:", "http:")).Get("/").status, 0)
        << "no plain HTTP on its port";
    base.replace("127.0.0.1", "localhost"); // the certificate's name
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Replaces the list of trusted authorities with the test's own, so the connection succeeds
    // only with a certificate this CA signed.
    tls.setCaCertificates(QSslCertificate::fromPath(certificates.filePath("ca.pem")));
    Client client(base, tls);
    EXPECT_EQ(client.Get("/").status, 200);
    const Answer login = client.Login(kReaderUser, kReaderPassword);
    ASSERT_EQ(login.status, 200) << login.body.toStdString();
    for (const char* part : {"HttpOnly", "SameSite=Strict", "; Secure"})
        EXPECT_TRUE(login.setCookie.contains(part)) << login.setCookie.toStdString();
    AwaitServing(client, "004711");
    Page page(client, tls);
    EXPECT_TRUE(page.AwaitTile("004711", [](auto& t) { return AllControls(t, true); }));
    const QByteArray csrf = client.Csrf();
    // Body and token stay valid and the same, so the Origin header alone decides between 202 and
    // 403.
    const auto command = [&](const QString& origin) {
        return client
            .Post("/api/devices/004711/command", R"({"command":"telemetry","value":"1"})",
                  "application/json", {{"X-CSRF-Token", csrf}, {"Origin", origin.toUtf8()}})
            .status;
    };
    EXPECT_EQ(command(base), 202);
    EXPECT_EQ(command(QString(base).replace("https:", "http:")), 403) << "not the page's origin";

    const QString missing = certificates.filePath("missing.pem");
    // A certificate file that does not exist, a key in the certificate's place, and a certificate
    // in the key's place; the third field is the file the message must name.
    const struct {
        QString certificate, key, named;
    } bad[] = {{missing, key, missing}, {key, key, key}, {certificate, certificate, certificate}};
    for (const auto& b : bad) {
        const CtlRun run =
            ctl_.Run({"dashboard", "--broker", broker_.Url(), "--http", "127.0.0.1:0", "--tls-cert",
                      b.certificate, "--tls-key", b.key});
        EXPECT_EQ(run.exitCode, 2) << run.Describe();
        EXPECT_TRUE(run.Err().contains(b.named)) << run.Describe();
        // These words stand in the header of a PEM key, so they would show if the file's content
        // were printed.
        EXPECT_FALSE(run.err.contains("PRIVATE KEY")) << run.Describe();
    }
}

} // namespace
} // namespace qm::test

int main(int argc, char** argv) {
    // Must exist before the tests run, because their event loops, processes and sockets need an
    // application object.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
