// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A login waiting for the broker's answer, with the HTTP answer it owes: its socket is guarded,
// so a browser that has gone meanwhile gets nothing written.

#include "DashboardServer.h"

#include <QPointer>
#include <QTcpSocket>

namespace qm {

struct DashboardServer::Login {
    Login(QHttpServerResponder&& r, QString a, QString l)
        : responder(std::move(r)), socket(responder.socket()), address(std::move(a)),
          language(std::move(l)) {}

    QHttpServerResponder responder;
    QPointer<QTcpSocket> socket;
    QString address;
    QString language;
    std::unique_ptr<UserSession> session;

    void Answer(QHttpServerResponse response) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            response.write(std::move(responder));
    }
};

} // namespace qm
