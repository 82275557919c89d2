/*
 * Keeps one CSV journal at a time on a raw POSIX descriptor. Open closes the previous journal,
 * creates the next, syncs its folder, writes the header and then starts the sync timer. The header
 * and the lines from Append both pass through WriteAll, which marks the data unsynced until the
 * next timer tick or Close. A failed write closes the file, so Append returns false until Open
 * succeeds again.
 */
#include "TelemetryJournalFile.h"

#include "CsvTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qm {
namespace {

constexpr int kMaxNumberedNames = 1000;

// The number goes before the last dot: "run.csv" with 2 gives "run (2).csv".
QString NumberedName(const QString& path, int number) {
    const QString suffix = u'.' + QFileInfo(path).suffix();
    return path.chopped(suffix.size()) + QStringLiteral(" (%1)").arg(number) + suffix;
}

// The new file's name must reach the disk too, or a power cut can lose the whole file.
void SyncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

// Must name the same layout as JournalLine, or the header would not match the columns of the rows.
QByteArray JournalHeaderLine() {
    return "DATE;" + CsvHeaderLine(CsvLayout::Advanced);
}

QByteArray JournalLine(const QDateTime& arrived, const TelemetryRecord& record) {
    QByteArray line = arrived.date().toString(Qt::ISODate).toLatin1();
    line += ';';
    AppendCsvRow(line, CsvLayout::Advanced, {arrived.time(), record});
    return line;
}

QString JournalFileName(const QString& appDataPath, const QString& identity,
                        const QDateTime& start) {
    return QDir(appDataPath + QStringLiteral("/Telemetry"))
        .filePath(FileStem(identity, start.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"))) +
                  QStringLiteral(".csv"));
}

TelemetryJournalFile::TelemetryJournalFile(QObject* parent) : QObject(parent) {
    syncTimer_.setInterval(kSyncMs);
    connect(&syncTimer_, &QTimer::timeout, this, &TelemetryJournalFile::Sync);
}

TelemetryJournalFile::~TelemetryJournalFile() {
    Close();
}

bool TelemetryJournalFile::Open(const QString& path, QString* error) {
    Close();
    const QString folder = QFileInfo(path).absolutePath();
    if (!MakeFolder(folder, error) || !Create(path, error))
        return false;
    SyncFolder(folder);
    if (!WriteAll(JournalHeaderLine(), error))
        return false;
    syncTimer_.start();
    return true;
}

bool TelemetryJournalFile::Create(const QString& path, QString* error) {
    QString name = path;
    // The first pass tries the path itself; `number` belongs to the next try. Each name is built
    // from the original path, so numbers do not pile up as in "run (2) (3).csv".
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
            // Taken before Close, whose own system calls can overwrite errno. A write of zero
            // bytes sets no errno, so it is reported as a full disk.
            const int code = written < 0 ? errno : ENOSPC;
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName_),
                                                  qt_error_string(code));
            Close();
            return false;
        }
        // A write may take only a part: with 100 bytes left and 60 written, the next pass sends
        // the last 40.
        data += written;
        left -= written;
    }
    unsynced_ = true;
    return true;
}

void TelemetryJournalFile::Sync() {
    if (IsOpen() && unsynced_)
        ::fdatasync(fd_);
    unsynced_ = false;
}

void TelemetryJournalFile::Close() {
    syncTimer_.stop();
    if (!IsOpen())
        return;
    // Has to run before fd_ is reset, since Sync skips a closed file.
    Sync();
    ::close(fd_);
    fd_ = -1;
}

} // namespace qm
