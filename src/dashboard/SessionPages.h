// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open pages of one login session: their WebSockets, and the updates sent to them, each
// device at most every PushThrottle::kGapMs (the pages of a session see the same). A message
// from the server is a JSON object with "type": "hello", "tiles", "alert", "broker", "result"
// or "ended". The pages only listen: commands come as requests with the session's CSRF token.
//
// Threads: the owner's (the server's) only.

#include "PushThrottle.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QWebSocket>

#include <functional>
#include <memory>

namespace qm {

class SessionPages : public QObject {
    Q_OBJECT
public:
    // `tile`: the device's tile as this session may see it.
    using TileMaker = std::function<QJsonObject(const QString& id)>;
    explicit SessionPages(TileMaker tile, QObject* parent = nullptr);
    ~SessionPages() override;

    void Add(std::unique_ptr<QWebSocket> socket, const QJsonObject& hello);
    int Count() const { return static_cast<int>(sockets_.size()); }
    // A device changed: its tile goes out now or when its gap is over.
    void DeviceChanged(const QString& id);
    void SendToAll(const QJsonObject& message);
    // Every page is told the session ended and closed.
    void CloseAll();

signals:
    void countChanged(int pages);

private:
    void SendTiles(const QStringList& ids);
    void SendDue();
    void Remove(QWebSocket* socket);

    const TileMaker tile_;
    QList<QWebSocket*> sockets_; // owned
    PushThrottle throttle_;
    QTimer due_;
};

// Milliseconds since the epoch, the server's clock: the pages' times are told in it.
qint64 ServerNowMs();

} // namespace qm
