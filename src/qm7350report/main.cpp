// SPDX-License-Identifier: GPL-3.0-or-later
// qm7350-report: a run's report as a PDF, from the run's files. qm7350ctl report --pdf runs it
// (qm7350ctl links no Qt Gui); it needs no display, drawing offscreen. It shares the window's
// settings (its language) and catalogues.
//
//   qm7350-report --pdf OUT [--setpoint T] [--band K] [--] FILE...
//
// Exit codes as qm7350ctl's: 0 written; 2 bad arguments, a file that cannot be read or is no
// journal, no data, or a PDF that could not be written.

#include "ExitCodes.h"
#include "FormatSettings.h"
#include "LanguageModule.h"
#include "ReportPdf.h"
#include "ReportSources.h"
#include "StartupValues.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

QString WindowProgramPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/qm7350");
}

int Fail(const QString& text) {
    std::fputs(qPrintable(QStringLiteral("qm7350-report: ") + text + u'\n'), stderr);
    return qm::exitcode::kUsage;
}

std::optional<double> Number(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen"); // a page, never a window
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qm7350"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QM7350_VERSION));
    const qm::StartupValues values = qm::ReadStartupValues(WindowProgramPath());
    qm::LoadLanguageModule(values.Language, values.ExecutablePath);

    QCommandLineParser parser;
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("the PDF to write"),
                                 QStringLiteral("OUT"));
    const QCommandLineOption setPoint(QStringLiteral("setpoint"),
                                      QStringLiteral("the set point where none is recorded"),
                                      QStringLiteral("T"));
    const QCommandLineOption band(QStringLiteral("band"), QStringLiteral("the band, K"),
                                  QStringLiteral("K"));
    parser.addOptions({pdf, setPoint, band});
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("telemetry journals and event logs"));
    parser.process(app);

    qm::ReportRequest request;
    request.files = parser.positionalArguments();
    if (!parser.isSet(pdf) || parser.value(pdf).isEmpty() || request.files.isEmpty())
        return Fail(
            QStringLiteral("usage: qm7350-report --pdf OUT [--setpoint T] [--band K] FILE..."));
    if (parser.isSet(setPoint) && !(request.options.setPoint = Number(parser.value(setPoint))))
        return Fail(QStringLiteral("--setpoint: ") + parser.value(setPoint));
    if (parser.isSet(band)) {
        const std::optional<double> k = Number(parser.value(band));
        if (!k || *k <= 0)
            return Fail(QStringLiteral("--band: ") + parser.value(band));
        request.options.band = *k;
    }
    const qm::ReportOutcome outcome = qm::MakeReport(request, qm::CurrentMaker());
    if (!outcome.report)
        return Fail(outcome.error);
    QString error;
    if (!qm::WriteReportPdf(*outcome.report, parser.value(pdf),
                            qm::LocaleForLanguageId(values.Language), &error))
        return Fail(error);
    return qm::exitcode::kDone;
}
