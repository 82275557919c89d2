// SPDX-License-Identifier: GPL-3.0-or-later
// Files that go wrong: a settings file that is not one, a disk that fills during the CSV
// export, and the program killed while it writes the CSV file.

#include "CsvTables.h"
#include "SettingsKeys.h"
#include "SettingsStorage.h"
#include "StartupValues.h"
#include "TelemetryMonitor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm {
namespace {

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QStringList Entries(const QTemporaryDir& dir) {
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool Writable(const QString&) {
    return true;
}

// --- Settings ---------------------------------------------------------------------------------

class BadSettingsFile : public ::testing::Test {
protected:
    QString Exe() const { return dir.filePath("qm7350"); }
    QString Settings() const { return dir.filePath("qm7350.cfg"); }

    // What start-up and the settings storage make of the file in place now.
    void ExpectDefaults(const char* name) {
        const StartupValues v = ReadStartupValues(Exe(), Writable);
        EXPECT_EQ(v.Language, defaults.Language) << name;
        EXPECT_FALSE(v.UseLogDevice) << name;
        EXPECT_TRUE(v.UseLogEvents) << name;
        SettingsStorage storage;
        storage.SetFileName(Settings());
        EXPECT_EQ(storage.ReadInteger(settings::kShowHintPath, 1), 1) << name;
        EXPECT_EQ(storage.ReadInteger(settings::kHintPausePath, 2500), 2500) << name;
    }

    QTemporaryDir dir;
    const StartupValues defaults = ReadStartupValues(Exe(), Writable); // no settings file yet
};

QByteArray EveryByteValue() {
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes.repeated(16);
}

// Each is read as far as it can be: nothing in it is a setting, so the defaults apply. At the
// end of the run the settings are written as a file the next start reads.
TEST_F(BadSettingsFile, GarbageBinaryAndHugeFilesGiveTheDefaults) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"garbage text", "not a settings file\n= = =\n[[[\n[Parameters\nLanguage\n=1049\n"},
        {"binary", EveryByteValue()},
        {"NUL bytes", QByteArray(4096, '\0')},
        // Valid at its start, but no settings file of ours is near this size: ignored whole
        // instead of holding 25 million lines in memory.
        {"50 MB", "[Parameters]\nLanguage=1031\nUseLogDevice=1\nUseLogEvents=0\n"
                  "ApplicationShowHint=0\n" +
                      QByteArray("x\n").repeated(25 * 1024 * 1024)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFile(Settings(), c.bytes)) << c.name;
        ExpectDefaults(c.name);

        SettingsStorage storage;
        storage.SetFileName(Settings());
        storage.WriteInteger(settings::kHintPausePath, 3000);
        ASSERT_TRUE(storage.Flush()) << c.name;
        SettingsStorage next;
        next.SetFileName(Settings());
        EXPECT_EQ(next.ReadInteger(settings::kHintPausePath, 0), 3000) << c.name;
        // One that could not be read is kept beside the new one, not written over.
        if (c.bytes.size() > 1024 * 1024) {
            EXPECT_EQ(QFileInfo(Settings() + ".bad").size(), c.bytes.size()) << c.name;
        }
    }
}

// A folder in the file's place cannot be read even by root; writing it at the end fails and
// leaves the folder alone.
TEST_F(BadSettingsFile, FolderInItsPlaceGivesTheDefaults) {
    ASSERT_TRUE(QDir().mkpath(Settings() + "/inside"));
    ExpectDefaults("folder");
    SettingsStorage storage;
    storage.SetFileName(Settings());
    EXPECT_FALSE(storage.Flush());
    EXPECT_TRUE(QFileInfo::exists(Settings() + "/inside"));
}

TEST_F(BadSettingsFile, FileWithoutReadPermissionGivesTheDefaults) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file; the folder case covers unreadable for root";
    ASSERT_TRUE(WriteFile(Settings(), "[Parameters]\nLanguage=1031\nUseLogEvents=0\n"));
    ASSERT_EQ(chmod(QFile::encodeName(Settings()).constData(), 0), 0);
    ExpectDefaults("no permission");
}

// --- CSV export -------------------------------------------------------------------------------

constexpr rlim_t kFileSizeLimit = 64 * 1024; // far below the export below

// About 1.3 MB: 50,000 telemetry rows.
QByteArray LargeExport() {
    CsvTables tables;
    for (int i = 0; i < 50'000; ++i) {
        TelemetryRecord record;
        record.deviceTime = 1000 + i;
        record.tMain = 25.0 + i % 100 / 10.0;
        tables.Append(QTime(12, 0).addSecs(i), record);
    }
    return tables.FileText(CsvLayout::Simple);
}

void LimitFileSize() {
    const rlimit limit{kFileSizeLimit, kFileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
}

class CsvExportFailure : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(WriteFile(target, previous)); }

    QTemporaryDir dir;
    const QString target = dir.filePath("run.csv");
    const QByteArray previous = "TIME;DEVICE_TIME;TEMPERATURE\r\n12:00:00;1000;24\r\n";
    const QByteArray text = LargeExport();
};

// The file system refuses to let the file grow (the file-size limit gives the same EFBIG a
// full disk gives ENOSPC): the export says so, and the previous file stays as it was.
TEST_F(CsvExportFailure, FullDiskReportsWhyAndKeepsThePreviousFile) {
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(channel[0]);
        std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        LimitFileSize();
        QString error;
        const bool written = WriteWholeFile(target, text, &error);
        const QByteArray message = error.toUtf8();
        const bool sent = write(channel[1], message.constData(), message.size()) == message.size();
        _exit(!written && sent ? 0 : 1);
    }
    close(channel[1]);
    QByteArray message;
    char buffer[256];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, n);
    close(channel[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as success";
    EXPECT_TRUE(message.contains(std::strerror(EFBIG))) << message.constData();
    EXPECT_EQ(ReadFile(target), previous);
    EXPECT_EQ(Entries(dir), QStringList{"run.csv"}) << "no temporary file is left";
}

// The program dies in the middle of writing the file: the child stops itself at the write that
// crosses the limit and is then killed. The previous file stays whole throughout.
TEST_F(CsvExportFailure, KilledMidWriteKeepsThePreviousFile) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, [](int) { raise(SIGSTOP); });
        LimitFileSize();
        QString error;
        WriteWholeFile(target, text, &error);
        _exit(0); // not reached: killed while stopped
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the export finished without reaching the limit";
    EXPECT_EQ(ReadFile(target), previous) << "replaced before it was complete";
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadFile(target), previous);
    EXPECT_EQ(Entries(dir), QStringList{"run.csv"}) << "a partial file is left behind";
}

} // namespace
} // namespace qm
