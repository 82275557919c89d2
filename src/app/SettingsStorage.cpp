/*
 * Keeps the settings in an in-memory ini file and maps each "Section\Key" path to a section and a
 * key. SetFileName loads the file and remembers its path, reads and writes then touch memory only,
 * and Flush saves to that same path.
 */
#include "SettingsStorage.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>
#include <utility>

namespace qm {
namespace {

// "Main\Left" is key "Left" of section "Main"; deeper paths keep their inner backslashes in
// the section name.
std::pair<QString, QString> SplitPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'\\');
    // A path without a backslash is a key in the section with the empty name.
    if (slash < 0)
        return {QString(), path};
    return {path.left(slash), path.mid(slash + 1)};
}

} // namespace

void SettingsStorage::SetFileName(const QString& path) {
    // Stored whether or not loading succeeds, so Flush has its target even when the file does not
    // exist yet.
    fileName_ = path;
    // A file that does not exist gives no warning: the defaults simply apply.
    if (!ini_.Load(path) && QFileInfo::exists(path))
        qWarning().noquote() << QStringLiteral("settings file %1 cannot be read or is larger "
                                               "than 1 MiB; starting with the default settings")
                                    .arg(QDir::toNativeSeparators(path));
}

int SettingsStorage::ReadInteger(const QString& path, int def) const {
    const auto [section, key] = SplitPath(path);
    return ini_.ReadInteger(section, key, def);
}

void SettingsStorage::WriteInteger(const QString& path, int value) {
    const auto [section, key] = SplitPath(path);
    ini_.WriteInteger(section, key, value);
}

QString SettingsStorage::ReadString(const QString& path, const QString& def) const {
    const auto [section, key] = SplitPath(path);
    return ini_.ReadString(section, key, def);
}

void SettingsStorage::WriteString(const QString& path, const QString& value) {
    const auto [section, key] = SplitPath(path);
    ini_.WriteString(section, key, value);
}

bool SettingsStorage::Flush() const {
    return !fileName_.isEmpty() && ini_.Save(fileName_);
}

} // namespace qm
