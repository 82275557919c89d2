// SPDX-License-Identifier: GPL-3.0-or-later
#include "TelemetryJournal.h"

#include "CsvLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

constexpr int kMaxNumberedNames = 1000;

// "run (2).csv", or "run (2)" for a name without a suffix.
QString NumberedName(const QString& path, int number) {
    const QString suffix = QFileInfo(path).suffix();
    const QString tail = suffix.isEmpty() ? QString() : u'.' + suffix;
    return path.chopped(tail.size()) + QStringLiteral(" (%1)").arg(number) + tail;
}

// The new file's name must reach the disk too, or a power cut can lose the whole file.
void SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

ssize_t JournalDisk::Write(int fd, const char* data, std::size_t size) {
    return ::write(fd, data, size);
}

int JournalDisk::Sync(int fd) {
    return ::fdatasync(fd);
}

int JournalDisk::Truncate(int fd, off_t length) {
    return ::ftruncate(fd, length);
}

QByteArray JournalHeaderLineWithoutConditions() {
    return "DATE;" + CsvHeaderLine(CsvLayout::Advanced);
}

QByteArray JournalHeaderLine() {
    return JournalHeaderLineWithoutConditions().chopped(2) +
           ";SETPOINT;RUNNING;PROGRAM;LIMIT_LOW;LIMIT_HIGH\r\n";
}

QByteArray JournalLine(const QDateTime& arrived, const TelemetryRecord& record,
                       const RunConditions& conditions) {
    QByteArray line = arrived.date().toString(Qt::ISODate).toLatin1();
    line += ';';
    AppendCsvRow(line, CsvLayout::Advanced, {arrived.time(), record});
    line.chop(2); // the conditions go before the line end
    const auto real = [&line](const std::optional<double>& value) {
        line += ';';
        if (value)
            line += CsvReal(*value);
    };
    real(conditions.setPoint);
    line += ';';
    if (conditions.running)
        line += *conditions.running ? '1' : '0';
    line += ';';
    if (conditions.program)
        line += QByteArray::number(*conditions.program);
    real(conditions.lowLimit);
    real(conditions.highLimit);
    line += "\r\n";
    return line;
}

QString JournalFileName(const QString& folder, const QString& identity, const QDateTime& start) {
    const QString stamp = start.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    return QDir(folder).filePath(FileStem(identity, stamp) + QStringLiteral(".csv"));
}

// --- One file --------------------------------------------------------------------------------

TelemetryJournalFile::TelemetryJournalFile(std::shared_ptr<JournalDisk> disk, QObject* parent)
    : QObject(parent), disk_(disk ? std::move(disk) : std::make_shared<JournalDisk>()),
      syncTimer_(new QTimer(this)) {
    syncTimer_->setInterval(kSyncMs);
    connect(syncTimer_, &QTimer::timeout, this, &TelemetryJournalFile::Sync);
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
    syncTimer_->start();
    return true;
}

bool TelemetryJournalFile::Adopt(int fd, const QString& name, QString* error) {
    Close();
    struct stat info {};
    regular_ = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    fd_ = fd;
    fileName_ = name;
    size_ = 0;
    if (!WriteAll(JournalHeaderLine(), error))
        return false;
    syncTimer_->start();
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
            size_ = 0;
            regular_ = true;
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

QString TelemetryJournalFile::ErrorText(int code) const {
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName_), qt_error_string(code));
}

// A write the disk cut short leaves part of the line behind: it is cut off again, so a reader
// (and the next run's tools) find whole lines only.
bool TelemetryJournalFile::WriteAll(const QByteArray& bytes, QString* error) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = disk_->Write(fd_, data, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            *error = ErrorText(written < 0 ? errno : ENOSPC);
            if (left != bytes.size() && regular_)
                disk_->Truncate(fd_, static_cast<off_t>(size_));
            Close();
            return false;
        }
        data += written;
        left -= written;
    }
    size_ += bytes.size();
    unsynced_ = true;
    return true;
}

// A descriptor of its own for the sync job, so closing the file cannot pull it away.
void TelemetryJournalFile::Sync() {
    if (!IsOpen() || !unsynced_ || !regular_)
        return;
    unsynced_ = false;
    const int copy = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return;
    syncThread_.start([this, copy, disk = disk_, name = QDir::toNativeSeparators(fileName_)] {
        const bool synced = disk->Sync(copy) == 0;
        const int code = errno;
        ::close(copy);
        if (!synced)
            emit syncFailed(QStringLiteral("%1: %2").arg(name, qt_error_string(code)));
    });
}

