// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortCheck.h"

#include "CtlText.h"
#include "DeviceCommand.h"
#include "ExitCodes.h"
#include "FileNames.h"
#include "OfflineCommands.h"
#include "OpenFailure.h"
#include "PrintableText.h"

#include <QJsonArray>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace qm {
namespace {

// Finds out what can be known of one port, asking step by step. RunPortCheck looks the path up in
// the file system, takes the holder from the port list, and probes only a character device that
// nobody holds. The findings gather in one PortCheck, which becomes either a tab-separated line or
// a JSON object. Identity reads the answer without testing for it, so its callers first make sure
// there is one.
QString Identity(const PortCheck& check) {
    return QString::fromStdString(check.answer->identity);
}

// The order of the tests matters: the answer may be read only once it is known to exist, and the
// identity means something only after the port opened.
QString StateText(const PortCheck& check) {
    if (!check.serialPort)
        return CtlText::tr("не последовательный порт");
    if (!check.answer)
        return CtlText::tr("не проверен: порт занят");
    if (!check.answer->opened)
        return CtlText::tr("не открывается: %1").arg(check.openFailure);
    if (check.answer->identity.empty())
        return CtlText::tr("открывается, термостат не ответил");
    return CtlText::tr("термостат");
}

} // namespace

QString PortCheckText(const PortCheck& check) {
    const bool answered = check.answer && !check.answer->identity.empty();
    return QStringList{Printable(check.entry.port),
                       answered ? Printable(Identity(check)) : QStringLiteral("-"), QString(),
                       StateText(check), BusyText(check.entry)}
        .join(u'\t');
}

QJsonObject PortCheckJson(const PortCheck& check) {
    // Starts from the object that `list` prints, so the shared keys stay the same, and then
    // replaces what the probe knows better.
    QJsonObject json = PortListJson({check.entry}).first().toObject();
    const bool asked = check.answer.has_value();
    const bool opened = asked && check.answer->opened;
    const bool answered = opened && !check.answer->identity.empty();
    json.insert("description", answered ? QJsonValue(Identity(check)) : QJsonValue());
    json.insert("serial", QJsonValue());
    // Null means unknown. A busy port, or one that did not open, gives null; a plain file gives
    // false without being asked; an opened port gives true or false by whether an identity came.
    json.insert("thermostat", opened || !check.serialPort ? QJsonValue(answered) : QJsonValue());
    json.insert("opens", asked ? QJsonValue(opened) : QJsonValue());
    json.insert("identity", answered ? QJsonValue(Identity(check)) : QJsonValue());
    json.insert("error", asked && !opened ? QJsonValue(check.openFailure) : QJsonValue());
    return json;
}

int RunPortCheck(const QString& port, Driver& driver, const LinkEnvironment& environment,
                 int timeoutMs, CommandSink& sink, bool json) {
    struct stat info {};
    if (::stat(NativePath(port).constData(), &info) != 0) {
        sink.Error(QStringLiteral("%1: %2").arg(Printable(port), qt_error_string(errno)));
        return exitcode::kNoDevice;
    }
    PortCheck check;
    const std::optional<std::vector<PortEntry>> listed = ListPorts(driver);
    check.entry = listed && !listed->empty() ? listed->front() : PortEntry{};
    // Set after the entry is taken, so the output names the path as typed, even when the list gave
    // no entry.
    check.entry.port = port;
    check.serialPort = S_ISCHR(info.st_mode);
    if (check.serialPort && !check.entry.busy) {
        LinkTiming timing;
        // The timeout can only shorten the wait for the identity; a longer one leaves the default
        // window.
        timing.identityWindowMs = std::min(timing.identityWindowMs, timeoutMs);
        check.answer = ProbePort(driver, environment, timing);
        if (!check.answer->opened)
            check.openFailure = OpenFailureText(
                check.answer->status, NativePath(port).toStdString(), check.answer->holder);
    }
    // An array of one object, the same shape as the whole list's JSON.
    if (json)
        sink.PrintJson(QJsonArray{PortCheckJson(check)});
    else
        sink.Print({PortCheckText(check)});
    return exitcode::kDone;
}

} // namespace qm
