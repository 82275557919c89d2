// SPDX-License-Identifier: GPL-3.0-or-later
// The session's telemetry journal when files grow, days change and the disk fails: new files at
// midnight and past a size, named so they sort; writes off the caller's thread; a write cut
// short cut back to the last whole line; failures told once. The disk's faults come from a
// stand-in for the system calls.

#include "TelemetryJournal.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <unistd.h>

using namespace qm;

namespace {

// Passes the calls on, until told to fail: a write takes only `writeRoom` more bytes and then
// fails with ENOSPC; a sync fails with EIO. Remembers the threads that wrote.
class FakeDisk : public JournalDisk {
public:
    ssize_t Write(int fd, const char* data, std::size_t size) override {
        std::lock_guard lock(mutex_);
        writers_.insert(QThread::currentThread());
        if (writeRoom_ < 0)
            return JournalDisk::Write(fd, data, size);
        if (writeRoom_ == 0) {
            errno = ENOSPC;
            return -1;
        }
        const auto part = std::min<std::size_t>(size, static_cast<std::size_t>(writeRoom_));
        writeRoom_ -= static_cast<qint64>(part);
        return JournalDisk::Write(fd, data, part);
    }
    int Sync(int fd) override {
        ++syncs;
        if (failSyncs) {
            errno = EIO;
            return -1;
        }
        return JournalDisk::Sync(fd);
    }

    void SetWriteRoom(qint64 bytes) {
        std::lock_guard lock(mutex_);
        writeRoom_ = bytes;
    }
    QSet<QThread*> Writers() {
        std::lock_guard lock(mutex_);
        return writers_;
    }

    std::atomic<bool> failSyncs{false};
    std::atomic<int> syncs{0};

private:
    std::mutex mutex_;
    qint64 writeRoom_ = -1; // no limit
    QSet<QThread*> writers_;
};

const TelemetryRecord kRecord{1200, 22.5, 31.0, 25.0, 101.5, 102.0, 103.25};
const QDate kDay(2026, 12, 14);

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QDateTime At(const QDate& day, int hour, int minute, int second) {
    return {day, QTime(hour, minute, second)};
}

} // namespace

class tst_TelemetryJournalFaults : public QObject {
    Q_OBJECT

private slots:
    void init();
    void aWriteCutShortIsCutBackToTheLastWholeLine();
    void linesAreWrittenOffTheCallersThread();
    void aFileEndsPastItsSizeAndTheNamesSortByTime();
    void aNewDayStartsANewFile();
    void aFailedWriteIsToldOnceAndTriedAgainTheNextDay();
    void failedSyncsAreToldOnce();
    void aNameWithoutASuffixIsNumberedAtItsEnd();
    void anAdoptedPipeIsWrittenButNeverSyncedOrCut();

private:
    QStringList Files() const;
    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<FakeDisk> disk_;
};

void tst_TelemetryJournalFaults::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    disk_ = std::make_shared<FakeDisk>();
}

QStringList tst_TelemetryJournalFaults::Files() const {
    return QDir(dir_->path()).entryList(QDir::Files, QDir::Name);
}

// A full disk takes half a line: the file keeps its whole lines only, so no reader finds a
// torn last row.
void tst_TelemetryJournalFaults::aWriteCutShortIsCutBackToTheLastWholeLine() {
    TelemetryJournalFile file(disk_);
    QString error;
    QVERIFY(file.Open(dir_->filePath(QStringLiteral("run.csv")), &error));
    const QByteArray first = JournalLine(At(kDay, 7, 5, 9), kRecord);
    QVERIFY(file.Append(first, &error));
    disk_->SetWriteRoom(10);
    QVERIFY(!file.Append(JournalLine(At(kDay, 7, 5, 10), kRecord), &error));
    QVERIFY(!file.IsOpen());
    QVERIFY2(error.contains(QStringLiteral("run.csv")) && error.contains(qt_error_string(ENOSPC)),
             qPrintable(error));
    QCOMPARE(ReadFile(file.FileName()), JournalHeaderLine() + first);
}

// The session's thread is the window's in the window: it never waits for the disk.
void tst_TelemetryJournalFaults::linesAreWrittenOffTheCallersThread() {
    TelemetryJournal journal({JournalOptions::kDefaultMaxFileBytes, disk_});
    journal.SetEnabled(true, dir_->path());
    journal.Append(QStringLiteral("QM"), At(kDay, 7, 5, 9), kRecord);
    journal.WaitForWrites();
    const QSet<QThread*> writers = disk_->Writers();
    QCOMPARE(writers.size(), 1);
    QVERIFY(!writers.contains(QThread::currentThread()));
    QCOMPARE(Files().size(), 1);
}

void tst_TelemetryJournalFaults::aFileEndsPastItsSizeAndTheNamesSortByTime() {
    const QByteArray line = JournalLine(At(kDay, 7, 5, 9), kRecord);
    // Room for the header and two lines.
    TelemetryJournal journal({JournalHeaderLine().size() + 2 * line.size(), disk_});
    journal.SetEnabled(true, dir_->path());
    QList<QDateTime> times;
    for (int i = 0; i < 7; ++i) {
        times << At(kDay, 9, 59, 55).addSecs(i);
        journal.Append(QStringLiteral("QM"), times.last(), kRecord);
    }
    journal.WaitForWrites();
    const QStringList files = Files();
    QCOMPARE(files, QStringList({"QM 2026-12-14 09-59-55.csv", "QM 2026-12-14 09-59-57.csv",
                                 "QM 2026-12-14 09-59-59.csv", "QM 2026-12-14 10-00-01.csv"}));
    QByteArray all;
    for (const QString& name : files) {
        const QByteArray text = ReadFile(dir_->filePath(name));
        QVERIFY(text.startsWith(JournalHeaderLine()));
        QVERIFY(text.size() <= JournalHeaderLine().size() + 2 * line.size());
        all += text.mid(JournalHeaderLine().size());
    }
    QByteArray expected;
    for (const QDateTime& time : times)
        expected += JournalLine(time, kRecord);
    QCOMPARE(all, expected); // every line once, in order
}

