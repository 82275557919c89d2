// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsStorage.h"
#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qm {
namespace {

// Exercises SettingsStorage on real files in temporary folders. Written values stay in memory
// until Flush puts them on disk, so the results are checked through a second storage or the raw
// bytes, not through the object that wrote them. The later tests give it a file too large to read:
// Flush must first move that file aside to .bad, and where this fails it must leave the file alone
// and return false.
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
    // The value x is present but is no number, so the read throws instead of giving the default 1.
    EXPECT_THROW(storage.ReadInteger("Parameters\\ApplicationShowHint", 1), ConversionError);
    storage.WriteInteger("Parameters\\UseLogDevice", 1);
    ASSERT_TRUE(storage.Flush());

    SettingsStorage reread;
    reread.SetFileName(path);
    EXPECT_EQ(reread.ReadInteger("Parameters\\Language", 0), 1031);
    // Neither the failed conversion nor the Flush of another key may alter this text.
    EXPECT_EQ(reread.ReadString("Parameters\\ApplicationShowHint", {}), "x");
    EXPECT_EQ(reread.ReadInteger("Parameters\\UseLogDevice", 0), 1);
}

// A missing file gives an empty array, so a match with kOversized also proves that the file is
// there.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Valid keys at the top, then junk past the 1 MiB that a settings file may have.
const QByteArray kOversized = "[Parameters]\nLanguage=1031\n" + QByteArray(1100 * 1024, 'x');

TEST(SettingsStorage, AFileThatCannotBeReadIsMovedAsideNotOverwritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("qm7350.cfg");
    const QString bad = dir.filePath("qm7350.cfg.bad");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kOversized);
    file.close();

    SettingsStorage storage;
    storage.SetFileName(path);
    EXPECT_TRUE(storage.Unreadable());
    // Language=1031 stands at the very top of the file, yet 0 comes back: an oversized file is
    // refused whole, not read up to the limit.
    EXPECT_EQ(storage.ReadInteger("Parameters\\Language", 0), 0) << "the defaults";
    storage.WriteInteger("Parameters\\UseLogDevice", 1);
    ASSERT_TRUE(storage.Flush());
    EXPECT_FALSE(storage.Unreadable());
    EXPECT_EQ(ReadAll(bad), kOversized);
    EXPECT_EQ(ReadAll(path), "[Parameters]\nUseLogDevice=1\n");

    storage.WriteInteger("Parameters\\UseLogDevice", 0);
    ASSERT_TRUE(storage.Flush()); // a second write (before a restart, then at the end)
    // The second Flush must not move the new, readable settings over the file kept aside, or the
    // old contents would be lost.
    EXPECT_EQ(ReadAll(bad), kOversized);
    EXPECT_EQ(ReadAll(path), "[Parameters]\nUseLogDevice=0\n");
}

TEST(SettingsStorage, AFileThatCannotBeMovedAsideIsLeftAsItIs) {
    QTemporaryDir dir;
    const QString path = dir.filePath("qm7350.cfg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kOversized);
    file.close();
    // The folder holds another one, so a rename cannot replace it, nor can it be removed as an
    // empty folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath("qm7350.cfg.bad/taken")); // a folder in the way

    SettingsStorage storage;
    storage.SetFileName(path);
    storage.WriteInteger("Parameters\\UseLogDevice", 1);
    EXPECT_FALSE(storage.Flush());
    EXPECT_EQ(ReadAll(path), kOversized);
    EXPECT_TRUE(storage.Unreadable());
}

TEST(SettingsStorage, FlushWithoutFileNameFails) {
    SettingsStorage storage;
    storage.WriteInteger("Parameters\\UseLogDevice", 1);
    EXPECT_FALSE(storage.Flush());
}

} // namespace
} // namespace qm
