// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionPages.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace qm {

// Keeps a session's WebSockets and sends each update to all of them as compact JSON text. A
// changed device passes through the throttle: its tile goes out at once, or a single-shot timer
// leads to SendDue, which sends the tiles that have come due in one message and starts the timer
// again while others wait. Tiles are asked of the callback at sending time, not when the change
// was reported.
qint64 ServerNowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

SessionPages::SessionPages(TileMaker tile, QObject* parent)
    : QObject(parent), tile_(std::move(tile)) {
    due_.setSingleShot(true);
    connect(&due_, &QTimer::timeout, this, &SessionPages::SendDue);
}

SessionPages::~SessionPages() {
    for (QWebSocket* socket : std::as_const(sockets_)) {
        // Disconnected first, since abort() can emit disconnected, and Remove would then change
        // the list during this loop.
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
}

void SessionPages::Add(std::unique_ptr<QWebSocket> socket, const QJsonObject& hello) {
    QWebSocket* s = socket.release();
    sockets_ << s;
    connect(s, &QWebSocket::disconnected, this, [this, s] { Remove(s); });
    s->sendTextMessage(QString::fromUtf8(QJsonDocument(hello).toJson(QJsonDocument::Compact)));
    emit countChanged(Count());
}

void SessionPages::Remove(QWebSocket* socket) {
    if (!sockets_.removeOne(socket))
        return;
    // Remove runs inside the socket's own signal, so the deletion is left to the event loop.
    socket->deleteLater();
    emit countChanged(Count());
}

void SessionPages::DeviceChanged(const QString& id) {
    if (sockets_.isEmpty())
        return;
    if (throttle_.Offer(id, ServerNowMs())) {
        SendTiles({id});
        return;
    }
    const std::optional<qint64> next = throttle_.NextDueMs();
    // The due time may pass before the clock is read again; zero then fires the timer at once.
    if (next && !due_.isActive())
        due_.start(static_cast<int>(std::max<qint64>(0, *next - ServerNowMs())));
}

void SessionPages::SendDue() {
    const QStringList ids = throttle_.TakeDue(ServerNowMs());
    if (!ids.isEmpty())
        SendTiles(ids);
    if (const std::optional<qint64> next = throttle_.NextDueMs())
        due_.start(static_cast<int>(std::max<qint64>(0, *next - ServerNowMs())));
}

void SessionPages::SendTiles(const QStringList& ids) {
    QJsonArray tiles;
    for (const QString& id : ids)
        tiles.append(tile_(id));
    SendToAll({{"type", "tiles"}, {"now", static_cast<double>(ServerNowMs())}, {"tiles", tiles}});
}

void SessionPages::SendToAll(const QJsonObject& message) {
    const QString text = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
    for (QWebSocket* socket : std::as_const(sockets_))
        socket->sendTextMessage(text);
}

void SessionPages::CloseAll() {
    SendToAll({{"type", "ended"}});
    for (QWebSocket* socket : std::as_const(sockets_))
        socket->close();
}

} // namespace qm
