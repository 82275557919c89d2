// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlProcess.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcessEnvironment>

namespace qm::test {
namespace {

// Runs the built qm7350ctl and the simulator as child processes and gathers what they print.
// CtlProgram copies the program into a temporary folder; Start launches it there, Collect waits
// for the end and reads both outputs, and Run joins the two with an input text. SimServer keeps
// one simulator alive for its own lifetime and passes it command lines on standard input. A failed
// copy or launch throws nothing: it leaves Ready() false, which a test should check first.
constexpr int kGenerousMs = 60000; // matters only when a test fails

// No display: the program must not need one.
QProcessEnvironment Headless() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    return environment;
}

} // namespace

QJsonObject CtlRun::Json() const {
    // Output that is not a JSON object, an array included, gives an empty object here; tests of
    // list parse the array themselves.
    return QJsonDocument::fromJson(out).object();
}

std::string CtlRun::Describe() const {
    return "exit " + std::to_string(exitCode) + (finished ? "" : " (did not finish)") +
           "\nstdout:\n" + out.toStdString() + "\nstderr:\n" + err.toStdString();
}

CtlProgram::CtlProgram(int languageId, const QString& catalogue) {
    program_ = folder_.filePath(QStringLiteral("qm7350ctl"));
    // qm7350-report beside it draws the report's PDF.
    ready_ =
        folder_.isValid() && QFile::copy(QStringLiteral(QM7350CTL_PATH), program_) &&
        QFile::copy(QStringLiteral(QM7350_REPORT_PATH), FilePath(QStringLiteral("qm7350-report")));
    if (languageId != 0)
        WriteFile(QStringLiteral("qm7350.cfg"), QByteArray("[Parameters]\r\nLanguage=") +
                                                    QByteArray::number(languageId) + "\r\n");
    // Only the extension is kept: a path ending in ".enu" is copied as "qm7350.enu".
    if (!catalogue.isEmpty())
        ready_ = ready_ && QFile::copy(catalogue, FilePath(QStringLiteral("qm7350.") +
                                                           catalogue.section(u'.', -1)));
}

QString CtlProgram::WriteFile(const QString& name, const QByteArray& text) const {
    QFile file(FilePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
    return file.fileName();
}

std::unique_ptr<QProcess> CtlProgram::Start(const QStringList& arguments,
                                            const QString& errorFile) const {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(Headless());
    if (!errorFile.isEmpty())
        process->setStandardErrorFile(errorFile, QIODevice::Append);
    process->start(program_, arguments);
    process->waitForStarted(kGenerousMs);
    return process;
}

CtlRun CtlProgram::Collect(QProcess& process, const QElapsedTimer& started) {
    CtlRun run;
    run.finished = process.waitForFinished(kGenerousMs);
    // The time is taken before any kill, so the clean-up does not count. A process ended by a
    // signal reports -1, which keeps it apart from one that caught the signal and chose its exit
    // code.
    run.ms = started.elapsed();
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

CtlRun CtlProgram::Run(const QStringList& arguments, const QByteArray& input) const {
    QElapsedTimer started;
    started.start();
    const std::unique_ptr<QProcess> process = Start(arguments);
    process->write(input);
    // Ends the child's standard input; a command reading "-" would otherwise wait for more.
    process->closeWriteChannel();
    return Collect(*process, started);
}

SimServer::SimServer(const QStringList& options) {
    const QString link = folder_.filePath(QStringLiteral("thermostat"));
    process_.start(QStringLiteral(QM7350_SIM_PATH),
                   QStringList{QStringLiteral("--link"), link} + options);
    // The first line is the terminal's path: the device is served from then on.
    if (process_.waitForStarted(kGenerousMs) && process_.waitForReadyRead(kGenerousMs))
        link_ = link;
}

SimServer::~SimServer() {
    process_.kill();
    process_.waitForFinished();
}

void SimServer::Control(const QByteArray& line) {
    process_.write(line + '\n');
    // write() only queues the bytes and no event loop runs here, so this wait is what sends them.
    process_.waitForBytesWritten();
}

bool SimServer::ControlTaken(const QByteArray& line) {
    static const QByteArray kHelp = "Commands, one a line";
    const qsizetype before = errors_.count(kHelp);
    Control(line + "\nhelp");
    // waitForReadyRead watches the current read channel only, and the help answer comes on
    // standard error.
    process_.setReadChannel(QProcess::StandardError);
    bool taken = true;
    // The texts are gathered in errors_ and counted there, so an answer split between two reads is
    // still found. A timeout or the simulator's exit ends the loop with false.
    while (taken && errors_.count(kHelp) == before) {
        taken = process_.waitForReadyRead(kGenerousMs);
        errors_ += process_.readAllStandardError();
    }
    process_.setReadChannel(QProcess::StandardOutput);
    return taken;
}

} // namespace qm::test
