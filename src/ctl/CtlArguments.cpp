// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlArguments.h"

#include "CtlText.h"
#include "NXLInterface.h"
#include "PrintableText.h"
#include "ValueWords.h"

#include <cmath>
#include <optional>

namespace qm {
namespace {

// Turns the words after the program's name into a CtlInvocation, or into an error text for the
// user. SplitCommandLine separates options from positional words, and a Reader then takes the
// device options, the command with its arguments, and the options of that command, in this order.
// The first step that returns a non-empty text ends the reading. ReadCommand must run before
// ReadCommandOptions, which relies on the command it stored. The value checks are shared helpers
// that return an empty text on success and write the parsed value through a pointer.
constexpr double kMaxReportBand = 10.0; // K: wider is no band a thermostat is held to

// Serves one command line: ReadCommand fills command_ and args_, and the readers after it take
// their input from there. Each Read... method returns an empty string on success and otherwise the
// text for the user.
class Reader {
public:
    explicit Reader(CommandLineWords words) : words_(std::move(words)) {}

    CtlArguments Read() {
        CtlArguments result;
        CtlInvocation& v = result.invocation;
        v.help = Has("help");
        v.version = Has("version");
        // Leaves before anything else is checked, so a missing command or a bad option beside
        // --help gives no error.
        if (v.help || v.version)
            return result;
        result.error = ReadDevice(v);
        if (result.error.isEmpty())
            result.error = ReadCommand(v);
        if (result.error.isEmpty())
            result.error = ReadCommandOptions(v);
        return result;
    }

private:
    bool Has(const char* option) const { return words_.Has(option); }
    QString Value(const char* option, int index = 0) const { return words_.Value(option, index); }

    QString ReadDevice(CtlInvocation& v) const {
        DeviceOptions device;
        const QString error = ReadDeviceOptions(words_, &device);
        // The fields are copied whether or not there was an error; Read stops on the error before
        // it looks at the command.
        v.port = device.port;
        v.simulate = device.simulate;
        v.timeoutMs = device.timeoutMs;
        v.json = device.json;
        return error;
    }

    // The command's words: the command itself and its arguments.
    QString ReadCommand(CtlInvocation& v) {
        QStringList w = words_.positional;
        if (w.isEmpty())
            return CtlText::tr("не указана команда");
        QString name = w.takeFirst();
        // These two take their action from the next word: "program get 3" becomes the name
        // "program get" with the single argument "3". The joined name has one space, as in the
        // table below.
        if (name == QLatin1String("program") || name == QLatin1String("telemetry")) {
            if (w.isEmpty())
                return CtlText::tr("команде %1 нужно действие").arg(name);
            name += u' ' + w.takeFirst();
        }
        // Kept for the argument count messages and for the later check of options against the
        // command.
        command_ = name;
        args_ = w;
        struct Entry {
            const char* name;
            CtlCommand command;
            QString (Reader::*read)(CtlInvocation&);
        };
        // Ties each name to its command and to the method that reads its arguments. A two-word
        // command needs its first word in the test above as well, or its name is never joined and
        // never matches here.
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
            {"report", CtlCommand::Report, &Reader::ReadReportFiles},
        };
        for (const Entry& entry : kCommands) {
            if (name != QLatin1String(entry.name))
                continue;
            // Set before the arguments are read; ReadCommandOptions later branches on it.
            v.command = entry.command;
            return (this->*entry.read)(v);
        }
        // The name is what the user typed, so it goes through Printable before it is quoted back.
        return CtlText::tr("неизвестная команда \"%1\"").arg(Printable(name));
    }

    // The command takes exactly these arguments.
    QString Expect(const QStringList& names) const {
        // The readers index args_ only after this has returned an empty text, since that is what
        // tells them the words are there.
        return ArgumentCountProblem(command_, args_, names);
    }

    QString NoArguments(CtlInvocation&) { return Expect({}); }

    QString ReadSetPoint(CtlInvocation& v) {
        if (QString e = Expect({QStringLiteral("T")}); !e.isEmpty())
            return e;
        v.setPointText = args_[0];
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
        // Only the path is stored here; the file is not opened while the line is being read.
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
        // Any number of words will do, so Expect is called just to word the complaint about a
        // missing one.
        if (args_.isEmpty())
            return Expect({QStringLiteral("TEXT")});
        // Words are joined with single spaces, so "send A B" needs no quotes and gives "A B".
        // Spaces and line ends around the text are trimmed here and so do not reach the control
        // character check.
        v.text = args_.join(u' ').trimmed();
        if (v.text.isEmpty())
            return CtlText::tr("текст команды пуст");
        for (const QChar c : v.text)
            if (c.category() == QChar::Other_Control)
                return CtlText::tr("текст команды содержит управляющий символ");
        // The limit counts UTF-8 bytes, not characters: a Cyrillic letter takes two.
        if (static_cast<std::size_t>(v.text.toUtf8().size()) > NXLInterface::kMaxCommandLength)
            return CtlText::tr("текст команды длиннее %1 байт")
                .arg(NXLInterface::kMaxCommandLength);
        return {};
    }