void tst_TelemetryJournalFaults::aNewDayStartsANewFile() {
    TelemetryJournal journal({JournalOptions::kDefaultMaxFileBytes, disk_});
    journal.SetEnabled(true, dir_->path());
    for (const QDateTime& time : {At(kDay, 23, 59, 58), At(kDay, 23, 59, 59),
                                  At(kDay.addDays(1), 0, 0, 0), At(kDay.addDays(1), 0, 0, 1)})
        journal.Append(QStringLiteral("QM"), time, kRecord);
    journal.WaitForWrites();
    QCOMPARE(Files(), QStringList({"QM 2026-12-14 23-59-58.csv", "QM 2026-12-15 00-00-00.csv"}));
    QCOMPARE(ReadFile(dir_->filePath(Files().last())).count("\r\n"), 1 + 2);
}

// A full disk is told once; the run goes on without a file, and the next day tries again.
void tst_TelemetryJournalFaults::aFailedWriteIsToldOnceAndTriedAgainTheNextDay() {
    TelemetryJournal journal({JournalOptions::kDefaultMaxFileBytes, disk_});
    QSignalSpy failed(&journal, &TelemetryJournal::failed);
    journal.SetEnabled(true, dir_->path());
    journal.Append(QStringLiteral("QM"), At(kDay, 12, 0, 0), kRecord);
    journal.WaitForWrites();
    disk_->SetWriteRoom(0);
    for (int i = 1; i <= 5; ++i)
        journal.Append(QStringLiteral("QM"), At(kDay, 12, 0, i), kRecord);
    journal.WaitForWrites();
    QTRY_COMPARE(failed.count(), 1);
    disk_->SetWriteRoom(-1); // room again
    journal.Append(QStringLiteral("QM"), At(kDay, 12, 0, 6), kRecord);
    journal.Append(QStringLiteral("QM"), At(kDay.addDays(1), 0, 0, 1), kRecord);
    journal.WaitForWrites();
    QCOMPARE(Files(), QStringList({"QM 2026-12-14 12-00-00.csv", "QM 2026-12-15 00-00-01.csv"}));
    QCOMPARE(ReadFile(dir_->filePath(Files().first())).count("\r\n"), 1 + 1);
    QCOMPARE(failed.count(), 1);
}

// Syncs fail as the files end (each one past the size): told once, however many fail.
void tst_TelemetryJournalFaults::failedSyncsAreToldOnce() {
    disk_->failSyncs = true;
    const QByteArray line = JournalLine(At(kDay, 7, 5, 9), kRecord);
    TelemetryJournal journal({JournalHeaderLine().size() + line.size(), disk_});
    QSignalSpy failed(&journal, &TelemetryJournal::failed);
    journal.SetEnabled(true, dir_->path());
    for (int i = 0; i < 4; ++i)
        journal.Append(QStringLiteral("QM"), At(kDay, 8, 0, i), kRecord);
    journal.WaitForWrites();
    QTRY_VERIFY(disk_->syncs >= 3);
    QTRY_COMPARE(failed.count(), 1);
    QVERIFY2(failed.first().first().toString().contains(qt_error_string(EIO)),
             qPrintable(failed.first().first().toString()));
    QCOMPARE(Files().size(), 4); // the lines are written all the same
    journal.WaitForWrites();
    QCOMPARE(failed.count(), 1);
}

// "run" taken: "run (2)", not "ru (2)." as a suffix cut from a name that has none.
void tst_TelemetryJournalFaults::aNameWithoutASuffixIsNumberedAtItsEnd() {
    QString error;
    TelemetryJournalFile first(disk_);
    QVERIFY(first.Open(dir_->filePath(QStringLiteral("run")), &error));
    TelemetryJournalFile second(disk_);
    QVERIFY(second.Open(dir_->filePath(QStringLiteral("run")), &error));
    QCOMPARE(second.FileName(), dir_->filePath(QStringLiteral("run (2)")));
}

// A pipe (watch --csv /dev/stdout, say) cannot be synced or cut back: neither is tried, so no
// failure is told for what only a file can do.
void tst_TelemetryJournalFaults::anAdoptedPipeIsWrittenButNeverSyncedOrCut() {
    disk_->failSyncs = true;
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    TelemetryJournalFile file(disk_);
    QSignalSpy failed(&file, &TelemetryJournalFile::syncFailed);
    QString error;
    QVERIFY2(file.Adopt(ends[1], QStringLiteral("pipe"), &error), qPrintable(error));
    const QByteArray line = JournalLine(At(kDay, 7, 5, 9), kRecord);
    QVERIFY(file.Append(line, &error));
    file.Close();
    file.WaitForSyncs();
    QByteArray read(1024, '\0');
    read.resize(::read(ends[0], read.data(), read.size()));
    ::close(ends[0]);
    QCOMPARE(read, JournalHeaderLine() + line);
    QCOMPARE(disk_->syncs.load(), 0);
    QCOMPARE(failed.count(), 0);
}

QTEST_GUILESS_MAIN(tst_TelemetryJournalFaults)
#include "tst_TelemetryJournalFaults.moc"
