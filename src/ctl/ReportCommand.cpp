// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportCommand.h"

#include "CtlText.h"
#include "DeviceCommand.h"
#include "ExitCodes.h"
#include "ReportJson.h"
#include "ReportSources.h"
#include "ReportText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace qm {
namespace {

// Makes a report from the files of an invocation, with the work split between two processes. The
// summary and the JSON are made here through MakeReport, while the PDF comes from a separate
// program that is given the same files. A PDF without JSON skips the reading here; otherwise the
// report is printed first and the PDF, if asked for, follows. WritePdf waits for that program to
// end and hands its exit code on as the result of the run.
QString PageProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/qm7350-report");
}

// Damaged lines are in the report; standard error says so too, apart from the JSON.
void TellSkipped(const RunReport& report, CommandSink& sink) {
    for (const ReportFile& file : report.files)
        if (file.reading.skipped > 0)
            sink.Error(CtlText::tr("%1: строк пропущено: %2, первая - строка %3: %4")
                           .arg(QDir::toNativeSeparators(file.path))
                           .arg(file.reading.skipped)
                           .arg(file.reading.firstSkippedLine)
                           .arg(file.reading.firstSkippedText));
}

int WritePdf(const CtlInvocation& invocation, CommandSink& sink) {
    const QString program = PageProgram();
    if (!QFileInfo(program).isExecutable()) {
        sink.Error(CtlText::tr("PDF не записан: нет программы %1").arg(program));
        return exitcode::kUsage;
    }
    QProcess page;
    // The program writes straight to this process's standard output and standard error, so its
    // messages appear without being read here.
    page.setProcessChannelMode(QProcess::ForwardedChannels);
    page.start(program, ReportPageArguments(invocation));
    // -1 waits without a limit, where QProcess would by default give up after 30 seconds. A false
    // result also covers a program that did not start.
    if (!page.waitForFinished(-1) || page.exitStatus() != QProcess::NormalExit) {
        sink.Error(CtlText::tr("PDF не записан: %1 завершилась аварийно").arg(program));
        return exitcode::kUsage;
    }
    return page.exitCode();
}

} // namespace

QStringList ReportPageArguments(const CtlInvocation& invocation) {
    QStringList arguments{QStringLiteral("--pdf"), invocation.pdfFile};
    // An option that was not given is left out, not sent with a made-up value. Fifteen significant
    // digits keep 1234.5678 whole, where the default of six would send 1234.57.
    if (invocation.reportSetPoint)
        arguments << QStringLiteral("--setpoint")
                  << QString::number(*invocation.reportSetPoint, 'g', 15);
    if (invocation.band)
        arguments << QStringLiteral("--band") << QString::number(*invocation.band, 'g', 15);
    // Files are never options, whatever their names.
    return arguments << QStringLiteral("--") << invocation.files;
}

int RunReportCommand(const CtlInvocation& invocation, CommandSink& sink) {
    // The PDF alone: the page's program reads the files itself.
    if (!invocation.json && !invocation.pdfFile.isEmpty())
        return WritePdf(invocation, sink);
    ReportRequest request;
    request.files = invocation.files;
    request.options.setPoint = invocation.reportSetPoint;
    if (invocation.band)
        request.options.band = *invocation.band;
    // No real percentage is -1, so the first call is always shown, even at 0 %.
    int shown = -1;
    const ReportOutcome outcome =
        MakeReport(request, CurrentMaker(), [&sink, &shown](qint64 done, qint64 total) {
            // A total of 0 counts as 100 %, which avoids a division by zero. Otherwise the share
            // is rounded down: 2 of 3 gives 66.
            const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
            if (percent != shown)
                sink.Progress(CtlText::tr("чтение: %1 %").arg(shown = percent));
            return true;
        });
    // Ends the progress line before an error or the report is written.
    sink.Progress({});
    if (!outcome.report) {
        sink.Error(outcome.error);
        return exitcode::kUsage;
    }
    TellSkipped(*outcome.report, sink);
    if (invocation.json)
        sink.PrintJson(ReportJson(*outcome.report));
    else
        sink.Print(ReportSummary(*outcome.report));
    // When both are asked for, the JSON is already out by now, and the exit code is that of the
    // PDF.
    return invocation.pdfFile.isEmpty() ? exitcode::kDone : WritePdf(invocation, sink);
}

} // namespace qm
