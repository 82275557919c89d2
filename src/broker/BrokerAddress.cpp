// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrokerAddress.h"

#include "BrokerText.h"

#include <QRegularExpression>

namespace qm {
namespace {

// Checks and splits a broker URL into TLS flag, host and port, writes one back as text, and
// computes the pauses between connection attempts. Parsing goes from left to right: scheme, one
// optional closing slash, host, port; it stops at the first wrong part. ReconnectPauseMs and
// AttemptAfterConnection work as a pair: the caller keeps the attempt count, passes it through the
// second when a connection ends, and gets its next wait from the first.
bool IsHostName(const QString& host) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9_.-]*)$"));
    return name.match(host).hasMatch();
}

bool IsIpv6(const QString& host) {
    static const QRegularExpression address(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    return host.contains(u':') && address.match(host).hasMatch();
}

} // namespace

// No message repeats the address or any part of it: a password typed where it does not belong
// (before an '@', in place of the port) must not reach a log. Each names the part that is wrong.
BrokerAddressParse ParseBrokerAddress(const QString& url) {
    BrokerAddressParse result;
    BrokerAddress& a = result.address;
    // The returned address may be half filled when this is used, so callers must look at error
    // before the address.
    const auto fail = [&result](const QString& why) {
        result.error = BrokerText::tr("адрес брокера: %1").arg(why);
        return result;
    };
    // Tested before anything is split, so a name or password cannot end up taken for a host or
    // port.
    if (url.contains(u'@'))
        return fail(BrokerText::tr("в нём нет места имени и паролю: они задаются только в файле "
                                   "--credentials"));
    QString rest;
    if (url.startsWith(QLatin1String("mqtt://"), Qt::CaseInsensitive)) {
        rest = url.mid(7);
    } else if (url.startsWith(QLatin1String("mqtts://"), Qt::CaseInsensitive)) {
        a.tls = true;
        // The default for TLS; an explicit port further down replaces it.
        a.port = kMqttsPort;
        rest = url.mid(8);
    } else {
        return fail(BrokerText::tr(
            "ожидается схема mqtt:// или mqtts:// (mqtt://ХОСТ[:ПОРТ] или mqtts://ХОСТ[:ПОРТ])"));
    }
    if (rest.endsWith(u'/'))
        rest.chop(1);
    if (rest.contains(u'/') || rest.contains(u'?') || rest.contains(u'#'))
        return fail(BrokerText::tr("после хоста и порта ничего не ожидается"));
    QString portText;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            return fail(BrokerText::tr("нет закрывающей скобки адреса IPv6"));
        // For "[::1]:8883" the bracket closes at 4, so the host is "::1", the rest ":8883" and the
        // port text "8883".
        a.host = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(u':'))
            return fail(BrokerText::tr("после адреса IPv6 ожидается :ПОРТ"));
        portText = after.mid(1);
        if (!IsIpv6(a.host))
            return fail(BrokerText::tr("неверный адрес IPv6"));
    } else {
        // An IPv6 address without brackets fails here: "fe80::1" splits into host "fe80" and port
        // ":1", which is not a number.
        const qsizetype colon = rest.indexOf(u':');
        a.host = colon < 0 ? rest : rest.left(colon);
        portText = colon < 0 ? QString() : rest.mid(colon + 1);
        // "host:" would otherwise look like an address without a port and take the default; the
        // dash cannot be read as a number, so the port check refuses it.
        if (colon >= 0 && portText.isEmpty())
            portText = QStringLiteral("-");
        if (!IsHostName(a.host))
            return fail(BrokerText::tr("неверное имя хоста (буквы, цифры, '.', '-' и '_')"));
    }
    if (!portText.isEmpty()) {
        bool ok = false;
        const int port = portText.toInt(&ok, 10);
        if (!ok || port < 1 || port > 65535)
            return fail(BrokerText::tr("порт должен быть числом от 1 до 65535"));
        a.port = port;
    }
    return result;
}

QString BrokerAddressText(const BrokerAddress& a) {
    // Puts back the brackets that parsing removed; without them the port could not be told from
    // the address. A colon is a sure sign, as host names cannot contain one.
    const QString host = a.host.contains(u':') ? u'[' + a.host + u']' : a.host;
    return (a.tls ? QStringLiteral("mqtts://") : QStringLiteral("mqtt://")) + host + u':' +
           QString::number(a.port);
}

int ReconnectPauseMs(int attempt) {
    if (attempt <= 0)
        return 0;
    int pause = 1000;
    // Attempts 1 to 5 wait 1, 2, 4, 8 and 16 s; the sixth reaches 32 s and is cut to 30 s. The
    // loop ends once the limit is passed, so a large attempt count cannot overflow the pause.
    for (int i = 1; i < attempt && pause < kLongestReconnectPauseMs; ++i)
        pause *= 2;
    return pause < kLongestReconnectPauseMs ? pause : kLongestReconnectPauseMs;
}

int AttemptAfterConnection(int attempt, qint64 lastedMs, int keepAliveSeconds) {
    // Widened before multiplying, so a long keep-alive does not overflow int. With 60 s, a
    // connection of exactly 60000 ms keeps the count and one of 60001 ms resets it.
    return lastedMs > qint64(keepAliveSeconds) * 1000 ? 0 : attempt;
}

} // namespace qm
