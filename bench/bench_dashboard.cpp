// SPDX-License-Identifier: GPL-3.0-or-later
// The dashboard with a lab's worth of thermostats: 50 virtual thermostats in process, each with
// its DeviceBridge as `qm7350ctl serve` runs them, telemetry every second through a mosquitto
// on 127.0.0.1 (users and ACL as in the tests), and `qm7350ctl dashboard` as a process of its
// own, with 10 pages open: 10 logins of the broker's user "reader", each with its WebSocket, on
// a thread of the benchmark's own. Printed:
//  - the server's CPU (its process's, all its threads) with the 10 pages, and its memory;
//  - the latency from the bridge publishing a telemetry line (the session taking it) to a page
//    receiving the tile that carries it, p50 and p99 over every page;
//  - the page in headless Chromium (bench/dashboard_page.py, when chromium, chromedriver and
//    python3-selenium are installed), an 11th page: its script, style and layout time per second
//    with the 50 tiles updating, its long tasks, and the latency to it.
// Usage: qm7350_bench_dashboard [--short]

#include "AppLinkEnvironment.h"
#include "BenchLoop.h"
#include "BridgedLab.h"
#include "BrokerProcess.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QWebSocket>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

using namespace qm;
using namespace qm::bench;

namespace {

constexpr int kDevices = 50;
constexpr int kPages = 10;
constexpr int kBoundMs = 60000; // matters only when something hangs

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A telemetry line: its device and its arrival time as the bridge published it (ms, UTC).
using LineKey = std::pair<int, qint64>;

// Stamps of both ends, from two threads.
struct Stamps {
    std::mutex lock;
    std::map<LineKey, std::int64_t> taken;                  // the bridge published it
    std::vector<std::pair<LineKey, std::int64_t>> received; // a page got its tile
    bool recording = false;

