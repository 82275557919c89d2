// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalParser.h"

#include "CsvLines.h"
#include "Protocol.h"
#include "TelemetryJournal.h"

#include <charconv>

namespace qm {
namespace {

constexpr int kMaxFields = 14;
constexpr int kSecondsPerDay = 86400;

// Where a layout keeps what the report reads; -1 where it has none.
struct Columns {
    int count;
    int date;
    int time;
    int device;
    int main;
    int firstReal; // the other temperatures and resistances: they must read too
    int lastReal;
    int conditions; // SETPOINT;RUNNING;PROGRAM;LIMIT_LOW;LIMIT_HIGH from here
};

Columns ColumnsOf(TelemetryLayout layout) {
    switch (layout) {
    case TelemetryLayout::Journal:
        return {14, 0, 1, 2, 4, 3, 8, 9};
    case TelemetryLayout::JournalWithoutConditions:
        return {9, 0, 1, 2, 4, 3, 8, -1};
    case TelemetryLayout::ExportAdvanced:
        return {8, -1, 0, 1, 3, 2, 7, -1};
    case TelemetryLayout::ExportSimple:
        break;
    }
    return {3, -1, 0, 1, 2, 2, 2, -1};
}

using Fields = std::array<QByteArrayView, kMaxFields>;

// The fields of a line, or -1 when it has more than any layout.
int Split(QByteArrayView line, Fields& fields) {
    int count = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] != ';')
            continue;
        if (count == kMaxFields)
            return -1;
        fields[static_cast<std::size_t>(count++)] = line.sliced(start, i - start);
        start = i + 1;
    }
    return count;
}

template <typename T> std::optional<T> NumberOf(QByteArrayView field) {
    T value{};
    const char* end = field.data() + field.size();
    const auto [ptr, error] = std::from_chars(field.data(), end, value);
    if (field.isEmpty() || error != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// An empty condition is one the device had not reported; anything else must read.
template <typename T> bool ReadCondition(QByteArrayView field, T& value) {
    if (field.isEmpty())
        return true;
    const std::optional<double> number = NumberOf<double>(field);
    if (!number)
        return false;
    value = static_cast<T>(*number);
    return true;
}

bool ReadConditions(const Fields& f, int at, RunSample& sample) {
    const QByteArrayView running = f[static_cast<std::size_t>(at + 1)];
    if (running == "1" || running == "0")
        sample.running = running == "1" ? 1 : 0;
    else if (!running.isEmpty())
        return false;
    const QByteArrayView program = f[static_cast<std::size_t>(at + 2)];
    if (!program.isEmpty()) {
        const std::optional<int> number = NumberOf<int>(program);
        if (!number || *number < 0 || *number > 999)
            return false;
        sample.program = static_cast<std::int16_t>(*number);
    }
    return ReadCondition(f[static_cast<std::size_t>(at)], sample.setPoint) &&
           ReadCondition(f[static_cast<std::size_t>(at + 3)], sample.lowLimit) &&
           ReadCondition(f[static_cast<std::size_t>(at + 4)], sample.highLimit);
}

// Lines end in CR LF; one that ends in LF alone is read too.
QByteArrayView WithoutCr(QByteArrayView line) {
    return line.endsWith('\r') ? line.chopped(1) : line;
}

} // namespace

std::optional<TelemetryLayout> LayoutOfHeader(QByteArrayView line) {
    const std::pair<QByteArray, TelemetryLayout> known[] = {
        {JournalHeaderLine(), TelemetryLayout::Journal},
        {JournalHeaderLineWithoutConditions(), TelemetryLayout::JournalWithoutConditions},
        {CsvHeaderLine(CsvLayout::Advanced), TelemetryLayout::ExportAdvanced},
        {CsvHeaderLine(CsvLayout::Simple), TelemetryLayout::ExportSimple},
    };
    for (const auto& [header, layout] : known)
        if (line == QByteArrayView(header).chopped(2)) // without CR LF
            return layout;
    return std::nullopt;
}

// --- The timeline ----------------------------------------------------------------------------

double RunBuilder::ClockOf(const QDate& day, int secondOfDay) {
    if (day.isValid()) {
        if (!record_.firstDay.isValid() && record_.samples.empty())
            record_.firstDay = day;
        if (day != lastDay_ && record_.firstDay.isValid()) {
            lastDay_ = day;
            dayIndex_ = record_.firstDay.daysTo(day);
        }
    } else if (!record_.samples.empty() && secondOfDay < lastSecond_ - kSecondsPerDay / 2) {
        ++dayIndex_; // rows come in arrival order: a clock that goes far back passed midnight
    }
    lastSecond_ = secondOfDay;
    return static_cast<double>(dayIndex_) * kSecondsPerDay + secondOfDay;
}

void RunBuilder::Add(const QDate& day, int secondOfDay, double deviceTime,
                     const RunSample& values) {
    RunSample sample = values;
    sample.clock = ClockOf(day, secondOfDay);
    if (!record_.samples.empty()) {
        const RunSample& last = record_.samples.back();
        const double step = deviceTime - lastDevice_;
        // A count that went back (a restart of the device): the computer's clock bridges it.
        sample.time = last.time + (step >= 0 ? step : std::max(0.0, sample.clock - last.clock));
    }
    lastDevice_ = deviceTime;
    record_.samples.push_back(sample);
}

// --- The file --------------------------------------------------------------------------------

bool JournalParser::Feed(QByteArrayView bytes) {
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0 && !reading_.refused;
         start = end + 1, end = bytes.indexOf('\n', start)) {
        const QByteArrayView piece = bytes.sliced(start, end - start);
        if (carry_.isEmpty()) {
            TakeLine(piece, false);
            continue;
        }
        if (!overlong_)
            carry_ += piece;
        TakeLine(carry_, false);
        carry_.clear();
        overlong_ = false;
    }
    if (reading_.refused)
        return false;
    const QByteArrayView rest = bytes.sliced(start);
    if (!overlong_)
        carry_ += rest;
    if (carry_.size() > kLongestLine)
        overlong_ = true; // kept as it is for the message; the rest of the line is dropped
    return true;
}

