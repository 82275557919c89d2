// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandWords.h"

#include <QStringList>

namespace qm {
namespace {

// The arguments of a command of `code` with `count` arguments, or an empty list.
QStringList Arguments(const QStringList& parts, const char* code, qsizetype count) {
    // The count must match exactly, which tells apart commands that share a code, such as 05 with
    // two arguments and with six. The callers ask for at least one argument, so an empty result
    // can only mean no match.
    if (parts.size() != count + 1 || parts.first() != QLatin1String(code))
        return {};
    return parts.mid(1);
}

// Knows only codes sent without arguments; an empty result tells Of to try the other forms.
QString Queries(const QString& code) {
    if (code == QLatin1String("06"))
        return CommandWords::tr("запрос состояния");
    if (code == QLatin1String("07"))
        return CommandWords::tr("запрос состояния программы");
    if (code == QLatin1String("02"))
        return CommandWords::tr("запрос телеметрии");
    if (code == QLatin1String("14"))
        return CommandWords::tr("запрос пределов температуры");
    return {};
}

} // namespace

// Splits the text into words, so extra spaces do not matter, and returns the words for the first
// form that fits.
QString CommandWords::Of(const QString& command) {
    const QStringList parts = command.simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() == 1 && !Queries(parts.first()).isEmpty())
        return Queries(parts.first());
    // An argument other than 1 or 0 fits neither form of 06, so "06 2" falls through to the end
    // and is returned as typed.
    if (const QStringList a = Arguments(parts, "06", 1); a == QStringList{"1"})
        return tr("пуск регулирования");
    if (const QStringList a = Arguments(parts, "06", 1); a == QStringList{"0"})
        return tr("остановка регулирования");
    if (const QStringList a = Arguments(parts, "08", 1); !a.isEmpty())
        return tr("уставка %1").arg(a[0]);
    if (const QStringList a = Arguments(parts, "07", 1); !a.isEmpty())
        return tr("выбор программы %1").arg(a[0]);
    if (const QStringList a = Arguments(parts, "14", 2); !a.isEmpty())
        return tr("пределы температуры %1…%2").arg(a[0], a[1]);
    // The first argument alone decides between off and on; the second is only required to be
    // there.
    if (const QStringList a = Arguments(parts, "02", 2); !a.isEmpty())
        return a[0] == QLatin1String("0") ? tr("выключение телеметрии")
                                          : tr("включение телеметрии");
    if (const QStringList a = Arguments(parts, "05", 2); !a.isEmpty())
        return tr("чтение строки %2 программы %1").arg(a[0], a[1]);
    if (const QStringList a = Arguments(parts, "05", 6); !a.isEmpty())
        return tr("запись строки %2 программы %1").arg(a[0], a[1]);
    // Returns the original text, not the simplified one, so unknown input keeps its spacing.
    return command;
}

QString CommandWords::Outcome(const QString& command, const CommandOutcome& outcome) {
    return OutcomeTexts::Of(Of(command), outcome);
}

} // namespace qm
