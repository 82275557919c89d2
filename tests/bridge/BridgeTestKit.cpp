// SPDX-License-Identifier: GPL-3.0-or-later
#include "BridgeTestKit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>

namespace qm::test {

// A payload that is not a JSON object gives an empty one, so the matchers below simply fail to
// match.
QJsonObject Json(const MqttMessage& message) {
    return QJsonDocument::fromJson(message.payload).object();
}

MqttProbe::Match Any() {
    return [](const MqttMessage&) { return true; };
}

MqttProbe::Match Payload(const char* text) {
    // Only the pointer is captured, so the text must outlive the matcher, as a literal does.
    return [text](const MqttMessage& m) { return m.payload == text; };
}

MqttProbe::Match Retained() {
    return [](const MqttMessage& m) { return m.retained; };
}

MqttProbe::Match ConnectedState() {
    return [](const MqttMessage& m) {
        const QJsonObject state = Json(m);
        // A connected state whose set point is still missing or null does not match.
        return state["link"].toString() == "connected" && state["setpoint"].isDouble();
    };
}

MqttProbe::Match ResultOf(const QString& topic) {
    return [topic](const MqttMessage& m) { return Json(m)["topic"].toString() == topic; };
}

QString Topic(const char* id, const char* leaf) {
    return QStringLiteral("qm7350/%1/%2").arg(QLatin1String(id), QLatin1String(leaf));
}

// It looks at least once, even with no time allowed. On timeout it returns what it found, so
// callers must check the count.
QList<MqttMessage> AwaitMessages(MqttProbe& probe, const QString& topic, int count,
                                 const MqttProbe::Match& match, int ms) {
    QList<MqttMessage> found;
    QElapsedTimer waited;
    waited.start();
    do {
        // Each pass scans the whole list again; without clearing, messages would be counted twice.
        found.clear();
        for (const MqttMessage& m : probe.Received())
            if (m.topic == topic && match(m))
                found << m;
        if (found.size() >= count)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    } while (waited.elapsed() < ms);
    return found;
}

CtlRun End(QProcess& process, int signal) {
    QElapsedTimer started;
    started.start();
    ::kill(static_cast<pid_t>(process.processId()), signal);
    return CtlProgram::Collect(process, started);
}

QString ServedBridge::Log() {
    // Reading empties the pipe, so the text is gathered in err_ for later searches.
    err_ += process_->readAllStandardError();
    return QString::fromUtf8(err_);
}

bool ServedBridge::AwaitLog(const QString& text, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!Log().contains(text)) {
        // A process that has ended stops the wait early, after its output was searched.
        if (waited.elapsed() > ms || process_->state() != QProcess::Running)
            return false;
        process_->waitForReadyRead(50);
        QCoreApplication::processEvents();
    }
    return true;
}

CtlRun ServedBridge::End(int signal) {
    Log();
    // The qualifier is needed because the member End hides the free function.
    CtlRun run = test::End(*process_, signal);
    run.err = err_ + run.err;
    err_.clear();
    return run;
}

} // namespace qm::test
