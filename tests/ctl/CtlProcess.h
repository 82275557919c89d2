// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// qm7350ctl as a process, for tests of the whole program: a copy of it in a folder of its own
// (so its data folder, settings and telemetry journal are the test's), run without a display,
// and qm7350-sim serving a virtual thermostat on a pseudo-terminal.

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace qm::test {

struct CtlRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    qint64 ms = 0;
    bool finished = false;

    QString Out() const { return QString::fromUtf8(out); }
    QString Err() const { return QString::fromUtf8(err); }
    QJsonObject Json() const;
    // For failure messages: the exit code and both outputs.
    std::string Describe() const;
};

class CtlProgram {
public:
    // languageId 0 leaves the settings file out; a catalogue path is copied beside the program.
    explicit CtlProgram(int languageId = 1049, const QString& catalogue = {});

    bool Ready() const { return ready_; }
    QString Folder() const { return folder_.path(); }
    QString FilePath(const QString& name) const { return folder_.filePath(name); }
    QString WriteFile(const QString& name, const QByteArray& text) const;

    CtlRun Run(const QStringList& arguments, const QByteArray& input = {}) const;
    // Started, for tests that signal it; the caller waits for it. `errorFile`: standard error
    // goes there (a terminal's path, say) instead of to the test.
    std::unique_ptr<QProcess> Start(const QStringList& arguments,
                                    const QString& errorFile = {}) const;
    static CtlRun Collect(QProcess& process, const QElapsedTimer& started);

private:
    QTemporaryDir folder_;
    QString program_;
    bool ready_ = false;
};

// qm7350-sim with a symbolic link to its terminal; killed at the end.
class SimServer {
public:
    explicit SimServer(const QStringList& options = {});
    ~SimServer();

    bool Ready() const { return !link_.isEmpty(); }
    const QString& Link() const { return link_; }
    void Control(const QByteArray& line);
    // As Control, and returns once the simulator has taken the line: it answers the "help"
    // sent after it, in order.
    bool ControlTaken(const QByteArray& line);

private:
    QTemporaryDir folder_;
    QProcess process_;
    QString link_;
    QByteArray errors_; // what it wrote on standard error so far
};

} // namespace qm::test
