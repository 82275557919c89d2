// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrokerAddress.h"

#include "BrokerText.h"

#include <QRegularExpression>

namespace qm {
namespace {

bool IsHostName(const QString& host) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9_.-]*)$"));
    return name.match(host).hasMatch();
}

bool IsIpv6(const QString& host) {
    static const QRegularExpression address(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    return host.contains(u':') && address.match(host).hasMatch();
}

} // namespace

BrokerAddressParse ParseBrokerAddress(const QString& url) {
    BrokerAddressParse result;
    BrokerAddress& a = result.address;
    const auto fail = [&result](const QString& why) {
        result.error = why;
        return result;
    };
    QString rest;
    if (url.startsWith(QLatin1String("mqtt://"), Qt::CaseInsensitive)) {
        rest = url.mid(7);
    } else if (url.startsWith(QLatin1String("mqtts://"), Qt::CaseInsensitive)) {
        a.tls = true;
        a.port = kMqttsPort;
        rest = url.mid(8);
    } else {
        return fail(
            BrokerText::tr("брокер \"%1\": ожидается mqtt://ХОСТ[:ПОРТ] или mqtts://ХОСТ[:ПОРТ]")
                .arg(url));
    }
    // Not repeated: it may hold a password, and messages go to logs.
    if (rest.contains(u'@'))
        return fail(
            BrokerText::tr("в адресе брокера нет места имени и паролю: они задаются только в "
                           "файле --credentials"));
    if (rest.endsWith(u'/'))
        rest.chop(1);
    if (rest.contains(u'/') || rest.contains(u'?') || rest.contains(u'#'))
        return fail(
            BrokerText::tr("брокер \"%1\": после хоста и порта ничего не ожидается").arg(url));
    QString portText;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            return fail(
                BrokerText::tr("брокер \"%1\": нет закрывающей скобки адреса IPv6").arg(url));
        a.host = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(u':'))
            return fail(
                BrokerText::tr("брокер \"%1\": после адреса IPv6 ожидается :ПОРТ").arg(url));
        portText = after.mid(1);
        if (!IsIpv6(a.host))
            return fail(BrokerText::tr("брокер \"%1\": неверный адрес IPv6").arg(url));
    } else {
        const qsizetype colon = rest.indexOf(u':');
        a.host = colon < 0 ? rest : rest.left(colon);
        portText = colon < 0 ? QString() : rest.mid(colon + 1);
        if (colon >= 0 && portText.isEmpty())
            portText = QStringLiteral("-");
        if (!IsHostName(a.host))
            return fail(BrokerText::tr("брокер \"%1\": неверное имя хоста").arg(url));
    }
    if (!portText.isEmpty()) {
        bool ok = false;
        const int port = portText.toInt(&ok, 10);
        if (!ok || port < 1 || port > 65535)
            return fail(
                BrokerText::tr("брокер \"%1\": порт должен быть числом от 1 до 65535").arg(url));
        a.port = port;
    }
    return result;
}

QString BrokerAddressText(const BrokerAddress& a) {
    const QString host = a.host.contains(u':') ? u'[' + a.host + u']' : a.host;
    return (a.tls ? QStringLiteral("mqtts://") : QStringLiteral("mqtt://")) + host + u':' +
           QString::number(a.port);
}

int ReconnectPauseMs(int attempt) {
    if (attempt <= 0)
        return 0;
    int pause = 1000;
    for (int i = 1; i < attempt && pause < kLongestReconnectPauseMs; ++i)
        pause *= 2;
    return pause < kLongestReconnectPauseMs ? pause : kLongestReconnectPauseMs;
}

} // namespace qm
