// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServeArguments.h"

#include "BridgeTopics.h"
#include "CtlText.h"
#include "ValueWords.h"

namespace qm {
namespace {

constexpr int kShortestKeepAlive = 5; // libmosquitto's shortest
constexpr int kLongestKeepAlive = 3600;

// Turns the split words into a ServeArguments. Checks run in a fixed order and the first problem
// found ends the reading, so the user is told one mistake at a time.
class Reader {
public:
    Reader(CommandLineWords words, bool configRead)
        : words_(std::move(words)), configRead_(configRead) {}

    ServeArguments Read() {
        ServeArguments result;
        // A reference into the result: what was read before a mistake stays in the returned
        // invocation, so the caller must look at `error` first.
        ServeInvocation& v = result.invocation;
        v.help = Has("help");
        v.version = Has("version");
        // Help and version end here with an empty error, whatever else the line holds.
        if (v.help || v.version)
            return result;
        DeviceOptions device;
        result.error = ReadDeviceOptions(words_, &device);
        // Has to be set before ReadOptions, because ReadSources counts it as one of the sources.
        v.simulate = device.simulate;
        // The first positional word is left out of the count, and no others are named as expected.
        if (result.error.isEmpty())
            result.error =
                ArgumentCountProblem(QStringLiteral("serve"), words_.positional.mid(1), {});
        if (result.error.isEmpty())
            result.error = ForeignOptionProblem(words_, QStringLiteral("serve"));
        if (result.error.isEmpty())
            result.error = ReadOptions(v);
        return result;
    }

private:
    bool Has(const char* option) const { return words_.Has(option); }
    QString Value(const char* option) const { return words_.Value(option); }

    QString ReadOptions(ServeInvocation& v) const {
        v.config = Value("config");
        if (Has("config") && v.config.isEmpty())
            return CtlText::tr("параметру --config нужен путь к файлу");
        // Without the file's words, a missing --broker or source is no mistake yet, since the file
        // may give it. `serve --config FILE` passes here, and the full check comes with the second
        // parse.
        if (Has("config") && !configRead_)
            return {};
        if (Has("period"))
            if (QString e = ReadPeriodWord(Value("period"), &v.periodTenths); !e.isEmpty())
                return e;
        // Takes every --port on the line, where Value() gives a single text.
        v.ports = words_.every.value(QStringLiteral("port"));
        v.all = Has("all");
        v.credentials = Value("credentials");
        v.ca = Value("ca");
        v.allowCommands = Has("allow-commands");
        // Only a given --prefix replaces the default; an empty one replaces it too and is left to
        // PrefixProblem.
        if (Has("prefix"))
            v.prefix = Value("prefix");
        if (Has("keep-alive"))
            if (QString e = ReadKeepAlive(Value("keep-alive"), &v.keepAliveSeconds); !e.isEmpty())
                return e;
        if (QString e = ReadSources(v); !e.isEmpty())
            return e;
        if (!Has("broker"))
            return CtlText::tr("команде serve нужен --broker mqtt://ХОСТ[:ПОРТ]");
        const BrokerAddressParse broker = ParseBrokerAddress(Value("broker"));
        if (!broker.error.isEmpty())
            return broker.error;
        v.broker = broker.address;
        // An empty path would later look like an option that was not given, and RunServe would
        // skip the file without a word.
        for (const char* option : {"credentials", "ca"})
            if (Has(option) && Value(option).isEmpty())
                return CtlText::tr("параметру --%1 нужен путь к файлу").arg(QLatin1String(option));
        if (Has("ca") && !v.broker.tls)
            return CtlText::tr("--ca проверяет сертификат брокера и нужен только с mqtts://");
        return PrefixProblem(v.prefix);
    }

    // The range includes both ends: "5" and "3600" pass, "4", "3601", "10s" and an empty text do
    // not. `seconds` is written only on success, so a mistake leaves the default.
    static QString ReadKeepAlive(const QString& text, int* seconds) {
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        if (!ok || value < kShortestKeepAlive || value > kLongestKeepAlive)
            return CtlText::tr("--keep-alive \"%1\": ожидается целое число секунд от %2 до %3")
                .arg(text)
                .arg(kShortestKeepAlive)
                .arg(kLongestKeepAlive);
        *seconds = value;
        return {};
    }

    // The thermostats: the given ports, every one found, or the virtual one.
    static QString ReadSources(const ServeInvocation& v) {
        // Counts kinds of source, not devices: two --port options make 1 and pass, --port with
        // --all makes 2 and is refused.
        const int sources = (v.ports.isEmpty() ? 0 : 1) + (v.all ? 1 : 0) + (v.simulate ? 1 : 0);
        if (sources == 0)
            return CtlText::tr("команде serve нужен --port ПУТЬ, --all или --simulate");
        if (sources > 1)
            return CtlText::tr("параметры --port, --all и --simulate исключают друг друга");
        for (qsizetype i = 0; i < v.ports.size(); ++i) {
            if (v.ports[i].isEmpty())
                return CtlText::tr("параметру --port нужен путь к порту");
            // indexOf finds the first equal text, so a later copy sees an index other than its
            // own: in A, B, A the last has i = 2 but finds 0.
            if (v.ports.indexOf(v.ports[i]) != i)
                return CtlText::tr("порт %1 указан дважды").arg(v.ports[i]);
        }
        return {};
    }

    const CommandLineWords words_;
    const bool configRead_;
};

} // namespace

ServeArguments ParseServeArguments(const QStringList& arguments, const QStringList* configWords) {
    CommandLine line = SplitCommandLine(arguments, configWords);
    // --help wins over every mistake on the line, so a lost user always gets it.
    if (!line.error.isEmpty() && !line.words.Has("help"))
        return {{}, line.error};
    // The pointer alone tells whether the config file was read: an empty list of words still gets
    // the full check.
    return Reader(std::move(line.words), configWords != nullptr).Read();
}

} // namespace qm
