// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExchangeLog.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qm::sim {

namespace {

constexpr std::string_view kWritePrefix = "[INTERFACE\\NXLWrite line 34]  (";
constexpr std::string_view kReadPrefix = "[INTERFACE\\NXLRead line 180]  (";
constexpr std::string_view kLossPrefix = "[Main line 413] ";
constexpr std::string_view kRecoveryPrefix = "[Main line 424] ";
// The session writes the device caption, a space and its message "connection lost" or
// "connection restored", in the language it runs in; older logs have no space.
constexpr std::array<std::string_view, 6> kLinkMessages = {
    "Связь с устройством потеряна",  "Связь восстановлена",
    "Connection to the device lost", "Connection restored",
    "Verbindung zum Gerät verloren", "Verbindung wiederhergestellt",
};
constexpr std::string_view kFrameStarts = "<$@#{";
constexpr std::size_t kTimeStampLength = 12; // hh:mm:ss.zzz
constexpr Millis kDay = 24 * 60 * 60 * 1000;
// The two link threads may write their lines in another order than they took the time, by a
// few milliseconds; a step back of more than this is the next day.
constexpr Millis kDisorder = 60 * 1000;
constexpr std::size_t kLongestIdentity = 31; // what the link holds

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int twoDigits(std::string_view text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// The text in the parentheses of "<prefix>text)"; empty when the message is not one.
std::string_view enclosed(std::string_view message, std::string_view prefix) {
    if (!message.starts_with(prefix) || !message.ends_with(')')) {
        return {};
    }
    return message.substr(prefix.size(), message.size() - prefix.size() - 1);
}

// The identity travels in a reply frame when it is served again: printable, no ';'.
bool servableIdentity(std::string_view text) {
    if (text.empty() || text.size() > kLongestIdentity) {
        return false;
    }
    for (const char c : text) {
        if (c < 0x20 || c > 0x7E || c == ';') {
            return false;
        }
    }
    return true;
}

// The caption in a loss or recovery entry; empty when the message is not one or has none.
std::string_view captionOf(std::string_view message) {
    if (!message.starts_with(kLossPrefix) && !message.starts_with(kRecoveryPrefix)) {
        return {};
    }
    message.remove_prefix(kLossPrefix.size()); // both prefixes are this long
    for (const std::string_view ending : kLinkMessages) {
        if (message.ends_with(ending)) {
            std::string_view caption = message.substr(0, message.size() - ending.size());
            if (caption.ends_with(' ')) {
                caption.remove_suffix(1);
            }
            return servableIdentity(caption) ? caption : std::string_view{};
        }
    }
    return {};
}

// Turns the times of day of successive lines into one running time.
class LogClock {
public:
    Millis place(Millis timeOfDay) {
        Millis time = dayStart_ + timeOfDay;
        if (!first_ && time < previous_ - kDisorder) {
            dayStart_ += kDay;
            time += kDay;
        } else if (!first_ && time > previous_ + kDay - kDisorder) {
            time -= kDay; // a line of the day before, written just after midnight
        }
        first_ = false;
        previous_ = time;
        return time;
    }

private:
    Millis dayStart_ = 0;
    Millis previous_ = 0;
    bool first_ = true;
};

void addEntry(ExchangeLog& log, Millis time, std::string_view message) {
    if (const std::string_view command = enclosed(message, kWritePrefix); !command.empty()) {
        log.entries.push_back({time, ExchangeSide::Written, std::string(command)});
    } else if (const std::string_view frame = enclosed(message, kReadPrefix);
               !frame.empty() && kFrameStarts.find(frame.front()) != std::string_view::npos) {
        log.entries.push_back({time, ExchangeSide::Received, std::string(frame)});
    } else if (log.identity.empty()) {
        log.identity = captionOf(message);
    }
}

} // namespace

Millis parseTimeOfDay(std::string_view text) {
    if (text.size() != kTimeStampLength) {
        return -1;
    }
    for (const std::size_t at : {0u, 1u, 3u, 4u, 6u, 7u, 9u, 10u, 11u}) {
        if (!isDigit(text[at])) {
            return -1;
        }
    }
    const char separator = text[2];
    if (isDigit(separator) || text[5] != separator || text[8] != '.') {
        return -1;
    }
    const int hours = twoDigits(text, 0);
    const int minutes = twoDigits(text, 3);
    const int seconds = twoDigits(text, 6);
    if (hours > 23 || minutes > 59 || seconds > 59) {
        return -1;
    }
    const int millis = twoDigits(text, 9) * 10 + (text[11] - '0');
    return ((hours * 60 + minutes) * 60 + seconds) * Millis{1000} + millis;
}

ExchangeLog parseExchangeLog(std::string_view text) {
    ExchangeLog log;
    LogClock clock;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const Millis timeOfDay = parseTimeOfDay(line.substr(0, kTimeStampLength));
        if (timeOfDay < 0 || line.size() <= kTimeStampLength || line[kTimeStampLength] != '\t') {
            continue;
        }
        addEntry(log, clock.place(timeOfDay), line.substr(kTimeStampLength + 1));
    }
    return log;
}

bool readExchangeLog(const std::string& path, ExchangeLog* log, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        *error = path + ": cannot be read";
        return false;
    }
    *log = parseExchangeLog(text);
    if (log->entries.empty()) {
        *error = path + " holds no exchange entry (no command written, no frame received); "
                        "is it the device exchange log, Log/qm7350.log?";
        return false;
    }
    return true;
}

} // namespace qm::sim
