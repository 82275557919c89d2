// SPDX-License-Identifier: GPL-3.0-or-later
#include "BridgeConfig.h"

#include "CtlText.h"
#include "KeyValueLines.h"

namespace qm {
namespace {

// Turns the text of a settings file into the words the command line would carry: a value key
// becomes "--key" and its value, a switch that is on becomes "--key" alone. ReadConfigWords goes
// through the lines in order, looks each key up in kKeys and stops at the first bad one. Values
// are checked here only for being present; what they mean is left to whoever reads the words.
enum class Kind { Value, Switch };

struct Key {
    const char* name;
    Kind kind;
};
constexpr Key kKeys[] = {
    {"broker", Kind::Value},          {"port", Kind::Value},   {"all", Kind::Switch},
    {"credentials", Kind::Value},     {"ca", Kind::Value},     {"prefix", Kind::Value},
    {"allow-commands", Kind::Switch}, {"period", Kind::Value}, {"keep-alive", Kind::Value},
};

const Key* FindKey(const QString& name) {
    for (const Key& key : kKeys)
        if (name == QLatin1String(key.name))
            return &key;
    return nullptr;
}

// yes/no and their usual spellings; nullopt-like -1 for anything else.
int SwitchValue(const QString& value) {
    // Case does not matter: "Yes" and "ON" both give 1.
    const QString v = value.toLower();
    for (const char* yes : {"yes", "true", "on", "1"})
        if (v == QLatin1String(yes))
            return 1;
    for (const char* no : {"no", "false", "off", "0"})
        if (v == QLatin1String(no))
            return 0;
    return -1;
}

} // namespace

ConfigWords ReadConfigWords(const QByteArray& text) {
    ConfigWords result;
    for (const KeyValueLine& line : ReadKeyValueLines(text)) {
        const int number = line.number;
        const QString& name = line.key;
        const QString& value = line.value;
        // Drops the words of the earlier lines too, so the caller gets either the whole
        // configuration or an error with its line number, not a half-read one.
        const auto fail = [&](const QString& why) {
            result.words.clear();
            result.error = CtlText::tr("строка %1: %2").arg(number).arg(why);
            return result;
        };
        // Tested before the key lookup, so these two names get their own reason and not the
        // general one about unknown keys.
        if (name == QLatin1String("user") || name == QLatin1String("password"))
            return fail(CtlText::tr("имя и пароль брокера хранятся только в файле учётных "
                                    "данных (credentials = ФАЙЛ)"));
        // A line without an equals sign takes the same path as an unknown key.
        const Key* key = line.hasEquals ? FindKey(name) : nullptr;
        if (!key)
            return fail(CtlText::tr("ожидается \"ключ = значение\" с ключом broker, port, all, "
                                    "credentials, ca, prefix, allow-commands, period или "
                                    "keep-alive"));
        if (value.isEmpty())
            return fail(CtlText::tr("у ключа %1 нет значения").arg(name));
        if (key->kind == Kind::Value) {
            result.words << QStringLiteral("--") + name << value;
            continue;
        }
        const int on = SwitchValue(value);
        if (on < 0)
            return fail(CtlText::tr("%1: ожидается yes или no").arg(name));
        // A switch that is off adds no word: "all = no" gives the same result as leaving the line
        // out.
        if (on == 1)
            result.words << QStringLiteral("--") + name;
    }
    return result;
}

} // namespace qm
