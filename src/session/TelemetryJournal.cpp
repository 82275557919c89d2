// SPDX-License-Identifier: GPL-3.0-or-later
#include "TelemetryJournal.h"

#include "CsvLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qm {
namespace {

constexpr int kMaxNumberedNames = 1000;

QString NumberedName(const QString& path, int number) {
    const QString suffix = u'.' + QFileInfo(path).suffix();
    return path.chopped(suffix.size()) + QStringLiteral(" (%1)").arg(number) + suffix;
}

// The new file's name must reach the disk too, or a power cut can lose the whole file.
void SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A descriptor of its own for the sync job, so closing the file cannot pull it away.
void SyncCopy(QThreadPool& pool, int fd) {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return;
    pool.start([copy] {
        ::fdatasync(copy);
        ::close(copy);
    });
}

} // namespace

QByteArray JournalHeaderLine() {
    return "DATE;" + CsvHeaderLine(CsvLayout::Advanced);
}

QByteArray JournalLine(const QDateTime& arrived, const TelemetryRecord& record) {
    QByteArray line = arrived.date().toString(Qt::ISODate).toLatin1();
    line += ';';
    AppendCsvRow(line, CsvLayout::Advanced, {arrived.time(), record});
    return line;
}

QString JournalFileName(const QString& folder, const QString& identity, const QDateTime& start) {
    const QString stamp = start.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    return QDir(folder).filePath(FileStem(identity, stamp) + QStringLiteral(".csv"));
}

TelemetryJournalFile::TelemetryJournalFile(QObject* parent) : QObject(parent) {
    syncTimer_.setInterval(kSyncMs);
    connect(&syncTimer_, &QTimer::timeout, this, &TelemetryJournalFile::Sync);
    // One thread: the syncs of a file happen in the order they were asked for.
    syncThread_.setMaxThreadCount(1);
}

TelemetryJournalFile::~TelemetryJournalFile() {
    Close();
    WaitForSyncs();
}

void TelemetryJournalFile::WaitForSyncs() {
    syncThread_.waitForDone();
}

bool TelemetryJournalFile::Open(const QString& path, QString* error) {
    Close();
    const QString folder = QFileInfo(path).absolutePath();
    if (!MakeFolder(folder, error) || !Create(path, error))
        return false;
    syncThread_.start([name = QFile::encodeName(folder)] { SyncFolder(name); });
    if (!WriteAll(JournalHeaderLine(), error))
        return false;
    syncTimer_.start();
    return true;
}

bool TelemetryJournalFile::Create(const QString& path, QString* error) {
    QString name = path;
    for (int number = 2; number <= kMaxNumberedNames; ++number) {
        // O_EXCL: a name taken meanwhile is never opened, so no earlier run is appended to.
        fd_ = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     0644);
        if (fd_ >= 0) {
            fileName_ = name;
            return true;
        }
        if (errno != EEXIST)
            break;
        name = NumberedName(path, number);
    }
    *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(name), qt_error_string(errno));
    return false;
}

bool TelemetryJournalFile::Append(const QByteArray& line, QString* error) {
    return IsOpen() && WriteAll(line, error);
}

bool TelemetryJournalFile::WriteAll(const QByteArray& bytes, QString* error) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int code = written < 0 ? errno : ENOSPC;
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName_),
                                                  qt_error_string(code));
            Close();
            return false;
        }
        data += written;
        left -= written;
    }
    unsynced_ = true;
    return true;
}

void TelemetryJournalFile::Sync() {
    if (IsOpen() && unsynced_)
        SyncCopy(syncThread_, fd_);
    unsynced_ = false;
}

void TelemetryJournalFile::Close() {
    syncTimer_.stop();
    if (!IsOpen())
        return;
    Sync();
    ::close(fd_);
    fd_ = -1;
}

} // namespace qm

namespace qm {

TelemetryJournal::TelemetryJournal(QObject* parent) : QObject(parent) {}

// Switched off, the file ends here; switched on again, the next line starts a new one.
void TelemetryJournal::SetEnabled(bool on, const QString& folder) {
    enabled_ = on;
    folder_ = folder;
    if (!on)
        file_.Close();
}

void TelemetryJournal::Append(const QString& identity, const QDateTime& arrived,
                              const TelemetryRecord& record) {
    if (!enabled_ || failed_ || folder_.isEmpty())
        return;
    QString error;
    if (!file_.IsOpen() && !file_.Open(JournalFileName(folder_, identity, arrived), &error)) {
        Fail(error);
        return;
    }
    if (!file_.Append(JournalLine(arrived, record), &error))
        Fail(error);
}

void TelemetryJournal::Close() {
    file_.Close();
    failed_ = false;
}

void TelemetryJournal::Fail(const QString& error) {
    failed_ = true;
    emit failed(error);
}

} // namespace qm
