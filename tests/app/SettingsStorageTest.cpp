/*
 * Checks SettingsStorage against real files in a temporary directory that is removed when each
 * test ends. Values are written through one instance and read back through a second one, so what
 * is compared has passed through the file and not just through memory. The default handed to each
 * read differs from the expected value, so a lost key shows up.
 */
#include "SettingsStorage.h"
#include "Errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(SettingsStorage, NothingIsWrittenUntilFlush) {
    QTemporaryDir dir;
    const QString path = dir.filePath("qm7350.cfg");
    SettingsStorage storage;
    storage.SetFileName(path);
    EXPECT_EQ(storage.ReadInteger("Parameters\\ApplicationHintPause", 2500), 2500);

    storage.WriteInteger("Parameters\\ApplicationHintPause", 3000);
    storage.WriteString("Main\\ToolBarPager.ActivePage", "Monitor");
    EXPECT_FALSE(QFile::exists(path));

    ASSERT_TRUE(storage.Flush());
    SettingsStorage reread;
    reread.SetFileName(path);
    // The path is in lower case on purpose: lookup has to ignore the case of section and key.
    EXPECT_EQ(reread.ReadInteger("parameters\\applicationhintpause", 0), 3000);
    EXPECT_EQ(reread.ReadString("Main\\ToolBarPager.ActivePage", {}), "Monitor");
}

TEST(SettingsStorage, KeepsKeysItDoesNotKnow) {
    QTemporaryDir dir;
    const QString path = dir.filePath("qm7350.cfg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Parameters]\nLanguage=1031\nApplicationShowHint=x\n");
    file.close();

    SettingsStorage storage;
    storage.SetFileName(path);
    // A value that is there but is no number throws; the default covers only missing keys.
    EXPECT_THROW(storage.ReadInteger("Parameters\\ApplicationShowHint", 1), ConversionError);
    storage.WriteInteger("Parameters\\UseLogDevice", 1);
    ASSERT_TRUE(storage.Flush());

    SettingsStorage reread;
    reread.SetFileName(path);
    EXPECT_EQ(reread.ReadInteger("Parameters\\Language", 0), 1031);
    EXPECT_EQ(reread.ReadString("Parameters\\ApplicationShowHint", {}), "x");
    EXPECT_EQ(reread.ReadInteger("Parameters\\UseLogDevice", 0), 1);
}

TEST(SettingsStorage, FlushWithoutFileNameFails) {
    SettingsStorage storage;
    storage.WriteInteger("Parameters\\UseLogDevice", 1);
    EXPECT_FALSE(storage.Flush());
}

} // namespace
} // namespace qm
