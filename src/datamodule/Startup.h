// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces of the program's start-up that do not need the main window, so that main.cpp
// stays a short list of steps and the pieces can be tested.

#include <QApplication>
#include <QLoggingCategory>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

namespace qm {

class TDM;
struct StartupValues;

// The driver options of the command line.
struct LaunchOptions {
    bool simulate = false; // --simulate: the built-in virtual thermostat
    QString port;          // --port PATH: this serial port is the thermostat
    bool connect = false;  // --connect: start the session as soon as the window is shown
};

// Qt's own texts (the Yes and No of message boxes, the file dialogs) in the language `languageId`
// stands for, from Qt's catalogue of the system (qtbase_<xx>.qm); English needs none. Returns
// the file loaded, empty when there is none.
QString LoadQtCatalogue(int languageId);

// Handles --help and --version (printing and ending the process) and usage errors.
LaunchOptions ParseCommandLine(const QCoreApplication& app);

// --- Answers without a display ---------------------------------------------------------------
// --help and --version print text only, so they are answered before the graphical application
// exists: over ssh or in a script there is no display to connect to. Without a display the
// whole command line is checked there first, so an unknown option still exits 1 with the
// parser's message.
bool IsConsoleRequest(const QStringList& arguments, const QProcessEnvironment& environment);
// Prints the answer in the language of the settings and ends the process. Returns only when
// the parser took the option for the value of another one (e.g. "--port --help").
void AnswerConsoleRequest(int& argc, char** argv);

// Start-up's own log lines, off unless QT_LOGGING_RULES="qm7350.startup.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcStartup)
// Says where the files are and which catalogue was loaded, once the program is ready to run.
void ReportStarted(const StartupValues& values, const QString& catalogue);

// The options that choose the driver, as they must be given again to a restarted program.
QStringList DriverArguments(const LaunchOptions& options);

// Copies the file locations into the data module and points its storage at the settings file.
void PrepareDataModule(TDM& dm, const StartupValues& values);
// The settings of the storage, the language and the device link's exchange log; then what went
// wrong on the way is reported in one message: a settings file that could not be read, a
// setting that is not an integer (its default is used), a log that is meant to be written but
// did not open.
void LoadDataModuleSettings(TDM& dm, const StartupValues& values);

// The text the error display shows for an exception: an AppError's message, a standard
// exception's description, or nothing for any other thrown object.
QString ExceptionMessage(std::exception_ptr error);

// The application's standard error display: a message box with the message.
void ShowErrorMessage(const QString& message);

// Runs `body`; an exception that leaves it is shown by `showError` instead of ending the
// process. The result is the program's exit code, always 0.
int RunGuarded(const std::function<void()>& body,
               const std::function<void(const QString&)>& showError = ShowErrorMessage);

// The application object: an exception that escapes an event handler is shown by the error
// display and the event loop goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace qm
