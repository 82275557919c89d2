// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The server's own broker connection, with the reader account of `--credentials`: it hears the
// lab's states, online flags, telemetry and alerts whether anybody is logged in, so each
// device's last 24 hours are kept for the first page of the morning. Without it the lab is
// heard only through the users' own connections, while someone is logged in. It never
// publishes; the password stays in the connection (libmosquitto's copy) and is never shown.
//
// The broker's first answer decides, as for the bridge: an account it refuses (name, password,
// TLS) or a host name that does not resolve ends the server (`refused`); a broker that cannot
// be reached, and every failure after the first connection, is told once and tried again as
// the bridge does.
//
// Threads: the owner's only.

#include "MqttClient.h"

#include <QObject>
#include <QString>

namespace qm {

class LabRecorder : public QObject {
    Q_OBJECT
public:
    // `mqtt` carries the broker, TLS and the account; the subscriptions are the recorder's.
    LabRecorder(MqttSettings mqtt, QString prefix, QObject* parent = nullptr);
    ~LabRecorder() override;

    void Start();

signals:
    void message(const QString& id, unsigned leaf, const QByteArray& payload);
    void log(const QString& line);
    // The broker refused the account at its first answer: the exit code for the server.
    void refused(int exitCode);

private:
    void OnConnected();
    void OnLost(const QString& reason);
    void OnFailed(const MqttFailure& failure);
    void OnMessage(const QString& topic, const QByteArray& payload);
    void Tell(const QString& line);

    const QString user_;
    const QString prefix_;
    const QString broker_;
    MqttClient client_;
    bool everConnected_ = false;
    QString lastLine_;
};

} // namespace qm
