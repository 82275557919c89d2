// SPDX-License-Identifier: GPL-3.0-or-later
#include "Startup.h"

#include "Errors.h"
#include "FormatSettings.h"
#include "LanguageModule.h"
#include "StartupValues.h"
#include "TDM.h"

#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

namespace qm {

// Supplies the steps that bring the program up: command line, translations, data module settings
// and the display of errors. IsConsoleRequest works on plain strings, so it can decide before an
// application object exists; AnswerConsoleRequest then creates a QCoreApplication for the parser.
// PrepareDataModule must precede LoadDataModuleSettings, which reads from the storage the former
// pointed at its file. RunGuarded and Application::notify both turn exceptions into text through
// ExceptionMessage.
Q_LOGGING_CATEGORY(lcStartup, "qm7350.startup", QtWarningMsg)

namespace {

// Shared by the console and the graphical application object, so --version answers alike under
// both; the error boxes take their title from the name.
void SetApplicationIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("qm7350"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QM7350_VERSION));
}

} // namespace

QString LoadQtCatalogue(int languageId) {
    // Static because Qt keeps only a pointer to an installed translator. Removing it first lets a
    // second call replace the earlier catalogue, also when the new language is English and nothing
    // is installed.
    static QTranslator translator;
    QCoreApplication::removeTranslator(&translator);
    const QLocale locale = LocaleForLanguageId(languageId);
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return {};
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        return {};
    QCoreApplication::installTranslator(&translator);
    // The search may settle on a less specific file, such as qtbase_de.qm for de_DE, so the path
    // is asked of the translator.
    return translator.filePath();
}

LaunchOptions ParseCommandLine(const QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QApplication::translate("Startup", "Программа управления термостатом QM7350."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QApplication::translate("Startup", "Встроенный виртуальный термостат вместо прибора."));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QApplication::translate("Startup", "Открыть этот последовательный порт как термостат."),
        QStringLiteral("PATH"));
    const QCommandLineOption connect(
        QStringLiteral("connect"),
        QApplication::translate("Startup", "Начать сеанс связи сразу после запуска."));
    parser.addOption(simulate);
    parser.addOption(port);
    parser.addOption(connect);
    // Ends the process itself on help, version or an unknown option, so the lines below see only a
    // command line that parsed.
    parser.process(app);

    LaunchOptions options;
    options.simulate = parser.isSet(simulate);
    options.port = parser.value(port);
    options.connect = parser.isSet(connect);
    // Tests isSet rather than the text, so that an empty --port= conflicts with --simulate as
    // well.
    if (options.simulate && parser.isSet(port)) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QApplication::translate(
                         "Startup", "Параметры --simulate и --port исключают друг друга.")));
        std::exit(EXIT_FAILURE);
    }
    return options;
}

bool IsConsoleRequest(const QStringList& arguments, const QProcessEnvironment& environment) {
    static const QStringList textOnly = {"-h", "-?", "--help", "--help-all", "-v", "--version"};
    bool platformChosen = environment.contains(QStringLiteral("QT_QPA_PLATFORM"));
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--"))
            break; // what follows are not options
        if (textOnly.contains(arguments[i]))
            return true;
        // Only noted, not returned: a --help later on the line must still be found.
        platformChosen = platformChosen || arguments[i] == QStringLiteral("-platform");
    }
    // Without a display the command line is still checked, so a mistyped option gets the
    // parser's message and exit code instead of a failure to reach the display.
    const bool displayReachable = platformChosen ||
                                  environment.contains(QStringLiteral("DISPLAY")) ||
                                  environment.contains(QStringLiteral("WAYLAND_DISPLAY"));
    return !displayReachable;
}

void AnswerConsoleRequest(int& argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetApplicationIdentity();
    const StartupValues values = ReadStartupValues(QCoreApplication::applicationFilePath());
    // Must come before ParseCommandLine, which translates the option descriptions while it sets up
    // the parser.
    LoadLanguageModule(values.Language, values.ExecutablePath);
    ParseCommandLine(app);
}

void ReportStarted(const StartupValues& values, const QString& catalogue) {
    const QString line = QStringLiteral("ready; data folder %1; language %2; catalogue %3")
                             .arg(values.AppDataPath)
                             .arg(values.Language)
                             .arg(catalogue.isEmpty() ? QStringLiteral("built in") : catalogue);
    qCInfo(lcStartup).noquote() << line;
}

QStringList DriverArguments(const LaunchOptions& options) {
    // ParseCommandLine rejects both options together, so the order of these tests decides nothing.
    // --connect is not passed on.
    if (options.simulate)
        return {QStringLiteral("--simulate")};
    if (!options.port.isEmpty())
        return {QStringLiteral("--port"), options.port};
    return {};
}

void PrepareDataModule(TDM& dm, const StartupValues& values) {
    dm.SetAppDataPath(values.AppDataPath);
    dm.SetSettingsFileName(values.SettingsFileName);
    dm.SetExchangeLogFileName(values.ExchangeLogFileName);
    dm.SetEventLogFileName(values.EventLogFileName);
    dm.AppStorage().SetFileName(values.SettingsFileName);
}

void LoadDataModuleSettings(TDM& dm, const StartupValues& values) {
    dm.ReadFromAppStorage();
    dm.ApplyLanguage(values.Language);
    NXLInterface& link = dm.Session()->Link();
    // The link gets its file name and switch before the log is created. The report comes last,
    // when it is known whether the log opened and which settings were ignored.
    link.SetLogFileName(values.ExchangeLogFileName.toStdString());
    link.SetLogDevice(values.UseLogDevice);
    link.CreateExchangeLog();
    dm.ReportStartupProblems();
}

QString ExceptionMessage(std::exception_ptr error) {
    // Rethrowing makes the type available to the handlers. The pointer must not be null; both
    // callers pass current_exception() from inside a catch block.
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

void ShowErrorMessage(const QString& message) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), message);
}

int RunGuarded(const std::function<void()>& body,
               const std::function<void(const QString&)>& showError) {
    try {
        body();
    } catch (...) {
        showError(ExceptionMessage(std::current_exception()));
    }
    return 0;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    SetApplicationIdentity();
    setDesktopFileName(QStringLiteral("qm7350")); // the installed qm7350.desktop
}

// Events are delivered through this call, and Qt's event loop does not support exceptions passing
// through it, so they have to stop here. The false reports the event as not handled.
bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowErrorMessage(ExceptionMessage(std::current_exception()));
        return false;
    }
}

} // namespace qm
