// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The telemetry journal: every accepted telemetry line appended to a file as it arrives, so a
// crash or a power cut keeps the run recorded so far.
//
// Each line goes to the operating system with one write(2), never through a buffer of our own:
// a killed program loses at most the line being written. fdatasync runs every kSyncMs and at
// the end, so a power cut loses at most those last seconds. The syncs (and the folder's sync
// when a file is created) run on a thread of the journal's own, so the thread that writes never
// waits for the disk; the destructor waits for them.
//
// Threads: everything here is called on the owner's thread (the session's); only the sync jobs
// run elsewhere, each on a descriptor of its own.

#include "Protocol.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

namespace qm {

// "DATE;" and the extended table's header, ended by CR LF.
QByteArray JournalHeaderLine();
// The arrival date (yyyy-MM-dd) and the extended table's row for one line, ended by CR LF.
QByteArray JournalLine(const QDateTime& arrived, const TelemetryRecord& record);
// "<folder>/<identity> <yyyy-MM-dd HH-mm-ss>.csv": names that sort by the run's start, made safe
// as the export's names.
QString JournalFileName(const QString& folder, const QString& identity, const QDateTime& start);

class TelemetryJournalFile : public QObject {
    Q_OBJECT
public:
    static constexpr int kSyncMs = 5000;

    explicit TelemetryJournalFile(QObject* parent = nullptr);
    ~TelemetryJournalFile() override; // closes, and waits for the last sync

    // Creates a new file at `path` and writes the header; a missing folder is made. A taken
    // name becomes "<name> (2).csv" and so on: an earlier run is never touched. On failure
    // `error` says why.
    bool Open(const QString& path, QString* error);
    // Writes one whole line. A failed write closes the file and `error` says why.
    bool Append(const QByteArray& line, QString* error);
    // Hands the last sync to the sync thread and closes; nothing when closed.
    void Close();
    // Waits until every sync handed over so far is done.
    void WaitForSyncs();

    bool IsOpen() const { return fd_ >= 0; }
    // The file written now or last.
    const QString& FileName() const { return fileName_; }

private:
    bool Create(const QString& path, QString* error);
    bool WriteAll(const QByteArray& bytes, QString* error);
    void Sync();

    int fd_ = -1;
    QString fileName_;
    bool unsynced_ = false;
    QTimer syncTimer_;
    QThreadPool syncThread_;
};

// The journal of a session: one file per telemetry run, a line per accepted telemetry line.
// Switched off, the file ends; a folder that cannot be written is told once per run and the
// run goes on without a file.
class TelemetryJournal : public QObject {
    Q_OBJECT
public:
    explicit TelemetryJournal(QObject* parent = nullptr);

    void SetEnabled(bool on, const QString& folder);
    // Appends one line, opening the run's file at its first line.
    void Append(const QString& identity, const QDateTime& arrived, const TelemetryRecord& record);
    // The run ended: the next line starts a new file, and a failure may be told again.
    void Close();
    const TelemetryJournalFile& File() const { return file_; }

signals:
    void failed(const QString& error);

private:
    void Fail(const QString& error);

    TelemetryJournalFile file_;
    bool enabled_ = true;
    QString folder_;
    bool failed_ = false; // said once; tried again in the next run
};

} // namespace qm
