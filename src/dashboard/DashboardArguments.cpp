// SPDX-License-Identifier: GPL-3.0-or-later
#include "DashboardArguments.h"

#include "BridgeTopics.h"
#include "CommandLine.h"
#include "DashboardText.h"

namespace qm {
namespace {

// Reads the words of a dashboard command line into one DashboardArguments value and stops at the
// first mistake, which it returns as text. ParseDashboardArguments splits the words; Reader then
// handles help and version, surplus words, options that do not belong, and last the option values.
// A line with a config file takes two passes: the first, without configWords, ends once the path
// is known, and the caller parses again with the words of the file.
class Reader {
public:
    Reader(CommandLineWords words, bool configRead)
        : words_(std::move(words)), configRead_(configRead) {}

    DashboardArguments Read() const {
        DashboardArguments result;
        DashboardInvocation& v = result.invocation;
        v.help = Has("help");
        v.version = Has("version");
        if (v.help || v.version)
            return result;
        result.error =
            ArgumentCountProblem(QStringLiteral("dashboard"), words_.positional.mid(1), {});
        if (result.error.isEmpty())
            result.error = ForeignOptionProblem(words_, QStringLiteral("dashboard"));
        if (result.error.isEmpty())
            result.error = ReadOptions(v);
        return result;
    }

private:
    bool Has(const char* option) const { return words_.Has(option); }
    QString Value(const char* option) const { return words_.Value(option); }

    QString ReadOptions(DashboardInvocation& v) const {
        v.config = Value("config");
        if (Has("config") && v.config.isEmpty())
            return DashboardText::tr("параметру --config нужен путь к файлу");
        // On the first pass the other options may still come from the file, so a missing --broker
        // is no mistake yet.
        if (Has("config") && !configRead_)
            return {};
        // An empty path is refused here because an empty string later means "not given": --ca ""
        // would otherwise be dropped without a word.
        for (const char* option : {"credentials", "ca", "tls-cert", "tls-key"})
            if (Has(option) && Value(option).isEmpty())
                return DashboardText::tr("параметру --%1 нужен путь к файлу")
                    .arg(QLatin1String(option));
        v.credentials = Value("credentials");
        v.ca = Value("ca");
        v.tlsCert = Value("tls-cert");
        v.tlsKey = Value("tls-key");
        // True when just one of the two is set. Both or neither pass.
        if (v.tlsCert.isEmpty() != v.tlsKey.isEmpty())
            return DashboardText::tr("--tls-cert и --tls-key указываются вместе");
        if (Has("http"))
            if (QString e = ReadHttpAddress(Value("http"), &v.http); !e.isEmpty())
                return e;
        // The default prefix stays only when the option is absent. An empty --prefix replaces it
        // and is then judged by PrefixProblem like any other.
        if (Has("prefix"))
            v.prefix = Value("prefix");
        if (!Has("broker"))
            return DashboardText::tr("команде dashboard нужен --broker mqtt://ХОСТ[:ПОРТ]");
        const BrokerAddressParse broker = ParseBrokerAddress(Value("broker"));
        if (!broker.error.isEmpty())
            return broker.error;
        v.broker = broker.address;
        // Must come after the broker address is parsed, since that tells whether the connection
        // uses TLS.
        if (Has("ca") && !v.broker.tls)
            return DashboardText::tr("--ca проверяет сертификат брокера и нужен только с mqtts://");
        return PrefixProblem(v.prefix);
    }

    const CommandLineWords words_;
    const bool configRead_;
};

} // namespace

QString ReadHttpAddress(const QString& text, HttpAddress* address) {
    const QString problem =
        DashboardText::tr("--http \"%1\": ожидается АДРЕС:ПОРТ, например 127.0.0.1:8080 или "
                          "[::1]:8080")
            .arg(text);
    // The last colon parts the port from the address, as an IPv6 address has colons of its own:
    // "[::1]:8080" gives "[::1]" and "8080". Text without a colon, or with nothing before it, such
    // as ":8080", is refused.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return problem;
    QString host = text.left(colon);
    const bool bracketed = host.startsWith(u'[') && host.endsWith(u']');
    if (bracketed)
        host = host.mid(1, host.size() - 2);
    else if (host.contains(u':'))
        return problem; // an IPv6 address needs its brackets
    bool numeric = false;
    const int port = text.mid(colon + 1).toInt(&numeric);
    QHostAddress parsed;
    if (!numeric || port < 0 || port > 65535 || !parsed.setAddress(host) ||
        bracketed != (parsed.protocol() == QAbstractSocket::IPv6Protocol))
        return problem;
    // Written only after every test has passed, so on a mistake the caller's address keeps its
    // earlier value.
    address->host = parsed;
    address->port = port;
    return {};
}

DashboardArguments ParseDashboardArguments(const QStringList& arguments,
                                           const QStringList* configWords) {
    CommandLine line = SplitCommandLine(arguments, configWords);
    // A request for help wins over a mistake in splitting the words, so the help can still be
    // shown.
    if (!line.error.isEmpty() && !line.words.Has("help"))
        return {{}, line.error};
    return Reader(std::move(line.words), configWords != nullptr).Read();
}

} // namespace qm