void TelemetryJournalFile::Close() {
    syncTimer_->stop();
    if (!IsOpen())
        return;
    Sync();
    ::close(fd_);
    fd_ = -1;
}

// --- The session's journal -------------------------------------------------------------------

// Lives on the journal's thread: every file call is made there.
class JournalWriter : public QObject {
public:
    JournalWriter(TelemetryJournal& journal, JournalOptions options)
        : journal_(journal), maxBytes_(options.maxFileBytes),
          file_(new TelemetryJournalFile(std::move(options.disk), this)) {
        connect(file_, &TelemetryJournalFile::syncFailed, this,
                [this](const QString& error) { Tell(error); });
    }

    void SetEnabled(bool on, const QString& folder) {
        enabled_ = on;
        folder_ = folder;
        if (!on)
            file_->Close();
    }

    void Append(const QString& identity, const QDateTime& arrived, const QByteArray& line) {
        if (!enabled_ || folder_.isEmpty())
            return;
        const QDate day = arrived.date();
        if (day != day_) {
            day_ = day;
            told_ = stopped_ = false; // a new day may find the disk mended
            file_->Close();
        }
        if (stopped_)
            return;
        if (file_->IsOpen() && Full(line))
            file_->Close();
        QString error;
        if (!file_->IsOpen()) {
            if (!file_->Open(JournalFileName(folder_, identity, arrived), &error)) {
                Stop(error);
                return;
            }
            Post([journal = &journal_, name = file_->FileName()] {
                emit journal->fileOpened(name);
            });
        }
        if (!file_->Append(line, &error))
            Stop(error);
    }

    void Close() {
        file_->Close();
        told_ = stopped_ = false;
    }

    void WaitForSyncs() { file_->WaitForSyncs(); }

private:
    // A file with lines in it ends before it grows past the size; one line always fits.
    bool Full(const QByteArray& line) const {
        return file_->Size() > JournalHeaderLine().size() &&
               file_->Size() + line.size() > maxBytes_;
    }

    void Stop(const QString& error) {
        stopped_ = true;
        Tell(error);
    }

    void Tell(const QString& error) {
        if (told_)
            return;
        told_ = true;
        Post([journal = &journal_, error] { emit journal->failed(error); });
    }

    // To the journal's owner, on its thread.
    template <typename Job> void Post(Job job) {
        QMetaObject::invokeMethod(&journal_, std::move(job), Qt::QueuedConnection);
    }

    TelemetryJournal& journal_;
    const qint64 maxBytes_;
    TelemetryJournalFile* file_; // a child
    bool enabled_ = true;
    QString folder_;
    QDate day_;            // of the last line
    bool told_ = false;    // a failure was told in this run and day
    bool stopped_ = false; // a write failed: no file until the next run or day
};

TelemetryJournal::TelemetryJournal(JournalOptions options, QObject* parent)
    : QObject(parent), writer_(new JournalWriter(*this, std::move(options))) {
    thread_.setObjectName(QStringLiteral("qm7350 telemetry journal"));
    writer_->moveToThread(&thread_);
    thread_.start();
}

// Jobs run in the order they were posted, so the writer's end comes after every line.
TelemetryJournal::~TelemetryJournal() {
    QMetaObject::invokeMethod(
        writer_, [writer = writer_] { delete writer; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void TelemetryJournal::SetEnabled(bool on, const QString& folder) {
    QMetaObject::invokeMethod(writer_,
                              [writer = writer_, on, folder] { writer->SetEnabled(on, folder); });
}

// The line is made here, where the record is; the writer only writes it.
void TelemetryJournal::Append(const QString& identity, const QDateTime& arrived,
                              const TelemetryRecord& record, const RunConditions& conditions) {
    QMetaObject::invokeMethod(writer_, [writer = writer_, identity, arrived,
                                        line = JournalLine(arrived, record, conditions)] {
        writer->Append(identity, arrived, line);
    });
}

void TelemetryJournal::Close() {
    QMetaObject::invokeMethod(writer_, [writer = writer_] { writer->Close(); });
}

void TelemetryJournal::WaitForWrites() {
    QMetaObject::invokeMethod(
        writer_, [writer = writer_] { writer->WaitForSyncs(); }, Qt::BlockingQueuedConnection);
}

} // namespace qm
