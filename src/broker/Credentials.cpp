// SPDX-License-Identifier: GPL-3.0-or-later
#include "Credentials.h"

#include "BrokerText.h"
#include "KeyValueLines.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

// Reads the broker's user name and password from a file, after checking what kind of file it is,
// who owns it and who may read it. ReadCredentialsFile opens the file, gathers those facts from
// the open descriptor and lets CredentialsFileProblem judge them; the content is read just when
// that finds nothing wrong. ParseCredentials then takes the text apart. A failure at any stage
// returns an error and empty credentials.
constexpr qint64 kLargestFile = 4096; // two short lines

// getpwuid returns a pointer to storage that a later call may overwrite, so the name is copied at
// once. A uid without an account entry gives an empty name, and UserText then shows the number.
QString UserName(unsigned uid) {
    const passwd* entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

QString UserText(unsigned uid, const QString& name) {
    return name.isEmpty() ? QString::number(uid) : name;
}

// Stops at the first bad line; what was read until then is left for the caller to drop.
CredentialsParse ParseLines(const QByteArray& text) {
    CredentialsParse result;
    bool haveUser = false;
    bool havePassword = false;
    for (const KeyValueLine& line : ReadKeyValueLines(text)) {
        const int number = line.number;
        const QString& key = line.key;
        const QString& value = line.value;
        if (!line.hasEquals || (key != QLatin1String("user") && key != QLatin1String("password"))) {
            result.error =
                BrokerText::tr("строка %1: ожидается \"user = ИМЯ\" или \"password = ПАРОЛЬ\"")
                    .arg(number);
            return result;
        }
        // Refers to the flag of the key on this line, so the test below and the assignment after
        // the checks work on the same one.
        bool& seen = key == QLatin1String("user") ? haveUser : havePassword;
        // A repeated key is an error rather than the last one winning, even when both values are
        // equal.
        if (seen) {
            result.error = BrokerText::tr("строка %1: %2 указан второй раз").arg(number).arg(key);
            return result;
        }
        if (value.isEmpty()) {
            result.error = BrokerText::tr("строка %1: пустое значение %2").arg(number).arg(key);
            return result;
        }
        seen = true;
        (key == QLatin1String("user") ? result.credentials.user : result.credentials.password) =
            value;
    }
    // Also the answer for an empty file or one with nothing but comments.
    if (!haveUser || !havePassword)
        result.error = BrokerText::tr("нужны строки \"user = ИМЯ\" и \"password = ПАРОЛЬ\"");
    return result;
}

} // namespace

// Wipes what ParseLines had gathered before the bad line, so a password never leaves together with
// an error.
CredentialsParse ParseCredentials(const QByteArray& text) {
    CredentialsParse result = ParseLines(text);
    if (!result.error.isEmpty())
        result.credentials = {};
    return result;
}

// Works on facts passed in and touches no file, so each rule can be tried with made-up values. The
// first broken rule is the one reported: type, then owner, then mode.
QString CredentialsFileProblem(const QString& path, const CredentialsFileFacts& facts,
                               unsigned user, const QString& userName) {
    if (!facts.regular)
        return BrokerText::tr("файл учётных данных %1 не является обычным файлом").arg(path);
    // The path and names go into one arg call, which fills all places at once; with chained calls
    // a "%2" inside the path would be replaced as well.
    if (facts.owner != user)
        return BrokerText::tr("файл учётных данных %1 принадлежит пользователю %2, а программа "
                              "работает от имени %3; он должен принадлежать %3 (chown %3 %1)")
            .arg(path, UserText(facts.owner, facts.ownerName), UserText(user, userName));
    // Tests the read bit for others: 0640 passes, while 0644 is refused and shown as "0644".
    if (facts.mode & S_IROTH)
        return BrokerText::tr("файл учётных данных %1 доступен для чтения всем (права %2); "
                              "закройте его: chmod o-rwx %1")
            .arg(path, QString::number(facts.mode & 07777, 8).rightJustified(4, u'0'));
    return {};
}

CredentialsRead ReadCredentialsFile(const QString& path) {
    CredentialsRead result;
    // O_CLOEXEC keeps the descriptor from programs started later, and O_NOCTTY keeps a terminal
    // given as the path from becoming the controlling terminal.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.error = BrokerText::tr("файл учётных данных %1 не открывается: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return result;
    }
    // Facts come from the descriptor, not the path, so they describe the very file that is read
    // even if the path is replaced meanwhile. Zeroed first: should fstat fail, the mode stays 0,
    // which is no regular file, and the file is refused.
    struct stat st {};
    ::fstat(fd, &st);
    const CredentialsFileFacts facts{S_ISREG(st.st_mode), st.st_uid, UserName(st.st_uid),
                                     st.st_mode & 07777u};
    // The effective user, since that is the identity the system uses for file access.
    const unsigned user = ::geteuid();
    result.error = CredentialsFileProblem(path, facts, user, UserName(user));
    QByteArray text;
    if (result.error.isEmpty()) {
        QFile file;
        // A QFile opened on a descriptor does not close it by default, hence the explicit close
        // below, which the refused case needs too.
        if (file.open(fd, QIODevice::ReadOnly))
            text = file.read(kLargestFile + 1);
        // One byte beyond the limit was requested above, so 4096 bytes pass and 4097 are refused.
        if (text.size() > kLargestFile)
            result.error = BrokerText::tr("файл учётных данных %1 слишком велик").arg(path);
    }
    ::close(fd);
    if (!result.error.isEmpty())
        return result;
    const CredentialsParse parsed = ParseCredentials(text);
    if (!parsed.error.isEmpty())
        result.error = BrokerText::tr("файл учётных данных %1: %2").arg(path, parsed.error);
    // Needs no check for an error: ParseCredentials has already emptied the credentials in that
    // case.
    result.credentials = parsed.credentials;
    return result;
}

} // namespace qm
