// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartupValues.h"
#include "FormatSettings.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks how the start-up paths and early settings are worked out from the executable's path and a
// test for folder writability, passed in as a function so that a case can force either answer. The
// data folder comes from the install file beside the executable, else from the executable's folder
// if that is writable, else from the per-user folder. The settings and log names are built on it,
// and the settings file then supplies the language and the switches. The helpers that create and
// probe folders are tested on their own.
bool Writable(const QString&) {
    return true;
}

// The temporary folder plays the executable's folder. The executable itself is never created; its
// path alone is enough to derive the names.
class StartupValuesTest : public ::testing::Test {
protected:
    // The file is closed, and so flushed, when the helper returns, before the code under test
    // reads it. A failed assertion here leaves just this helper, not the calling test.
    void WriteFile(const QString& name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString Exe(const QString& name = "qm7350") const { return dir.filePath(name); }
    // Opening for writing truncates the file, so repeated calls within one test do not mix their
    // settings.
    StartupValues WithSettings(const QByteArray& settings) {
        WriteFile("qm7350.cfg", settings);
        return ReadStartupValues(Exe(), Writable);
    }

    QTemporaryDir dir;
};

TEST_F(StartupValuesTest, WithoutInstallFileEverythingLivesBesideTheExecutable) {
    const QString folder = dir.path();
    const StartupValues v = ReadStartupValues(Exe(), Writable);
    EXPECT_EQ(v.ExecutablePath, folder + "/qm7350");
    EXPECT_EQ(v.InstallFileName, folder + "/Install qm7350.log");
    EXPECT_EQ(v.AppDataPath, folder);
    EXPECT_EQ(v.SettingsFileName, folder + "/qm7350.cfg");
    EXPECT_EQ(v.ExchangeLogFileName, folder + "/Log/qm7350.log");
    EXPECT_EQ(v.EventLogFileName, folder + "/Log/EventLog.log");
    EXPECT_FALSE(v.UseLogDevice);
    EXPECT_TRUE(v.UseLogEvents);
    EXPECT_TRUE(v.TelemetryJournal);
    EXPECT_EQ(v.Language, 1036); // the French system locale of the test run
}

TEST_F(StartupValuesTest, TelemetryJournalIsSwitchedOffInParameters) {
    WriteFile("qm7350.cfg", "[Parameters]\nTelemetryJournal=0\n");
    EXPECT_FALSE(ReadStartupValues(Exe(), Writable).TelemetryJournal);
}

TEST_F(StartupValuesTest, DerivedNamesFollowTheExecutableExceptTheEventLog) {
    // Section and key are written in another case than in the tests below, so the lookup must
    // ignore case.
    WriteFile("Install thermo-lab.log", "[INSTALL]\nappdatapath=/data/lab\n");
    const StartupValues v = ReadStartupValues(Exe("thermo-lab"), Writable);
    EXPECT_EQ(v.AppDataPath, "/data/lab");
    EXPECT_EQ(v.SettingsFileName, "/data/lab/thermo-lab.cfg");
    EXPECT_EQ(v.ExchangeLogFileName, "/data/lab/Log/thermo-lab.log");
    EXPECT_EQ(v.EventLogFileName, "/data/lab/Log/EventLog.log");
}

TEST_F(StartupValuesTest, EmptyInstallValueStartsThePathsAtTheRoot) {
    // A key without a value is not the same as a missing install file: the empty path is kept, and
    // "" + "/qm7350.cfg" gives a name at the root.
    WriteFile("Install qm7350.log", "[install]\nAppDataPath=\n");
    const StartupValues v = ReadStartupValues(Exe(), Writable);
    EXPECT_EQ(v.AppDataPath, "");
    EXPECT_EQ(v.SettingsFileName, "/qm7350.cfg");
    EXPECT_EQ(v.ExchangeLogFileName, "/Log/qm7350.log");
}

TEST_F(StartupValuesTest, TrailingSeparatorIsDoubledAndStillOpens) {
    const QString data = dir.filePath("data") + "/";
    WriteFile("Install qm7350.log", "[install]\nAppDataPath=" + data.toUtf8() + "\n");
    StartupValues v = ReadStartupValues(Exe(), Writable);
    // The value is joined as it stands, so data/ gives data//qm7350.cfg; the file system takes the
    // doubled separator as one.
    EXPECT_EQ(v.SettingsFileName, data + "/qm7350.cfg");

    IniFile settings;
    settings.WriteInteger("Parameters", "UseLogDevice", 1);
    // The test never creates the data folder, so this assertion also needs Save to make it.
    ASSERT_TRUE(settings.Save(v.SettingsFileName));
    v = ReadStartupValues(Exe(), Writable);
    EXPECT_TRUE(v.UseLogDevice);
}

TEST_F(StartupValuesTest, UnwritableExecutableFolderFallsBackToPerUserFolder) {
    const StartupValues v = ReadStartupValues(Exe(), [](const QString&) { return false; });
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An empty location would turn the expected names below into paths at the root.
    ASSERT_FALSE(perUser.isEmpty());
    EXPECT_EQ(v.AppDataPath, perUser);
    EXPECT_EQ(v.SettingsFileName, perUser + "/qm7350.cfg");
}

TEST_F(StartupValuesTest, FirstRunCreatesTheMissingPerUserFolder) {
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    // Qt looks the variable up on each call, so the change takes effect at once and the real home
    // folder stays untouched.
    qputenv("XDG_DATA_HOME", dir.filePath("home/.local/share").toUtf8());
    const StartupValues v = ReadStartupValues(Exe(), [](const QString&) { return false; });
    EXPECT_EQ(v.AppDataPath, dir.filePath("home/.local/share/qm7350"));
    EXPECT_TRUE(CreateDataFolder(v.AppDataPath));
    EXPECT_TRUE(QFileInfo(v.AppDataPath).isDir());
    EXPECT_TRUE(CreateDataFolder(v.AppDataPath)); // an existing folder is fine
    // A null array means that the variable was not set, which differs from set but empty. The
    // checks above are EXPECTs, so a failure still reaches this restoration.
    if (savedDataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedDataHome);
}

TEST_F(StartupValuesTest, DataFolderUnderARegularFileCannotBeMade) {
    WriteFile("blocker", "x");
    // A regular file as a parent blocks the folder even for root, whom missing permissions would
    // not stop.
    EXPECT_FALSE(CreateDataFolder(dir.filePath("blocker/data")));
    EXPECT_TRUE(CreateDataFolder(QString())); // the root
}

TEST_F(StartupValuesTest, InstallValueWinsOverAnUnwritableFolder) {
    WriteFile("Install qm7350.log", "[install]\nAppDataPath=/srv/qm\n");
    const StartupValues v = ReadStartupValues(Exe(), [](const QString&) { return false; });
    EXPECT_EQ(v.AppDataPath, "/srv/qm");
}

TEST_F(StartupValuesTest, FolderWritabilityProbe) {
    EXPECT_TRUE(CanWriteFolder(dir.path()));
    EXPECT_FALSE(CanWriteFolder(dir.filePath("missing")));
    // Hidden entries are listed too, or a leftover probe file with a leading dot would go
    // unnoticed.
    EXPECT_TRUE(QDir(dir.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty()); // the probe leaves nothing behind
}

TEST_F(StartupValuesTest, EarlySettingsAreReadLeniently) {
    struct Case {
        QByteArray parameters;
        int language;
        bool useLogDevice;
        bool useLogEvents;
    };
    // Bad or empty values fall back to the defaults: 1036, no device log, events logged. Any
    // number but 0 switches on, so 5 counts as true. Language takes hexadecimal as 0x407 = 1031 or
    // $409 = 1033; 0 means the system language, while 9999 is passed on unchecked.
    const Case cases[] = {
        {"UseLogDevice=5", 1036, true, true},  {"UseLogEvents=0", 1036, false, false},
        {"UseLogEvents=", 1036, false, true},  {"UseLogDevice=yes", 1036, false, true},
        {"Language=0", 1036, false, true},     {"Language=1049", 1049, false, true},
        {"Language=0x407", 1031, false, true}, {"Language=$409", 1033, false, true},
        {"Language=abc", 1036, false, true},   {"language=9999", 9999, false, true},
    };
    for (const Case& c : cases) {
        const StartupValues v = WithSettings("[Parameters]\n" + c.parameters + "\n");
        EXPECT_EQ(v.Language, c.language) << c.parameters.constData();
        EXPECT_EQ(v.UseLogDevice, c.useLogDevice) << c.parameters.constData();
        EXPECT_EQ(v.UseLogEvents, c.useLogEvents) << c.parameters.constData();
    }
}

} // namespace
} // namespace qm