void JournalParser::Finish() {
    if (reading_.refused)
        return;
    // Zero bytes at the end are what a power cut can leave.
    while (carry_.endsWith('\0'))
        carry_.chop(1);
    if (!carry_.isEmpty() || !layout_)
        TakeLine(carry_, true);
    carry_.clear();
}

void JournalParser::TakeLine(QByteArrayView line, bool cut) {
    if (!started_) {
        started_ = true;
        if (line.startsWith("\xEF\xBB\xBF")) // a byte order mark from an editor
            line = line.sliced(3);
    }
    ++reading_.lines;
    line = WithoutCr(line);
    if (!layout_) {
        if (!TakeHeader(line)) {
            reading_.refused = true;
            reading_.refusedText = ShownLine(line);
        }
        return;
    }
    if (overlong_ || !TakeRow(line)) {
        if (cut)
            --reading_.lines; // cut by a crash while being written: not a line of the file
        else
            Skip(line);
    }
}

bool JournalParser::TakeHeader(QByteArrayView line) {
    layout_ = LayoutOfHeader(line);
    return layout_.has_value();
}

bool JournalParser::TakeRow(QByteArrayView line) {
    const Columns c = ColumnsOf(*layout_);
    Fields f;
    if (Split(line, f) != c.count)
        return false;
    const auto at = [&f](int index) { return f[static_cast<std::size_t>(index)]; };
    const QDate day = c.date >= 0 ? CsvDateOf(at(c.date)) : QDate();
    const int second = CsvSecondOfDay(at(c.time));
    const std::optional<long long> device = NumberOf<long long>(at(c.device));
    const std::optional<double> main = NumberOf<double>(at(c.main));
    // A value the device sent as a non-number (-999) is no temperature.
    if ((c.date >= 0 && !day.isValid()) || second < 0 || !device || !main ||
        !std::isfinite(*main) || *main == kMissingTemperature)
        return false;
    for (int i = c.firstReal; i <= c.lastReal; ++i)
        if (!NumberOf<double>(at(i)))
            return false;
    RunSample sample;
    sample.temperature = *main;
    if (c.conditions >= 0 && !ReadConditions(f, c.conditions, sample))
        return false;
    builder_.Add(day, second, static_cast<double>(*device), sample);
    ++reading_.samples;
    return true;
}

void JournalParser::Skip(QByteArrayView line) {
    if (reading_.skipped++ == 0) {
        reading_.firstSkippedLine = reading_.lines;
        reading_.firstSkippedText = ShownLine(line);
    }
}

} // namespace qm
