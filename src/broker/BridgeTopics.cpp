// SPDX-License-Identifier: GPL-3.0-or-later
#include "BridgeTopics.h"

#include "BrokerText.h"
#include "RegulationInput.h"

#include <QRegularExpression>

#include <optional>

namespace qm {
namespace {

// Builds and takes apart the topic names under "<prefix>/<id>/". DeviceId reduces a thermostat's
// identity or port to one topic level, and the filter and topic builders put it after the prefix.
// Incoming topics go back through ParseCommandTopic for one known device, or through ParseLabTopic
// when the device is still to be found. The command table is read in both directions, by
// ParseCommandTopic and CommandLeaf, so a command's spelling stands in one place. The builders do
// not check the prefix; PrefixProblem has to pass first.
QString Sanitized(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // Plain ASCII ranges rather than a Unicode letter test: a Cyrillic letter becomes '_' as
        // well. Replacing '/', '+' and '#' keeps the id a single level without wildcards.
        const bool kept = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
                          (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        if (!kept)
            c = u'_';
    }
    return text;
}

// The commands under "set/", by the leaf of their topic.
struct CommandName {
    const char* name;
    BridgeCommand command;
};
constexpr CommandName kCommands[] = {
    {"set/setpoint", BridgeCommand::SetPoint},   {"set/run", BridgeCommand::Run},
    {"set/limits", BridgeCommand::Limits},       {"set/program", BridgeCommand::Program},
    {"set/telemetry", BridgeCommand::Telemetry},
};

// Keeps the whole path below /dev/, so "/dev/pts/3" gives "pts/3" and, once sanitized, "pts_3"
// instead of a bare "3". Other paths give their last part.
QString PortName(const QString& port) {
    if (port.startsWith(QLatin1String("/dev/")))
        return port.mid(5);
    return port.section(u'/', -1);
}

} // namespace

QString DeviceId(const QString& identity, const QString& port) {
    // Accepts spaces or colons after SN and stops at white space or ';': "SN: 004711; x" gives
    // "004711".
    static const QRegularExpression serial(QStringLiteral("\\bSN[\\s:]+([^\\s;]+)"));
    const QRegularExpressionMatch match = serial.match(identity);
    const QString id = match.hasMatch() ? match.captured(1) : PortName(port);
    // An empty id would make an empty topic level, so '_' stands in, for example when there is
    // neither a serial number nor a port name.
    return id.isEmpty() ? QStringLiteral("_") : Sanitized(id);
}

// C0, DEL and C1: a broker refuses them in topics and client ids, and a log shows them wrong.
std::optional<char16_t> ControlCharacter(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            return u;
    }
    return std::nullopt;
}

QString PrefixProblem(const QString& prefix) {
    if (prefix.isEmpty())
        return BrokerText::tr("префикс тем пуст");
    // Comes before the checks that quote the prefix, so a raw control character never gets into a
    // message. It is named by its code instead: a tab is shown as U+0009.
    if (const std::optional<char16_t> c = ControlCharacter(prefix))
        return BrokerText::tr("префикс тем содержит управляющий символ %1")
            .arg(QStringLiteral("U+") +
                 QString::number(*c, 16).toUpper().rightJustified(4, QLatin1Char('0')));
    if (prefix.contains(u'+') || prefix.contains(u'#') || prefix.contains(QChar(0)))
        return BrokerText::tr("префикс тем \"%1\" содержит + или #").arg(prefix);
    // One test covers a leading, a trailing and a doubled slash: "/lab", "lab/" and "lab//a" all
    // split into a list with an empty string. "lab/hall" passes.
    if (prefix.split(u'/').contains(QString()))
        return BrokerText::tr("префикс тем \"%1\" содержит пустой уровень").arg(prefix);
    return {};
}

QByteArray DeviceTopic(const QString& prefix, const QString& id, const char* leaf) {
    return (prefix + u'/' + id + u'/').toUtf8() + leaf;
}

QByteArray CommandFilter(const QString& prefix, const QString& id) {
    return DeviceTopic(prefix, id, "set/#");
}

QByteArray ProgramPutFilter(const QString& prefix, const QString& id) {
    return DeviceTopic(prefix, id, "program/#");
}

CommandTopic ParseCommandTopic(const QString& prefix, const QString& id, const QString& topic) {
    // The closing slash matters: without it, the topics of device "0047110" would also match
    // device "004711".
    const QString root = prefix + u'/' + id + u'/';
    if (!topic.startsWith(root))
        return {};
    const QStringList levels = topic.mid(root.size()).split(u'/');
    if (levels.size() == 2 && levels[0] == QLatin1String("set")) {
        const QString leaf = topic.mid(root.size());
        for (const CommandName& entry : kCommands)
            if (leaf == QLatin1String(entry.name))
                return {entry.command, -1};
        return {};
    }
    // "lab/004711/program/03/put" splits into "program", "03", "put" and gives program 3. A bad
    // number still returns ProgramPut, with -1, so the caller can tell a wrong number from an
    // unknown command.
    if (levels.size() == 3 && levels[0] == QLatin1String("program") &&
        levels[2] == QLatin1String("put")) {
        // The number as the command line takes it: "3" and "03" alike.
        const std::optional<int> number = RegulationInput::ProgramNumber(levels[1]).value;
        return {BridgeCommand::ProgramPut, number.value_or(-1)};
    }
    return {};
}

const char* CommandLeaf(BridgeCommand command) {
    for (const CommandName& entry : kCommands)
        if (entry.command == command)
            return entry.name;
    return nullptr;
}

LabTopic ParseLabTopic(const QString& prefix, const QString& topic) {
    const QString root = prefix + u'/';
    if (!topic.startsWith(root))
        return {};
    // For "lab/004711/set/run" the root is 4 characters long and the next slash is at 10, which
    // gives id "004711" and leaf "set/run".
    const qsizetype slash = topic.indexOf(u'/', root.size());
    // Refuses a missing slash (-1), an empty id ("lab//state") and an empty leaf ("lab/004711/").
    if (slash <= root.size() || slash + 1 >= topic.size())
        return {};
    return {topic.mid(root.size(), slash - root.size()), topic.mid(slash + 1)};
}

QByteArray LabFilter(const QString& prefix, const char* leaf) {
    // '+' stands for exactly one level, which fits because a device id never contains a slash.
    return (prefix + QStringLiteral("/+/")).toUtf8() + leaf;
}

QString LinkName(LinkState link) {
    switch (link) {
    case LinkState::Connected:
        return QStringLiteral("connected");
    // The first connection attempt is published as "reconnecting" too; readers of the state see
    // three words for five link states.
    case LinkState::Connecting:
    case LinkState::Reconnecting:
        return QStringLiteral("reconnecting");
    case LinkState::Closed:
    case LinkState::Lost:
        break;
    }
    return QStringLiteral("lost");
}

} // namespace qm
