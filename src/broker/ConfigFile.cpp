// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigFile.h"

#include "BrokerText.h"
#include "KeyValueLines.h"

#include <QFile>

namespace qm {
namespace {

// Translates a config file into the words a command line would hold, so the ordinary option parser
// can read both. ReadConfigFile loads the bytes within a size limit and hands them to
// ReadConfigWords, which checks each line against the caller's key table and appends words in file
// order. The first bad line ends the reading. Errors gain their line number in the inner function
// and the file's path in the outer one.
const ConfigKey* FindKey(const QString& name, std::span<const ConfigKey> keys) {
    for (const ConfigKey& key : keys)
        if (name == QLatin1String(key.name))
            return &key;
    return nullptr;
}

QString KeyList(std::span<const ConfigKey> keys) {
    QStringList names;
    for (const ConfigKey& key : keys)
        names << QLatin1String(key.name);
    return names.join(QStringLiteral(", "));
}

// yes/no and their usual spellings; -1 for anything else.
int SwitchValue(const QString& value) {
    // Lower case first, so "Yes" and "ON" are accepted too.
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

ConfigWords ReadConfigWords(const QByteArray& text, std::span<const ConfigKey> keys) {
    ConfigWords result;
    for (const KeyValueLine& line : ReadKeyValueLines(text)) {
        const QString& name = line.key;
        const QString& value = line.value;
        // Clears the words gathered so far: a file with an error yields no options at all, not the
        // ones above the bad line.
        const auto fail = [&](const QString& why) {
            result.words.clear();
            result.error = BrokerText::tr("строка %1: %2").arg(line.number).arg(why);
            return result;
        };
        // Comes before the key lookup, so these two get their own explanation even if a key table
        // listed them. The hint about a credentials file is given just where the table has that
        // key.
        if (name == QLatin1String("user") || name == QLatin1String("password"))
            return fail(FindKey(QStringLiteral("credentials"), keys)
                            ? BrokerText::tr("имя и пароль брокера хранятся только в файле "
                                             "учётных данных (credentials = ФАЙЛ)")
                            : BrokerText::tr("имя и пароль брокера не хранятся в файле настроек"));
        // A line without '=' is treated like an unknown key, and both are answered with the list
        // of allowed keys.
        const ConfigKey* key = line.hasEquals ? FindKey(name, keys) : nullptr;
        if (!key)
            return fail(
                BrokerText::tr("ожидается \"ключ = значение\" с ключом %1").arg(KeyList(keys)));
        if (value.isEmpty())
            return fail(BrokerText::tr("у ключа %1 нет значения").arg(name));
        if (!key->isSwitch) {
            // Name and value become two separate words: "prefix = lab" gives "--prefix" and "lab".
            // A value with spaces therefore stays one word and needs no quoting.
            result.words << QStringLiteral("--") + name << value;
            continue;
        }
        const int on = SwitchValue(value);
        if (on < 0)
            return fail(BrokerText::tr("%1: ожидается yes или no").arg(name));
        // "no" adds nothing, which equals leaving the line out; it does not cancel a "yes" from an
        // earlier line.
        if (on == 1)
            result.words << QStringLiteral("--") + name;
    }
    return result;
}

ConfigWords ReadConfigFile(const QString& path, std::span<const ConfigKey> keys) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {
            {},
            BrokerText::tr("файл настроек %1 не открывается: %2").arg(path, file.errorString())};
    // Asks for one byte more than allowed, so a file of exactly 65536 bytes passes and a longer
    // one is noticed without being loaded whole.
    const QByteArray text = file.read(kLargestConfigFile + 1);
    if (text.size() > kLargestConfigFile)
        return {{}, BrokerText::tr("файл настроек %1 слишком велик").arg(path)};
    ConfigWords config = ReadConfigWords(text, keys);
    if (!config.error.isEmpty())
        config.error = path + QStringLiteral(": ") + config.error;
    return config;
}

} // namespace qm
