// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A log file that keeps one previous generation as "<name>.bak" and appends whole, flushed
// lines ending in CR LF. Used for the event log and the device exchange log.
//
// Threads: WriteLine and WriteEntry may be called from any thread; one mutex per object keeps
// every line whole. Construction and destruction belong to the owner's thread.

#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

namespace qm {

class Log {
public:
    // Moves an existing file to its ".bak" name, creates every missing folder level and opens a
    // fresh file. A file that could not be moved away is appended to, never truncated. When the
    // file cannot be opened every write is discarded: the owner checks IsOpen and tells the user.
    explicit Log(const std::string& fileName);
    virtual ~Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    const std::string& FileName() const { return fileName_; }
    bool IsOpen() const { return stream_.is_open(); }

    // Appends text and CR LF and flushes; bytes that are not valid UTF-8 become '?'.
    void WriteLine(std::string_view text);
    // Writes first + TAB + second without its leading and trailing blanks and control chars.
    void WriteEntry(std::string_view first, std::string_view second);

private:
    std::string fileName_;
    std::mutex mutex_;
    std::ofstream stream_; // mutex_
};

// "hh<sep>mm<sep>ss.zzz", two digits each and three-digit milliseconds.
std::string FormatTimeStamp(int hours, int minutes, int seconds, int milliseconds, char separator);
// The local time of day as FormatTimeStamp.
std::string TimeStampNow(char separator);

} // namespace qm
