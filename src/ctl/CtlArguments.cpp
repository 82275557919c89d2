// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlArguments.h"

#include "BridgeTopics.h"
#include "CtlText.h"
#include "NXLInterface.h"
#include "ProgramRules.h"

#include <QMap>

#include <cmath>
#include <optional>

namespace qm {
namespace {

struct OptionRule {
    const char* name;
    int values;
};
constexpr OptionRule kOptions[] = {
    {"port", 1},           {"simulate", 0}, {"timeout", 1},     {"json", 0},   {"help", 0},
    {"version", 0},        {"for", 1},      {"csv", 1},         {"period", 1}, {"limits", 2},
    {"broker", 1},         {"all", 0},      {"credentials", 1}, {"ca", 1},     {"prefix", 1},
    {"allow-commands", 0}, {"config", 1},
};
// The options that belong to serve alone.
constexpr const char* kServeOptions[] = {"broker",         "all",   "credentials", "ca", "prefix",
                                         "allow-commands", "config"};

const OptionRule* FindOption(const QString& name) {
    for (const OptionRule& rule : kOptions)
        if (name == QLatin1String(rule.name))
            return &rule;
    return nullptr;
}

// "-10" and "-.5" are numbers, "-x" and "--json" options.
bool IsNumberWord(const QString& word) {
    return word.size() > 1 && word[0] == u'-' && (word[1].isDigit() || word[1] == u'.');
}

std::optional<double> Number(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<int> Integer(const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok && low <= value && value <= high ? std::optional<int>(value) : std::nullopt;
}

// What the parser found, before the command's own words are read.
struct Words {
    QStringList positional;
    QMap<QString, QStringList> options; // the last one given wins
    QMap<QString, QStringList> every;   // every value of an option, in order
};

// The first mistake is kept; the words after an unknown option are still read, so a --help
// further on is found.
QString SplitWords(const QStringList& arguments, Words* words) {
    QString firstError;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        // "-" stands for standard input.
        if (optionsEnded || !word.startsWith(u'-') || word == QLatin1String("-") ||
            IsNumberWord(word)) {
            words->positional << word;
            continue;
        }
        if (word == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (word == QLatin1String("-h")) {
            words->options[QStringLiteral("help")] = {};
            continue;
        }
        const qsizetype equals = word.indexOf(u'=');
        const QString name = word.mid(2, equals < 0 ? -1 : equals - 2);
        const OptionRule* rule = word.startsWith(QLatin1String("--")) ? FindOption(name) : nullptr;
        if (!rule) {
            if (firstError.isEmpty())
                firstError = CtlText::tr("неизвестный параметр %1").arg(word);
            continue;
        }
        QStringList values;
        if (equals >= 0 && rule->values == 1) {
            values << word.mid(equals + 1);
        } else if (equals >= 0) {
            return CtlText::tr("параметр --%1 не принимает значение через \"=\"").arg(name);
        } else {
            if (i + rule->values >= arguments.size())
                return CtlText::tr("параметру --%1 не хватает значения").arg(name);
            for (int v = 0; v < rule->values; ++v)
                values << arguments[++i];
        }
        words->options[name] = values;
        words->every[name] += values;
    }
    return firstError;
}

class Reader {
public:
    Reader(Words words, bool configRead) : words_(std::move(words)), configRead_(configRead) {}

    CtlArguments Read() {
        CtlArguments result;
        CtlInvocation& v = result.invocation;
        v.help = words_.options.contains(QStringLiteral("help"));
        v.version = words_.options.contains(QStringLiteral("version"));
        if (v.help || v.version)
            return result;
        result.error = ReadDeviceOptions(v);
        if (result.error.isEmpty())
            result.error = ReadCommand(v);
        if (result.error.isEmpty())
            result.error = ReadCommandOptions(v);
        return result;
    }

private:
    bool Has(const char* option) const { return words_.options.contains(QLatin1String(option)); }
    QString Value(const char* option, int index = 0) const {
        return words_.options.value(QLatin1String(option)).value(index);
    }

    QString ReadDeviceOptions(CtlInvocation& v) {
        v.simulate = Has("simulate");
        v.port = Value("port");
        v.json = Has("json");
        if (v.simulate && Has("port"))
            return CtlText::tr("параметры --simulate и --port исключают друг друга");
        if (Has("port") && v.port.isEmpty())
            return CtlText::tr("параметру --port нужен путь к порту");
        if (Has("timeout")) {
            const std::optional<double> seconds = Number(Value("timeout"));
            if (!seconds || *seconds <= 0 || *seconds > 86400)
                return CtlText::tr("--timeout \"%1\": ожидается число секунд больше 0")
                    .arg(Value("timeout"));
            v.timeoutMs = static_cast<int>(std::ceil(*seconds * 1000));
        }
        return {};
    }

    // The command's words: the command itself and its arguments.
    QString ReadCommand(CtlInvocation& v) {
        QStringList w = words_.positional;
        if (w.isEmpty())
            return CtlText::tr("не указана команда");
        QString name = w.takeFirst();
        if (name == QLatin1String("program") || name == QLatin1String("telemetry")) {
            if (w.isEmpty())
                return CtlText::tr("команде %1 нужно действие").arg(name);
            name += u' ' + w.takeFirst();
        }
        command_ = name;
        args_ = w;
        struct Entry {
            const char* name;
            CtlCommand command;
            QString (Reader::*read)(CtlInvocation&);
        };
        static const Entry kCommands[] = {
            {"list", CtlCommand::List, &Reader::NoArguments},
            {"status", CtlCommand::Status, &Reader::NoArguments},
            {"start", CtlCommand::Start, &Reader::NoArguments},
            {"stop", CtlCommand::Stop, &Reader::NoArguments},
            {"setpoint", CtlCommand::SetPoint, &Reader::ReadSetPoint},
            {"limits", CtlCommand::Limits, &Reader::ReadLimits},
            {"telemetry on", CtlCommand::TelemetryOn, &Reader::ReadTelemetryOn},
            {"telemetry off", CtlCommand::TelemetryOff, &Reader::NoArguments},
            {"program use", CtlCommand::ProgramUse, &Reader::ReadProgramNumber},
            {"program get", CtlCommand::ProgramGet, &Reader::ReadProgramNumber},
            {"program put", CtlCommand::ProgramPut, &Reader::ReadProgramPut},
            {"program check", CtlCommand::ProgramCheck, &Reader::ReadProgramCheck},
            {"watch", CtlCommand::Watch, &Reader::NoArguments},
            {"send", CtlCommand::Send, &Reader::ReadSendText},
            {"serve", CtlCommand::Serve, &Reader::NoArguments},
        };
        for (const Entry& entry : kCommands) {
            if (name != QLatin1String(entry.name))
                continue;
            v.command = entry.command;
            return (this->*entry.read)(v);
        }
        return CtlText::tr("неизвестная команда \"%1\"").arg(name);
    }

    // The command takes exactly these arguments.
    QString Expect(const QStringList& names) const {
        if (args_.size() > names.size())
            return CtlText::tr("команда %1: лишний аргумент \"%2\"")
                .arg(command_, args_[names.size()]);
        if (args_.size() < names.size())
            return CtlText::tr("команда %1: не хватает аргумента %2")
                .arg(command_, names[args_.size()]);
        return {};
    }

    QString NoArguments(CtlInvocation&) { return Expect({}); }

    QString ReadSetPoint(CtlInvocation& v) {
        if (QString e = Expect({QStringLiteral("T")}); !e.isEmpty())
            return e;
        return ReadSetPointWord(args_[0], &v.setPoint);
    }

    QString ReadLimits(CtlInvocation& v) {
        if (QString e = Expect({QStringLiteral("LOW"), QStringLiteral("HIGH")}); !e.isEmpty())
            return e;
        return ReadLimitWords(args_[0], args_[1], &v.low, &v.high);
    }

    QString ReadTelemetryOn(CtlInvocation& v) {
        if (QString e = Expect({QStringLiteral("PERIOD")}); !e.isEmpty())
            return e;
        return ReadPeriodWord(args_[0], &v.periodTenths);
    }

    QString ReadProgramNumber(CtlInvocation& v) {
        if (QString e = Expect({QStringLiteral("N")}); !e.isEmpty())
            return e;
        return ReadProgramNumberWord(args_[0], &v.program);
    }

    QString ReadProgramPut(CtlInvocation& v) {
        if (QString e = Expect({QStringLiteral("N"), QStringLiteral("FILE")}); !e.isEmpty())
            return e;
        v.file = args_[1];
        return ReadProgramNumberWord(args_[0], &v.program);
    }

    QString ReadProgramCheck(CtlInvocation& v) {
        if (QString e = Expect({QStringLiteral("FILE")}); !e.isEmpty())
            return e;
        v.file = args_[0];
        return {};
    }

    // The text goes to the device as one command line: a line end inside it would send more.
    QString ReadSendText(CtlInvocation& v) {
        if (args_.isEmpty())
            return Expect({QStringLiteral("TEXT")});
        v.text = args_.join(u' ').trimmed();
        if (v.text.isEmpty())
            return CtlText::tr("текст команды пуст");
        for (const QChar c : v.text)
            if (c.category() == QChar::Other_Control)
                return CtlText::tr("текст команды содержит управляющий символ");
        if (static_cast<std::size_t>(v.text.toUtf8().size()) > NXLInterface::kMaxCommandLength)
            return CtlText::tr("текст команды длиннее %1 байт")
                .arg(NXLInterface::kMaxCommandLength);
        return {};
    }

    // Options that belong to one command only.
    QString ReadCommandOptions(CtlInvocation& v) {
        const bool watch = v.command == CtlCommand::Watch;
        const bool check = v.command == CtlCommand::ProgramCheck;
        const bool serve = v.command == CtlCommand::Serve;
        for (const char* option : {"for", "csv"})
            if (Has(option) && !watch)
                return CtlText::tr("параметр --%1 относится только к команде watch")
                    .arg(QLatin1String(option));
        if (Has("period") && !watch && !serve)
            return CtlText::tr("параметр --period относится только к командам watch и serve");
        for (const char* option : kServeOptions)
            if (Has(option) && !serve)
                return CtlText::tr("параметр --%1 относится только к команде serve")
                    .arg(QLatin1String(option));
        if (serve)
            return ReadServeOptions(v);
        if (Has("limits") && !check)
            return CtlText::tr("параметр --limits относится только к команде program check");
        if (check) {
            v.low = kDeviceLowestLimit;
            v.high = kDeviceHighestLimit;
            if (Has("limits"))
                return ReadLimitWords(Value("limits", 0), Value("limits", 1), &v.low, &v.high);
        }
        if (!watch)
            return {};
        v.csvFile = Value("csv");
        if (Has("csv") && v.csvFile.isEmpty())
            return CtlText::tr("параметру --csv нужен путь к файлу");
        if (Has("period"))
            if (QString e = ReadPeriodWord(Value("period"), &v.periodTenths); !e.isEmpty())
                return e;
        if (Has("for")) {
            v.forMs = ParseDuration(Value("for"));
            if (v.forMs < 0)
                return CtlText::tr("длительность \"%1\": ожидается число секунд, минут (m) или "
                                   "часов (h) больше 0")
                    .arg(Value("for"));
        }
        return {};
    }

    QString ReadServeOptions(CtlInvocation& v) {
        for (const char* option : {"json", "timeout"})
            if (Has(option))
                return CtlText::tr("параметр --%1 не относится к команде serve")
                    .arg(QLatin1String(option));
        ServeOptions& s = v.serve;
        s.config = Value("config");
        if (Has("config") && s.config.isEmpty())
            return CtlText::tr("параметру --config нужен путь к файлу");
        if (Has("config") && !configRead_)
            return {};
        if (Has("period"))
            if (QString e = ReadPeriodWord(Value("period"), &v.periodTenths); !e.isEmpty())
                return e;
        s.ports = words_.every.value(QStringLiteral("port"));
        s.all = Has("all");
        s.credentials = Value("credentials");
        s.ca = Value("ca");
        s.allowCommands = Has("allow-commands");
        if (Has("prefix"))
            s.prefix = Value("prefix");
        if (QString e = ReadServeSources(v); !e.isEmpty())
            return e;
        if (!Has("broker"))
            return CtlText::tr("команде serve нужен --broker mqtt://ХОСТ[:ПОРТ]");
        const BrokerAddressParse broker = ParseBrokerAddress(Value("broker"));
        if (!broker.error.isEmpty())
            return broker.error;
        s.broker = broker.address;
        for (const char* option : {"credentials", "ca"})
            if (Has(option) && Value(option).isEmpty())
                return CtlText::tr("параметру --%1 нужен путь к файлу").arg(QLatin1String(option));
        if (Has("ca") && !s.broker.tls)
            return CtlText::tr("--ca проверяет сертификат брокера и нужен только с mqtts://");
        return PrefixProblem(s.prefix);
    }

    // The thermostats: the given ports, every one found, or the virtual one.
    static QString ReadServeSources(const CtlInvocation& v) {
        const ServeOptions& s = v.serve;
        const int sources = (s.ports.isEmpty() ? 0 : 1) + (s.all ? 1 : 0) + (v.simulate ? 1 : 0);
        if (sources == 0)
            return CtlText::tr("команде serve нужен --port ПУТЬ, --all или --simulate");
        if (sources > 1)
            return CtlText::tr("параметры --port, --all и --simulate исключают друг друга");
        for (qsizetype i = 0; i < s.ports.size(); ++i) {
            if (s.ports[i].isEmpty())
                return CtlText::tr("параметру --port нужен путь к порту");
            if (s.ports.indexOf(s.ports[i]) != i)
                return CtlText::tr("порт %1 указан дважды").arg(s.ports[i]);
        }
        return {};
    }

    Words words_;
    bool configRead_ = false;
    QString command_;
    QStringList args_;
};

} // namespace

QString ReadSetPointWord(const QString& word, double* setPoint) {
    const std::optional<double> value = Number(word);
    if (!value)
        return CtlText::tr("уставка \"%1\" не является числом (десятичная точка: '.')").arg(word);
    if (*value < kDeviceLowestLimit || *value > kDeviceHighestLimit)
        return CtlText::tr("уставка %1 вне диапазона прибора от %2 до %3 °C")
            .arg(word)
            .arg(kDeviceLowestLimit)
            .arg(kDeviceHighestLimit);
    *setPoint = *value;
    return {};
}

QString ReadLimitWords(const QString& lowText, const QString& highText, int* low, int* high) {
    for (const QString& text : {lowText, highText})
        if (!Integer(text, kDeviceLowestLimit, kDeviceHighestLimit))
            return CtlText::tr("предел \"%1\": ожидается целое число градусов от %2 до %3")
                .arg(text)
                .arg(kDeviceLowestLimit)
                .arg(kDeviceHighestLimit);
    *low = *Integer(lowText, kDeviceLowestLimit, kDeviceHighestLimit);
    *high = *Integer(highText, kDeviceLowestLimit, kDeviceHighestLimit);
    if (*low > *high)
        return CtlText::tr("нижний предел %1 больше верхнего %2").arg(*low).arg(*high);
    return {};
}

QString ReadPeriodWord(const QString& text, int* tenths) {
    const std::optional<double> seconds = Number(text);
    const double scaled = seconds ? *seconds * 10.0 : 0.0;
    const long rounded = std::lround(scaled);
    if (!seconds || std::fabs(scaled - static_cast<double>(rounded)) > 1e-6 ||
        rounded < kShortestTelemetryTenths || rounded > kLongestTelemetryTenths)
        return CtlText::tr("период телеметрии \"%1\": ожидается число секунд от 1.0 до 25.5 "
                           "с шагом 0.1")
            .arg(text);
    *tenths = static_cast<int>(rounded);
    return {};
}

QString ReadProgramNumberWord(const QString& word, int* program) {
    const std::optional<int> number = Integer(word, 0, kPrgProgramCount - 1);
    if (!number)
        return CtlText::tr("номер программы \"%1\": ожидается целое число от 0 до %2")
            .arg(word)
            .arg(kPrgProgramCount - 1);
    *program = *number;
    return {};
}

CtlArguments ParseCtlArguments(const QStringList& arguments, const QStringList* configWords) {
    Words words;
    QString error;
    if (configWords) {
        error = SplitWords(*configWords, &words);
        if (!words.positional.isEmpty() && error.isEmpty())
            error = CtlText::tr("неизвестное значение \"%1\"").arg(words.positional.first());
        words.positional.clear();
    }
    if (const QString lineError = SplitWords(arguments, &words); error.isEmpty())
        error = lineError;
    // --help wins over every mistake on the line, so a lost user always gets it.
    if (!error.isEmpty() && !words.options.contains(QStringLiteral("help")))
        return {{}, error};
    return Reader(std::move(words), configWords != nullptr).Read();
}

qint64 ParseDuration(const QString& text) {
    QString number = text.trimmed();
    double unitMs = 1000.0;
    if (number.endsWith(u'h')) {
        unitMs = 3600000.0;
    } else if (number.endsWith(u'm')) {
        unitMs = 60000.0;
    } else if (!number.endsWith(u's')) {
        number += u's';
    }
    number.chop(1);
    const std::optional<double> value = Number(number);
    if (!value || *value <= 0 || *value * unitMs > 1e12)
        return -1;
    return static_cast<qint64>(std::ceil(*value * unitMs));
}

} // namespace qm
