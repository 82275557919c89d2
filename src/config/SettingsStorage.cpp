// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <cstdio>
#include <utility>

namespace qm {
namespace {

// "Main\Left" is key "Left" of section "Main"; deeper paths keep their inner backslashes in
// the section name.
std::pair<QString, QString> SplitPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'\\');
    if (slash < 0)
        return {QString(), path};
    return {path.left(slash), path.mid(slash + 1)};
}

// rename(2) replaces a .bad left by an earlier run: that one was reported when it was made.
bool MoveAside(const QString& path) {
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(SettingsStorage::BadFileName(path));
    return std::rename(from.constData(), to.constData()) == 0 || !QFileInfo::exists(path);
}

} // namespace

void SettingsStorage::SetFileName(const QString& path) {
    fileName_ = path;
    const QFileInfo info(path);
    const bool failed = !ini_.Load(path) && info.exists();
    if (failed)
        qWarning().noquote() << QStringLiteral("settings file %1 cannot be read or is larger "
                                               "than 1 MiB; starting with the default settings")
                                    .arg(QDir::toNativeSeparators(path));
    // A folder in its place is not ours to move: the save at the end fails and leaves it.
    unreadable_ = failed && !info.isDir();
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

void SettingsStorage::TakeFromFile(const QString& path) {
    const auto [section, key] = SplitPath(path);
    if (const std::optional<QString> value = IniFile(fileName_).Value(section, key))
        ini_.WriteString(section, key, *value);
}

bool SettingsStorage::Flush() {
    if (fileName_.isEmpty())
        return false;
    if (unreadable_) {
        if (!MoveAside(fileName_))
            return false;
        unreadable_ = false;
    }
    return ini_.Save(fileName_);
}

} // namespace qm
