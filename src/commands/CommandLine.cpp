// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "CtlText.h"
#include "PrintableText.h"
#include "ValueWords.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qm {
namespace {

// Splits argument words into options and positional words by a single table of known options, then
// checks the result for a command. SplitCommandLine sends the config words and then the command
// line's words through SplitWords into the same CommandLineWords, so the later source replaces the
// earlier one's values. The remaining functions read those words and return a problem text, which
// is empty when nothing is wrong. They keep no state between calls, so the caller decides which
// checks run and in what order.
constexpr int kLongestTimeoutS = 86400; // a day

// `values` is how many words the option takes after its name; 0 makes it a flag. The
// "--name=value" form is accepted just for options with exactly one value.
struct OptionRule {
    const char* name;
    int values;
};
// SplitWords accepts no other names. A new option that belongs to certain commands also needs a
// place in ForeignOptionProblem, or every command but dashboard lets it pass.
constexpr OptionRule kOptions[] = {
    {"port", 1},           {"simulate", 0}, {"timeout", 1},     {"json", 0},       {"help", 0},
    {"version", 0},        {"for", 1},      {"csv", 1},         {"period", 1},     {"limits", 2},
    {"broker", 1},         {"all", 0},      {"credentials", 1}, {"ca", 1},         {"prefix", 1},
    {"allow-commands", 0}, {"config", 1},   {"force", 0},       {"keep-alive", 1}, {"http", 1},
    {"tls-cert", 1},       {"tls-key", 1},  {"setpoint", 1},    {"band", 1},       {"pdf", 1},
};
// The options that belong to serve alone, to the dashboard alone, and to both.
constexpr const char* kServeOptions[] = {"all", "allow-commands", "keep-alive"};
constexpr const char* kDashboardOptions[] = {"http", "tls-cert", "tls-key"};
constexpr const char* kBrokerOptions[] = {"broker", "credentials", "ca", "prefix", "config"};

// The match is exact and case-sensitive. The pointer leads into the static table, so it stays
// valid; null means the name is unknown.
const OptionRule* FindOption(const QString& name) {
    for (const OptionRule& rule : kOptions)
        if (name == QLatin1String(rule.name))
            return &rule;
    return nullptr;
}

// "-10" and "-.5" are numbers, "-x" and "--json" options.
bool IsNumberWord(const QString& word) {
    // The size test keeps a lone "-" from being read past its end. Just the second character
    // decides, so "-5abc" is a number word here and is left for the command to judge.
    return word.size() > 1 && word[0] == u'-' && (word[1].isDigit() || word[1] == u'.');
}

// The first mistake is kept; the words after an unknown option are still read, so a --help
// further on is found.
QString SplitWords(const QStringList& arguments, CommandLineWords* words) {
    QString firstError;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        // "-" stands for standard input.
        if (optionsEnded || !word.startsWith(u'-') || word == QLatin1String("-") ||
            IsNumberWord(word)) {
            // Number words land here before the option tests, so in "limits -10 80" both numbers
            // stay positional. An empty argument is positional too.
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
        // For "--port=x" the '=' is at 6, so mid(2, 4) gives "port"; without '=' the length -1
        // takes the rest of the word.
        const QString name = word.mid(2, equals < 0 ? -1 : equals - 2);
        // A word with a single dash gets no rule, so "-port" is reported as unknown instead of
        // being looked up without its first letter.
        const OptionRule* rule = word.startsWith(QLatin1String("--")) ? FindOption(name) : nullptr;
        if (!rule) {
            if (firstError.isEmpty())
                firstError = CtlText::tr("неизвестный параметр %1").arg(Printable(word));
            continue;
        }
        QStringList values;
        if (equals >= 0 && rule->values == 1) {
            // The split is at the first '=', so the value may hold more of them. "--port=" gives
            // one empty value, which ReadDeviceOptions refuses.
            values << word.mid(equals + 1);
        } else if (equals >= 0) {
            return CtlText::tr("параметр --%1 не принимает значение через \"=\"")
                .arg(Printable(name));
        } else {
            // With three words and --limits at index 1, 1 + 2 >= 3 means a value is missing.
            // Values are taken whatever they look like, so "--limits -10 80" works.
            if (i + rule->values >= arguments.size())
                return CtlText::tr("параметру --%1 не хватает значения").arg(name);
            for (int v = 0; v < rule->values; ++v)
                values << arguments[++i];
        }
        // "--broker a --broker b" leaves [b] in `options` and [a, b] in `every`. A flag stores an
        // empty list, so its key alone shows that it was given.
        words->options[name] = values;
        words->every[name] += values;
    }
    return firstError;
}

} // namespace

bool CommandLineWords::Has(const char* option) const {
    return options.contains(QLatin1String(option));
}

// An absent option and an index past the end both give an empty string; callers that must tell
// absent from empty ask Has first.
QString CommandLineWords::Value(const char* option, int index) const {
    return options.value(QLatin1String(option)).value(index);
}

