// SPDX-License-Identifier: GPL-3.0-or-later
#include "Log.h"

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

// Length of the valid UTF-8 sequence at text[i], 0 when the byte there starts none.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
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

std::string_view TrimBlanks(std::string_view text) {
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string ReplaceInvalidUtf8(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            result += '?';
            ++i;
        } else {
            result.append(text, i, length);
            i += length;
        }
    }
    return result;
}

} // namespace qm
