// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program keeps its files and the three settings needed before any window exists.
// Filled once at start-up, before the first window; afterwards only the options menu changes
// them (the logging switches).

#include <QString>
#include <functional>

namespace qm {

struct StartupValues {
    QString ExecutablePath;
    QString InstallFileName;
    QString AppDataPath;
    QString SettingsFileName;
    QString ExchangeLogFileName;
    QString EventLogFileName;
    int Language = 0;
    bool UseLogDevice = false;
    bool UseLogEvents = true;
    bool TelemetryJournal = true; // every telemetry line also goes to a file as it arrives
};

StartupValues& AppStartup();

// Whether the program may create files in a folder.
using FolderWritable = std::function<bool(const QString& folder)>;
bool CanWriteFolder(const QString& folder);

// Reads the install file beside the executable and the early settings of its settings file.
// Without an install value the data live beside the executable when that folder is writable,
// otherwise in the per-user data folder.
StartupValues ReadStartupValues(const QString& executablePath,
                                const FolderWritable& writable = CanWriteFolder);

// Puts the exchange log and the event log in `logFolder`: the data folder's Log, or a further
// window's own folder below it (LogFolderLock).
void PlaceLogs(StartupValues& values, const QString& logFolder);

// Creates the data folder with every missing level (the per-user folder does not exist before
// the first run). False when it cannot be made; the logs that then fail to open say so.
bool CreateDataFolder(const QString& appDataPath);

} // namespace qm