CommandLine SplitCommandLine(const QStringList& arguments, const QStringList* configWords) {
    CommandLine line;
    if (configWords) {
        line.error = SplitWords(*configWords, &line.words);
        // A stray word in the config is an error, but an earlier config mistake keeps its place.
        // The words are then cleared, or the first of them would be taken for the command.
        if (!line.words.positional.isEmpty() && line.error.isEmpty())
            line.error = CtlText::tr("неизвестное значение \"%1\"")
                             .arg(Printable(line.words.positional.first()));
        line.words.positional.clear();
    }
    // The command line is split even after a config error, so its command and --help are still
    // found; the config's error is the one reported.
    if (const QString lineError = SplitWords(arguments, &line.words); line.error.isEmpty())
        line.error = lineError;
    return line;
}

// The whole line is split because options may come first: "--port x status" must give "status",
// not "x". Mistakes are ignored here.
QString CommandName(const QStringList& arguments) {
    return SplitCommandLine(arguments).words.positional.value(0);
}

// The fields are filled before the checks, so after an error `options` may be partly set. Without
// --timeout, timeoutMs keeps what the caller put there.
QString ReadDeviceOptions(const CommandLineWords& words, DeviceOptions* options) {
    options->simulate = words.Has("simulate");
    options->port = words.Value("port");
    options->json = words.Has("json");
    if (options->simulate && words.Has("port"))
        return CtlText::tr("параметры --simulate и --port исключают друг друга");
    if (words.Has("port") && options->port.isEmpty())
        return CtlText::tr("параметру --port нужен путь к порту");
    if (words.Has("timeout")) {
        const std::optional<double> seconds = NumberWord(words.Value("timeout"));
        if (!seconds || *seconds <= 0 || *seconds > kLongestTimeoutS)
            return CtlText::tr("--timeout \"%1\": ожидается число секунд больше 0 и не больше %2")
                .arg(Printable(words.Value("timeout")))
                .arg(kLongestTimeoutS);
        // Rounding up turns 0.0004 s into 1 ms instead of 0. The bound checked above keeps the
        // product at 86400000 or less, which fits an int.
        options->timeoutMs = static_cast<int>(std::ceil(*seconds * 1000));
    }
    return {};
}

// The dashboard takes its own options, those of a face on the broker, and --help and --version.
QString DashboardOptionProblem(const CommandLineWords& words) {
    // The map is sorted by name, so with several foreign options the alphabetically first is
    // reported, not the first typed.
    for (auto it = words.options.begin(); it != words.options.end(); ++it) {
        const auto named = [&](const char* option) { return it.key() == QLatin1String(option); };
        if (std::none_of(std::begin(kDashboardOptions), std::end(kDashboardOptions), named) &&
            std::none_of(std::begin(kBrokerOptions), std::end(kBrokerOptions), named) &&
            !named("help") && !named("version"))
            return CtlText::tr("параметр --%1 не относится к команде dashboard").arg(it.key());
    }
    return {};
}

QString ForeignOptionProblem(const CommandLineWords& words, const QString& command) {
    const bool watch = command == QLatin1String("watch");
    const bool serve = command == QLatin1String("serve");
    // This must come before the checks below, which refuse the dashboard's own options for
    // whatever command reaches them.
    if (command == QLatin1String("dashboard"))
        return DashboardOptionProblem(words);
    for (const char* option : {"for", "csv", "force"})
        if (words.Has(option) && !watch)
            return CtlText::tr("параметр --%1 относится только к команде watch")
                .arg(QLatin1String(option));
    if (words.Has("period") && !watch && !serve)
        return CtlText::tr("параметр --period относится только к командам watch и serve");
    for (const char* option : kServeOptions)
        if (words.Has(option) && !serve)
            return CtlText::tr("параметр --%1 относится только к команде serve")
                .arg(QLatin1String(option));
    for (const char* option : kDashboardOptions)
        if (words.Has(option))
            return CtlText::tr("параметр --%1 относится только к команде dashboard")
                .arg(QLatin1String(option));
    for (const char* option : kBrokerOptions)
        if (words.Has(option) && !serve)
            return CtlText::tr("параметр --%1 относится только к командам serve и dashboard")
                .arg(QLatin1String(option));
    if (serve) {
        for (const char* option : {"json", "timeout"})
            if (words.Has(option))
                return CtlText::tr("параметр --%1 не относится к команде serve")
                    .arg(QLatin1String(option));
        return {};
    }
    // The command is compared as two words joined by a space, so the caller must pass "program
    // check", not just "program".
    if (words.Has("limits") && command != QLatin1String("program check"))
        return CtlText::tr("параметр --limits относится только к команде program check");
    for (const char* option : {"setpoint", "band", "pdf"})
        if (words.Has(option) && command != QLatin1String("report"))
            return CtlText::tr("параметр --%1 относится только к команде report")
                .arg(QLatin1String(option));
    return {};
}

// `arguments` excludes the command itself. With two names and one argument, names[1] is told as
// missing; with three arguments, arguments[2] is told as extra. Both texts go into one arg call,
// so a "%1" typed by the user is not replaced in turn.
QString ArgumentCountProblem(const QString& command, const QStringList& arguments,
                             const QStringList& names) {
    if (arguments.size() > names.size())
        return CtlText::tr("команда %1: лишний аргумент \"%2\"")
            .arg(command, Printable(arguments[names.size()]));
    if (arguments.size() < names.size())
        return CtlText::tr("команда %1: не хватает аргумента %2")
            .arg(command, names[arguments.size()]);
    return {};
}

} // namespace qm