    QString ReadReportFiles(CtlInvocation& v) {
        if (args_.isEmpty())
            return Expect({QStringLiteral("FILE")});
        // One file or more, kept in the order typed.
        v.files = args_;
        return {};
    }

    QString ReadReportOptions(CtlInvocation& v) const {
        if (Has("setpoint")) {
            // Read into a local first, so reportSetPoint stays empty unless --setpoint was given
            // with a good value.
            double setPoint = 0.0;
            if (QString e = ReadSetPointWord(Value("setpoint"), &setPoint); !e.isEmpty())
                return e;
            v.reportSetPoint = setPoint;
        }
        if (Has("band")) {
            const std::optional<double> band = NumberWord(Value("band"));
            // The upper bound is inclusive: 10 is accepted, 0 and 10.1 are refused.
            if (!band || *band <= 0 || *band > kMaxReportBand)
                return CtlText::tr(
                           "полоса \"%1\": ожидается число кельвинов больше 0 и не больше %2")
                    .arg(Value("band"))
                    .arg(kMaxReportBand);
            v.band = *band;
        }
        v.pdfFile = Value("pdf");
        // Tells an option given with an empty path from one not given at all; the second is fine
        // and leaves pdfFile empty.
        if (Has("pdf") && v.pdfFile.isEmpty())
            return CtlText::tr("параметру --pdf нужен путь к файлу");
        return {};
    }

    // Options that belong to one command only.
    QString ReadCommandOptions(CtlInvocation& v) {
        // Runs for every command, before the branches below, which read only the options of their
        // own command.
        if (QString e = ForeignOptionProblem(words_, command_); !e.isEmpty())
            return e;
        if (v.command == CtlCommand::Report)
            return ReadReportOptions(v);
        if (v.command == CtlCommand::ProgramCheck) {
            // The device's full range holds unless --limits, which carries two values, replaces
            // both ends.
            v.low = kDeviceLowestLimit;
            v.high = kDeviceHighestLimit;
            if (Has("limits"))
                return ReadLimitWords(Value("limits", 0), Value("limits", 1), &v.low, &v.high);
        }
        // The options below belong to watch, so the other commands are finished here.
        if (v.command != CtlCommand::Watch)
            return {};
        v.csvFile = Value("csv");
        v.force = Has("force");
        if (v.force && !Has("csv"))
            return CtlText::tr("параметр --force относится только к --csv");
        if (Has("csv") && v.csvFile.isEmpty())
            return CtlText::tr("параметру --csv нужен путь к файлу");
        // Without --period, periodTenths keeps its 0, which stands for the device's own period.
        if (Has("period"))
            if (QString e = ReadPeriodWord(Value("period"), &v.periodTenths); !e.isEmpty())
                return e;
        if (Has("for")) {
            v.forMs = ParseDuration(Value("for"));
            // Only a negative result means a bad duration. ParseDuration does not return 0, so a
            // given --for cannot be mistaken for the 0 that means "until interrupted".
            if (v.forMs < 0)
                return CtlText::tr("длительность \"%1\": ожидается число секунд, минут (m) или "
                                   "часов (h) больше 0")
                    .arg(Printable(Value("for")));
        }
        return {};
    }

    const CommandLineWords words_;
    QString command_;
    QStringList args_;
};

} // namespace

CtlArguments ParseCtlArguments(const QStringList& arguments) {
    CommandLine line = SplitCommandLine(arguments);
    // --help wins over every mistake on the line, so a lost user always gets it.
    if (!line.error.isEmpty() && !line.words.Has("help"))
        return {{}, line.error};
    // With --help present a split error is dropped, because Read returns at the help flag without
    // using the other words.
    return Reader(std::move(line.words)).Read();
}

qint64 ParseDuration(const QString& text) {
    QString number = text.trimmed();
    double unitMs = 1000.0;
    if (number.endsWith(u'h')) {
        unitMs = 3600000.0;
    } else if (number.endsWith(u'm')) {
        unitMs = 60000.0;
    } else if (!number.endsWith(u's')) {
        // A bare number means seconds. Adding the letter gives every form exactly one unit
        // character for the chop below: "90" becomes "90s" and then "90" again, while "1.5h"
        // becomes "1.5" with 3600000 ms per unit, 5400000 in all.
        number += u's';
    }
    number.chop(1);
    const std::optional<double> value = NumberWord(number);
    // The cap of 1e12 ms, about 277 thousand hours, keeps the conversion to qint64 well within
    // range.
    if (!value || *value <= 0 || *value * unitMs > 1e12)
        return -1;
    // Rounded up so that a tiny positive duration does not become 0: "0.0001" is 0.1 ms and gives
    // 1.
    return static_cast<qint64>(std::ceil(*value * unitMs));
}

} // namespace qm
