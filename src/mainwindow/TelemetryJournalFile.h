#pragma once
// The telemetry journal: every accepted telemetry line appended to a file as it arrives, so a
// crash or a power cut keeps the run recorded so far.
//
// Each line goes to the operating system with one write(2), never through a buffer of our own:
// a killed program loses at most the line being written. fdatasync runs every kSyncMs and at
// the end, so a power cut loses at most those last seconds. Everything here runs on the
// user-interface thread.

#include "Protocol.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

namespace qm {

// "DATE;" and the extended table's header, ended by CR LF.
QByteArray JournalHeaderLine();
// The arrival date (yyyy-MM-dd) and the extended table's row for one line, ended by CR LF.
QByteArray JournalLine(const QDateTime& arrived, const TelemetryRecord& record);
// "<AppDataPath>/Telemetry/<identity> yyyy-MM-dd HH-mm-ss.csv", made safe as the export's name;
// whatever the language, the names sort by the time the journal started.
QString JournalFileName(const QString& appDataPath, const QString& identity,
                        const QDateTime& start);

class TelemetryJournalFile : public QObject {
    Q_OBJECT
public:
    static constexpr int kSyncMs = 5000;

    explicit TelemetryJournalFile(QObject* parent = nullptr);
    ~TelemetryJournalFile() override; // closes

    // Creates a new file at `path` and writes the header; a missing folder is made. A taken
    // name becomes "<name> (2).csv" and so on: an earlier run is never touched. On failure
    // `error` says why.
    bool Open(const QString& path, QString* error);
    // Writes one whole line. A failed write closes the file and `error` says why.
    bool Append(const QByteArray& line, QString* error);
    // Flushes to disk and closes; nothing when closed.
    void Close();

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
};

} // namespace qm
