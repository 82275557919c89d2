// SPDX-License-Identifier: GPL-3.0-or-later
// qm7350: start-up. Fixes the file locations (a further window on the same data folder gets a
// log folder of its own) and creates the data folder, loads the language
// before the first window, creates the main window and then the data module, reads the settings
// (reporting a log that does not open) and runs the event loop until the main window closes. An
// error during start-up is shown and ends the program; the exit code is always 0.

#include "AppLinkEnvironment.h"
#include "DriverChoice.h"
#include "FormatSettings.h"
#include "LanguageModule.h"
#include "LogFolderLock.h"
#include "Startup.h"
#include "StartupValues.h"
#include "TDM.h"
#include "TerminationSignals.h"
#include "TfrmThermostat.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// For tests of the whole program: QM7350_AUTOCLICK names a button (its objectName) that is
// clicked once, as the operator would, as soon as it takes clicks (e.g. "cbTelemetry" once a
// session is open).
void ClickWhenEnabled(QWidget* window) {
    const QString name = qEnvironmentVariable("QM7350_AUTOCLICK");
    auto* button = name.isEmpty() ? nullptr : window->findChild<QAbstractButton*>(name);
    if (!button)
        return;
    auto* timer = new QTimer(button);
    QObject::connect(timer, &QTimer::timeout, button, [button, timer] {
        if (!button->isEnabled())
            return;
        button->click();
        timer->deleteLater();
    });
    timer->start(50);
}

void Run(qm::Application& app) {
    qm::StartupValues& values = qm::AppStartup();
    values = qm::ReadStartupValues(QCoreApplication::applicationFilePath());
    qm::CreateDataFolder(values.AppDataPath); // before the window opens the event log
    const QString catalogue = qm::LoadLanguageModule(values.Language, values.ExecutablePath);
    qm::LoadQtCatalogue(values.Language);
    const qm::LaunchOptions options = qm::ParseCommandLine(app); // --help in that language

    qm::DriverChoice driver(options.simulate, options.port.toStdString());
    qm::AppLinkEnvironment environment;
    // Before the window opens the event log: a further window on this data folder writes its
    // logs in a folder of its own. Given up by the data module, which outlives the logs.
    qm::LogFolderLock logLock;
    qm::PlaceLogs(
        values, logLock.Take(values.AppDataPath, QFileInfo(values.ExecutablePath).fileName(), [&] {
            return qm::PortForLogs(options.simulate, options.port, driver.driver());
        }));
    // Declared before the window so that the window is destroyed first, also on an error: the
    // data module outlives it and writes the settings file last.
    std::unique_ptr<qm::TDM> dm;
    auto window = std::make_unique<qm::TfrmThermostat>(qm::WindowSettings{
        values.AppDataPath, values.EventLogFileName, values.UseLogEvents,
        qm::LocaleForLanguageId(values.Language), options.port, !logLock.First()});
    dm = std::make_unique<qm::TDM>(*window, driver.driver(), environment);
    dm->SetRestartArguments(qm::DriverArguments(options));
    dm->SetLogLock(&logLock);
    qm::PrepareDataModule(*dm, values);
    window->SetDataModule(*dm);
    qm::LoadDataModuleSettings(*dm, values);

    qm::TerminationSignals closeOnSignal([&window] { window->close(); });
    qm::ReportStarted(values, catalogue);
    window->show();
    // As a click on the session button, once the window is up.
    if (options.connect)
        QTimer::singleShot(0, window->findChild<QToolButton*>(QStringLiteral("AdvShapeButton1")),
                           &QToolButton::click);
    ClickWhenEnabled(window.get());
    app.exec();
}

} // namespace

int main(int argc, char** argv) {
    // Text-only answers need no display.
    if (qm::IsConsoleRequest(QStringList(argv, argv + argc),
                             QProcessEnvironment::systemEnvironment()))
        qm::AnswerConsoleRequest(argc, argv);
    qm::Application app(argc, argv);
    return qm::RunGuarded([&app] { Run(app); });
}
