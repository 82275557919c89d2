// SPDX-License-Identifier: GPL-3.0-or-later
#include "Log.h"

#include "TextBytes.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace qm {

namespace fs = std::filesystem;

namespace {

// Moves an existing log to its backup name; false when a file stays in the way.
bool RotateToBackup(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        return true;
    }
    fs::path backup = file;
    backup.replace_extension(".bak");
    fs::rename(file, backup, ec);
    return !ec;
}

// A folder that cannot be made (e.g. a file stands in its path) shows as a log that is not open.
void CreateFolders(const fs::path& file) {
    const fs::path folder = file.parent_path();
    std::error_code ec;
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
    }
}

} // namespace

Log::Log(const std::string& fileName) : fileName_(fileName) {
    const fs::path file(fileName);
    const bool rotated = RotateToBackup(file);
    CreateFolders(file);
    // A file that could not be moved away is kept and continued, never emptied.
    stream_.open(file, std::ios::binary | (rotated ? std::ios::trunc : std::ios::app));
}

void Log::WriteLine(std::string_view text) {
    const std::string line = ReplaceInvalidUtf8(text) + "\r\n";
    std::lock_guard lock(mutex_);
    if (!stream_.is_open()) {
        return;
    }
    stream_.write(line.data(), static_cast<std::streamsize>(line.size()));
    stream_.flush();
}

void Log::WriteEntry(std::string_view first, std::string_view second) {
    std::string line(first);
    line += '\t';
    line += TrimBlanks(second);
    WriteLine(line);
}

std::string FormatTimeStamp(int hours, int minutes, int seconds, int milliseconds, char separator) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d%c%02d%c%02d.%03d", hours, separator, minutes, separator,
                  seconds, milliseconds);
    return text;
}

std::string TimeStampNow(char separator) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    return FormatTimeStamp(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis),
                           separator);
}

} // namespace qm