    void Take(const LineKey& key) {
        const std::int64_t now = NowNs();
        std::lock_guard guard(lock);
        if (recording)
            taken.emplace(key, now);
    }
    void Receive(const LineKey& key, std::int64_t at) {
        std::lock_guard guard(lock);
        if (recording)
            received.emplace_back(key, at);
    }
    void Record(bool on) {
        std::lock_guard guard(lock);
        recording = on;
    }
    std::vector<double> LatenciesMs() {
        std::lock_guard guard(lock);
        std::vector<double> latencies;
        for (const auto& [key, at] : received)
            if (const auto it = taken.find(key); it != taken.end())
                latencies.push_back(static_cast<double>(at - it->second) / 1e6);
        return latencies;
    }
};

// The server's process as /proc tells it: CPU seconds (user and system, every thread) and
// resident memory.
double ProcessCpuSeconds(qint64 pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) // utime, stime
            ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ResidentMB(qint64 pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(file, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// `qm7350ctl dashboard` on a free port, which its first line names.
class Server {
public:
    explicit Server(int brokerPort) {
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(QStringLiteral(QM7350CTL_PATH),
                       {"dashboard", "--broker",
                        QStringLiteral("mqtt://127.0.0.1:%1").arg(brokerPort), "--http",
                        "127.0.0.1:0"});
        static const QRegularExpression page("(http://127\\.0\\.0\\.1:\\d+)/");
        QByteArray seen;
        process_.setReadChannel(QProcess::StandardError);
        while (url_.isEmpty() && process_.waitForReadyRead(kBoundMs)) {
            seen += process_.readAllStandardError();
            url_ = page.match(QString::fromUtf8(seen)).captured(1);
        }
    }
    ~Server() {
        process_.terminate();
        process_.waitForFinished(kBoundMs);
    }
    const QString& Url() const { return url_; }
    qint64 Pid() const { return process_.processId(); }

private:
    QProcess process_;
    QString url_;
};

// A login of the user "reader": its session cookie, empty when refused.
QByteArray Login(QNetworkAccessManager& network, const QString& url) {
    QNetworkRequest request(QUrl(url + "/login"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply* reply = network.post(request, QByteArray("user=") + test::kReaderUser +
                                                     "&password=" + test::kReaderPassword);
    RunUntil([reply] { return reply->isFinished(); }, kBoundMs);
    const QByteArray cookie = reply->rawHeader("Set-Cookie").split(';').value(0);
    reply->deleteLater();
    return cookie;
}

// The open pages: a WebSocket each, on a thread of their own, whose work is not the server's.
// Each notes the first arrival of every telemetry line in a tile.
class Pages {
public:
    Pages(Stamps& stamps) : stamps_(stamps) {
        context_.moveToThread(&thread_);
        thread_.start();
    }
    ~Pages() {
        QMetaObject::invokeMethod(
            &context_, [this] { sockets_.clear(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    void Open(const QString& url, const QList<QByteArray>& cookies) {
        QMetaObject::invokeMethod(&context_, [this, url, cookies] {
            for (const QByteArray& cookie : cookies)
                OpenOne(url, cookie);
        });
    }
    int Hellos() const { return hellos_; }

private:
    void OpenOne(const QString& url, const QByteArray& cookie) {
        auto socket = std::make_unique<QWebSocket>(url); // the page's origin
        QWebSocket* s = socket.get();
        auto newest = std::make_shared<std::map<QString, qint64>>();
        QObject::connect(s, &QWebSocket::textMessageReceived, [this, newest](const QString& text) {
            Take(*newest, NowNs(), QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QNetworkRequest request(QUrl(QString(url).replace("http:", "ws:") + "/live"));
        request.setRawHeader("Cookie", cookie);
        s->open(request);
        sockets_.push_back(std::move(socket));
    }
    void Take(std::map<QString, qint64>& newest, std::int64_t at, const QJsonObject& message) {
        if (message["type"] == QLatin1String("hello"))
            ++hellos_;
        for (const QJsonValue& tile : message["tiles"].toArray()) {
            const QString id = tile["id"].toString();
            const auto line = static_cast<qint64>(tile["telemetryTime"].toDouble());
            if (line == 0 || newest[id] >= line)
                continue;
            newest[id] = line;
            stamps_.Receive({id.mid(1).toInt(), line}, at);
        }
    }

    Stamps& stamps_;
    QThread thread_;
    QObject context_;
    std::vector<std::unique_ptr<QWebSocket>> sockets_; // the thread's
    std::atomic<int> hellos_ = 0;
};

// The page in headless Chromium, as an 11th page: dashboard_page.py's figures.
void MeasurePage(const QString& url, int seconds) {
    QProcess page;
    page.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    page.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(QM7350_BENCH_PAGE_SCRIPT), url, test::kReaderUser,
                test::kReaderPassword, QString::number(kDevices), QString::number(seconds)});
    RunUntil([&page] { return page.state() == QProcess::NotRunning; }, 4 * kBoundMs);
    const QByteArray out = page.readAllStandardOutput().trimmed();
    if (page.exitCode() == 77) {
        std::printf("the page in headless Chromium: skipped (%s)\n", out.constData());
        return;
    }
    const QJsonObject f = QJsonDocument::fromJson(out).object();
    if (f.isEmpty()) {
        std::printf("the page in headless Chromium did not run: %s\n", out.constData());
        return;
    }
    const auto n = [&f](const char* key) { return f[key].toDouble(); };
    std::printf("the page in headless Chromium, %g tiles updating, %g s: script %.2f ms/s, "
                "style %.2f ms/s, layout %.2f ms/s (all tasks %.2f ms/s), %g long tasks "
                "(%.0f ms); bridge to the page p50 %g ms, p99 %g ms (%g lines); JS heap %.1f MB\n",
                n("tiles"), n("seconds"), n("scriptMsPerS"), n("styleMsPerS"), n("layoutMsPerS"),
                n("taskMsPerS"), n("longTasks"), n("longTaskMs"), n("p50Ms"), n("p99Ms"),
                n("lines"), n("heapMB"));
}

int Run(int seconds, int port) {
    Stamps stamps;
    QTemporaryDir folder;
    AppLinkEnvironment environment;
    BridgedLab lab(kDevices, 1.0, port, environment, folder.filePath("Telemetry"),
                   [&stamps](int i, const TelemetrySample& s) {
                       stamps.Take({i, s.arrived.toUTC().toMSecsSinceEpoch()});
                   });
    const int online = lab.AwaitOnline(kBoundMs);
    const Server server(port);
    if (server.Url().isEmpty()) {
        std::printf("qm7350ctl dashboard did not start\n");
        return 1;
    }
    QNetworkAccessManager network;
    QList<QByteArray> cookies;
    for (int i = 0; i < kPages; ++i)
        cookies << Login(network, server.Url());
    if (cookies.contains(QByteArray())) {
        std::printf("a login was refused\n");
        return 1;
    }
    Pages pages(stamps);
    pages.Open(server.Url(), cookies);
    RunUntil([&pages] { return pages.Hellos() == kPages; }, kBoundMs);
    ProcessFor(3000); // every page has every tile

    stamps.Record(true);
    const double cpuStart = ProcessCpuSeconds(server.Pid());
    const auto wallStart = std::chrono::steady_clock::now();
    ProcessFor(seconds * 1000);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = ProcessCpuSeconds(server.Pid()) - cpuStart;
    ProcessFor(500); // the last lines on their way
    stamps.Record(false);
    const std::vector<double> latencies = stamps.LatenciesMs();
    std::printf("%d thermostats at 1 Hz, %d of them online, %d pages (%d logins), %d s: server "
                "CPU %.2f %% of a core (goal <= 5 %%), resident %.1f MB; bridge to a page p50 "
                "%.2f ms, p99 %.2f ms (goal: p99 <= 100 ms), %zu arrivals of %zu lines\n",
                kDevices, online, pages.Hellos(), kPages, seconds, 100.0 * cpu / wall,
                ResidentMB(server.Pid()), Percentile(latencies, 0.5), Percentile(latencies, 0.99),
                latencies.size(), stamps.taken.size());
    MeasurePage(server.Url(), seconds);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--short") == 0;
    test::TestBroker broker; // with users and an ACL, as a lab's
    if (!broker.Start()) {
        std::printf("mosquitto did not start (package mosquitto): %s\n", qPrintable(broker.Log()));
        return 1;
    }
    return Run(quick ? 5 : 60, broker.Port());
}
