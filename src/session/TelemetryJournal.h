// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The telemetry journal: every accepted telemetry line appended to a file as it arrives, so a
// crash or a power cut keeps the run recorded so far.
//
// Each line goes to the operating system with one write(2), never through a buffer of our own:
// a killed program loses at most the line being written. A write cut short (a full disk) is cut
// back to the last whole line, so the file never ends in half a line. fdatasync runs every
// kSyncMs and at the end, so a power cut loses at most those last seconds; the syncs (and the
// folder's sync when a file is created) run on a thread of the file's own.
//
// The session's journal (TelemetryJournal) does all its file work on a thread of its own, so
// the session's thread - the window's, in the window - never waits for the disk. A run gets a
// new file at local midnight and when its file would grow past a size (64 MiB unless told),
// each named by the time of its first line, so the names still sort. A failed write or sync is
// told once (per run, and per day for runs that go on).
//
// Threads: a TelemetryJournalFile is used on one thread (its owner's); only its sync jobs run
// elsewhere, each on a descriptor of its own, and syncFailed is emitted from there.
// TelemetryJournal is called on its owner's thread; its writer lives on the journal's thread,
// and `failed` reaches the owner's thread queued.

#include "Protocol.h"
#include "RunConditions.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <sys/types.h>

namespace qm {

// "DATE;", the extended table's header and the conditions' columns
// (SETPOINT;RUNNING;PROGRAM;LIMIT_LOW;LIMIT_HIGH), ended by CR LF.
QByteArray JournalHeaderLine();
// The header of the files written before the conditions were recorded; they are still read.
QByteArray JournalHeaderLineWithoutConditions();
// The arrival date (yyyy-MM-dd), the extended table's row and the conditions for one line,
// ended by CR LF.
QByteArray JournalLine(const QDateTime& arrived, const TelemetryRecord& record,
                       const RunConditions& conditions = {});
// "<folder>/<identity> <yyyy-MM-dd HH-mm-ss>.csv": names that sort by the file's first line, made
// safe as the export's names.
QString JournalFileName(const QString& folder, const QString& identity, const QDateTime& start);

// The calls that reach the disk; tests give one that fails as a full or broken disk would.
// Each returns what the system call returns, with errno set on failure. Called from the file's
// thread and from its sync thread.
class JournalDisk {
public:
    virtual ~JournalDisk() = default;
    virtual ssize_t Write(int fd, const char* data, std::size_t size);
    virtual int Sync(int fd); // fdatasync
    virtual int Truncate(int fd, off_t length);
};

class TelemetryJournalFile : public QObject {
    Q_OBJECT
public:
    static constexpr int kSyncMs = 5000;

    // Without a disk the system's calls are made.
    explicit TelemetryJournalFile(std::shared_ptr<JournalDisk> disk = {},
                                  QObject* parent = nullptr);
    ~TelemetryJournalFile() override; // closes, and waits for the last sync

    // Creates a new file at `path` and writes the header; a missing folder is made. A taken
    // name becomes "<name> (2).csv" and so on: an earlier run is never touched. On failure
    // `error` says why.
    bool Open(const QString& path, QString* error);
    // Takes over `fd`, opened for writing by the caller at a place of its choosing (`name` for
    // messages), and writes the header; on failure `error` says why and the descriptor is
    // closed. A file that is no regular file (a terminal, a pipe) is neither synced nor cut.
    bool Adopt(int fd, const QString& name, QString* error);
    // Writes one whole line. A failed write closes the file, leaving it at its last whole line,
    // and `error` says why.
    bool Append(const QByteArray& line, QString* error);
    // Hands the last sync to the sync thread and closes; nothing when closed.
    void Close();
    // Waits until every sync handed over so far is done.
    void WaitForSyncs();

    bool IsOpen() const { return fd_ >= 0; }
    // The file written now or last.
    const QString& FileName() const { return fileName_; }
    // Bytes in the file written now, its header included.
    qint64 Size() const { return size_; }

signals:
    // A sync failed; emitted on the sync thread.
    void syncFailed(const QString& error);

private:
    bool Create(const QString& path, QString* error);
    bool WriteAll(const QByteArray& bytes, QString* error);
    QString ErrorText(int code) const;
    void Sync();

    std::shared_ptr<JournalDisk> disk_;
    int fd_ = -1;
    QString fileName_;
    qint64 size_ = 0;
    bool unsynced_ = false;
    bool regular_ = true; // a regular file: synced, and cut back after a short write
    QTimer* syncTimer_;   // a child, so it moves with the file to another thread
    QThreadPool syncThread_;
};

struct JournalOptions {
    static constexpr qint64 kDefaultMaxFileBytes = 64 * 1024 * 1024;
    qint64 maxFileBytes = kDefaultMaxFileBytes; // a file that would grow past this ends
    std::shared_ptr<JournalDisk> disk;          // none: the system's calls
};

class JournalWriter;

// The journal of a session: one file per telemetry run (and per day and size, for long runs),
// a line per accepted telemetry line. Switched off, the file ends; a folder that cannot be
// written is told once and the run goes on without a file until the next run or day.
class TelemetryJournal : public QObject {
    Q_OBJECT
public:
    explicit TelemetryJournal(JournalOptions options = {}, QObject* parent = nullptr);
    ~TelemetryJournal() override; // writes what was handed over, closes, waits for the syncs

    void SetEnabled(bool on, const QString& folder);
    // Appends one line, opening the run's file at its first line.
    void Append(const QString& identity, const QDateTime& arrived, const TelemetryRecord& record,
                const RunConditions& conditions = {});
    // The run ended: the next line starts a new file, and a failure may be told again.
    void Close();
    // Blocks until everything handed over so far is written and synced; for tests.
    void WaitForWrites();

signals:
    void failed(const QString& error);
    // A file of the run was created (the first, or the next after midnight or the size).
    void fileOpened(const QString& path);

private:
    QThread thread_;
    JournalWriter* writer_; // lives on thread_; deleted there
};

} // namespace qm
