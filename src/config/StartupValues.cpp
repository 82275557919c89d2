// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartupValues.h"

#include "FormatSettings.h"
#include "IniFile.h"
#include "SettingsKeys.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace qm {
namespace {

constexpr int englishLanguageId = 1033;

// Without an install value: beside the executable if possible, so a portable copy keeps its
// files with it; an installed program in a system folder uses the per-user folder.
QString DefaultAppDataPath(const QString& executableFolder, const FolderWritable& writable) {
    if (writable(executableFolder))
        return executableFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void ReadEarlySettings(StartupValues& v) {
    const IniFile settings(v.SettingsFileName);
    v.Language = settings.ReadIntegerDef(settings::kParameters, settings::kLanguage, 0);
    v.UseLogDevice =
        settings.ReadIntegerDef(settings::kParameters, settings::kUseLogDevice, 0) != 0;
    v.UseLogEvents =
        settings.ReadIntegerDef(settings::kParameters, settings::kUseLogEvents, 1) != 0;
    v.TelemetryJournal =
        settings.ReadIntegerDef(settings::kParameters, settings::kTelemetryJournal, 1) != 0;
    if (v.Language == 0)
        v.Language = SystemDefaultLanguageId();
    if (v.Language == 0)
        v.Language = englishLanguageId;
}

} // namespace

StartupValues& AppStartup() {
    static StartupValues values;
    return values;
}

bool CanWriteFolder(const QString& folder) {
    QTemporaryFile probe(folder + "/.write-probe-XXXXXX");
    return probe.open();
}

StartupValues ReadStartupValues(const QString& executablePath, const FolderWritable& writable) {
    const qsizetype slash = executablePath.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : executablePath.left(slash);
    const QString name = executablePath.mid(slash + 1);

    StartupValues v;
    v.ExecutablePath = executablePath;
    v.InstallFileName = folder + "/Install " + name + ".log";
    // Joined as plain text: an empty value gives paths from the root, a trailing separator a
    // doubled one; both still open.
    const std::optional<QString> installed =
        IniFile(v.InstallFileName).Value("install", "AppDataPath");
    v.AppDataPath = installed ? *installed : DefaultAppDataPath(folder, writable);
    v.SettingsFileName = v.AppDataPath + "/" + name + ".cfg";
    PlaceLogs(v, v.AppDataPath + "/Log");
    ReadEarlySettings(v);
    return v;
}

void PlaceLogs(StartupValues& values, const QString& logFolder) {
    const QString program = values.ExecutablePath.mid(values.ExecutablePath.lastIndexOf(u'/') + 1);
    values.ExchangeLogFileName = logFolder + u'/' + program + ".log";
    values.EventLogFileName = logFolder + "/EventLog.log";
}

bool CreateDataFolder(const QString& appDataPath) {
    // An empty value means the root folder, which exists.
    return appDataPath.isEmpty() || QDir().mkpath(appDataPath);
}

} // namespace qm
