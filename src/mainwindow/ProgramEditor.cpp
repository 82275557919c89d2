// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramEditor.h"

#include "ProgramGrid.h"
#include "ProgramPreviewView.h"
#include "ProgramTableModel.h"
#include "ProgramTexts.h"
#include "RegulationInput.h"
#include "ThermostatSession.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace qm {
namespace {

// Lets the operator read, edit and write one temperature program at a time. The rows live in a
// table model: a click asks the session for a transfer, its line replies are stored in the model,
// and each rowsChanged redraws the preview. The transfer's start, progress and end come back as
// session signals, which lock the controls, fill the progress label and mark the failed lines. Two
// labels share the speaking: one holds refusals and problems, the other progress and results.
QToolButton* TransferButton(QWidget* sheet, const char* name, const QString& text,
                            QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(sheet);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setIcon(QApplication::style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

// There is no default case, so a compiler can warn when a new status has no text. Confirmed gives
// an empty text; the callers here pass only lines taken from Failed().
QString LineStatusText(LineResult::Status status) {
    switch (status) {
    case LineResult::Status::Refused:
        return ProgramEditor::tr("отказ термостата");
    case LineResult::Status::NoAnswer:
        return ProgramEditor::tr("нет ответа");
    case LineResult::Status::Different:
        return ProgramEditor::tr("ответ не совпадает с записанным");
    case LineResult::Status::NotSent:
        return ProgramEditor::tr("не отправлена");
    case LineResult::Status::Confirmed:
        break;
    }
    return {};
}

} // namespace

// The sheet is built before the session is connected, because the slots use its widgets without
// checking them. The session's signals tell of later changes only, so the present state and the
// preview are shown once by hand at the end. The session is held by reference and must outlive the
// editor's use of it.
ProgramEditor::ProgramEditor(QWidget* sheet, ThermostatSession& session, QObject* parent)
    : QObject(parent), session_(session), prg_(new ProgramTableModel(sheet->locale(), this)) {
    setObjectName(QStringLiteral("ProgramEditor"));
    CreateSheet(sheet);
    connect(prg_, &ProgramTableModel::rowsChanged, this, &ProgramEditor::UpdatePreview);
    connect(&session_, &ThermostatSession::programLineReceived, this,
            &ProgramEditor::ParseProgramLineReply);
    connect(&session_, &ThermostatSession::stateChanged, this, &ProgramEditor::ShowState);
    connect(&session_, &ThermostatSession::transferStarted, this,
            &ProgramEditor::OnTransferStarted);
    connect(&session_, &ThermostatSession::transferProgress, this, &ProgramEditor::ShowProgress);
    connect(&session_, &ThermostatSession::transferFinished, this,
            &ProgramEditor::OnTransferFinished);
    ShowState(session_.State());
    UpdatePreview();
}

ProgramEditor::~ProgramEditor() = default;

void ProgramEditor::CreateSheet(QWidget* sheet) {
    PrgTab = new QTabBar(sheet);
    PrgTab->setObjectName(QStringLiteral("PrgTab"));
    for (int program = 0; program < kPrgProgramCount; ++program)
        PrgTab->addTab(QStringLiteral(" PRG%1").arg(program));
    PrgTab->setCurrentIndex(0);
    // Narrow tabs: every program's tab in sight at the window's first size.
    PrgTab->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 3px; }"));
    // Connected only after the tabs are filled: QTabBar emits currentChanged when its first tab is
    // added, which during a running session would start a read while the sheet is half built.
    connect(PrgTab, &QTabBar::currentChanged, this, &ProgramEditor::PrgTabChanged);

    DBGridEh1 = new ProgramGrid(sheet);
    DBGridEh1->setModel(prg_);
    Preview = new ProgramPreviewView(sheet);
    Preview->setObjectName(QStringLiteral("Preview"));
    lbProgramProgress = new QLabel(sheet);
    lbProgramProgress->setObjectName(QStringLiteral("lbProgramProgress"));
    lbProgramProgress->setWordWrap(true);
    lbProgramMessage = new QLabel(sheet);
    lbProgramMessage->setObjectName(QStringLiteral("lbProgramMessage"));
    lbProgramMessage->setWordWrap(true);
    lbProgramMessage->setStyleSheet(QStringLiteral("color: #a00000;"));
    lbProgramMessage->hide();
    connect(prg_, &ProgramTableModel::cellRefused, this, &ProgramEditor::SayProblem);
    // A corrected cell takes the old reason away.
    connect(prg_, &ProgramTableModel::rowsChanged, this, [this] { SayProblem({}); });

    auto* table = new QVBoxLayout;
    table->addWidget(PrgTab);
    table->addWidget(DBGridEh1, 1);
    table->addWidget(lbProgramMessage);
    table->addLayout(CreateButtons(sheet));
    auto* side = new QVBoxLayout;
    side->addWidget(Preview, 1);
    side->addWidget(lbProgramProgress);
    // Giving the sheet to this layout installs it there, and the nested layouts pass to it. The
    // stretches 3 and 2 give the table about three fifths of the width.
    auto* row = new QHBoxLayout(sheet);
    row->addLayout(table, 3);
    row->addLayout(side, 2);
}

// Under the grid: the ribbon's band is taken by the regulation strip, and beside it a button
// would have no room for its text.
QLayout* ProgramEditor::CreateButtons(QWidget* sheet) {
    btReadProgram =
        TransferButton(sheet, "btReadProgram", tr("Прочитать из QM7350"), QStyle::SP_ArrowDown);
    btWriteProgram =
        TransferButton(sheet, "btWriteProgram", tr("Записать в QM7350"), QStyle::SP_ArrowUp);
    connect(btReadProgram, &QToolButton::clicked, this, &ProgramEditor::btReadProgramClick);
    connect(btWriteProgram, &QToolButton::clicked, this, &ProgramEditor::btWriteProgramClick);
    auto* row = new QHBoxLayout;
    row->addWidget(btReadProgram);
    row->addWidget(btWriteProgram);
    row->addStretch(1);
    return row;
}

void ProgramEditor::SetErrorColor(const QColor& color) {
    prg_->SetErrorColor(color);
}

void ProgramEditor::btReadProgramClick() {
    // The tab's index is the program number, as the tabs are added in order from 0: the tab PRG3
    // reads program 3. A reordered or removed tab would break this.
    session_.ReadProgram(PrgTab->currentIndex());
}

// The valid rows, each to the program number it holds; the rows left out are said, before and
// after the write.
void ProgramEditor::btWriteProgramClick() {
    std::vector<ProgramRow> rows;
    // RowsToWrite gives positions in Rows(), not line numbers.
    for (int index : RowsToWrite(prg_->Rows(), prg_->MinLimit(), prg_->MaxLimit()))
        rows.push_back(prg_->Rows()[index]);
    // Made now, from the same rows and limits as the write, and kept in a member because
    // OnTransferFinished adds it to the result once the session is done.
    skippedText_ = SkippedLinesText(prg_->Rows(), prg_->MinLimit(), prg_->MaxLimit());
    // With no row to send the session is not called, so no transfer starts and this message is not
    // wiped by OnTransferStarted.
    if (rows.empty()) {
        SayProblem(tr("Нечего записывать: нет ни одной верной строки.") + QLatin1Char(' ') +
                   skippedText_);
        return;
    }
    session_.WriteProgram(rows);
}

// Lines a write leaves out: the invalid ones with their first fault, the empty ones together.
QString ProgramEditor::SkippedLinesText(const ProgramRows& rows, float minLimit, float maxLimit) {
    QStringList invalid;
    QStringList empty;
    for (const ProgramRow& row : rows) {
        if (RowOk(row, minLimit, maxLimit))
            continue;
        if (RowUnknown(row))
            empty << QString::number(row.LineNum);
        else
            invalid << QStringLiteral("%1 (%2)")
                           .arg(row.LineNum)
                           .arg(RowFaultTexts(row, minLimit, maxLimit).value(0));
    }
    QStringList said;
    if (!invalid.isEmpty())
        said << tr("Не записываются неверные строки: %1.").arg(invalid.join(QStringLiteral("; ")));
    if (!empty.isEmpty())
        said << tr("Не записываются пустые строки: %1.").arg(empty.join(QStringLiteral(", ")));
    return said.join(QLatin1Char(' '));
}

// An empty text hides the label, so SayProblem({}) is how the other methods take a message away.
void ProgramEditor::SayProblem(const QString& text) {
    lbProgramMessage->setText(text);
    lbProgramMessage->setToolTip(text);
    lbProgramMessage->setVisible(!text.isEmpty());
}

// The window calls this too, when the program sheet comes into view or a session starts on it.
// Without a running session a change of tab leaves the rows as they are.
void ProgramEditor::PrgTabChanged() {
    if (session_.Running())
        btReadProgramClick();
}

// The signal connection drops the returned value; it tells a direct caller whether this reply
// completed the read.
bool ProgramEditor::ParseProgramLineReply(const ProgramLineReply& reply) {
    prg_->StoreReply(reply);
    return reply.allRead;
}

bool ProgramEditor::HasUnwrittenEdits() const {
    return prg_->HasUnwrittenEdits();
}

bool ProgramEditor::TransferRunning() const {
    return session_.TransferRunning();
}

// The rows are checked against the limits in force (the device's whole range until it has
// told them), as the set-point field checks its text.
void ProgramEditor::ShowState(const DeviceState& state) {
    const SetPointRange range = RegulationInput::RangeOf(state);
    // The limits go into the model because the preview, the choice of rows to write and the text
    // on skipped rows all take them from there, and so agree on which rows are valid.
    prg_->SetLimits(static_cast<float>(range.minimum), static_cast<float>(range.maximum));
    UpdateControls();
}

void ProgramEditor::UpdatePreview() {
    Preview->Show(WalkProgram(prg_->Rows(), prg_->MinLimit(), prg_->MaxLimit()));
}

// While a transfer runs nothing may start a second one, and the table keeps still; without a
// link nothing can be sent.
void ProgramEditor::UpdateControls() {
    const bool idle = !session_.TransferRunning();
    const DeviceState& state = session_.State();
    // A link that is open but not answering counts as no link here.
    const bool listening = state.Connected() && !state.NoAnswer();
    btReadProgram->setEnabled(idle && listening);
    btWriteProgram->setEnabled(idle && listening);
    // A change of tab during a session starts a read, so the tabs are locked while a transfer
    // runs. They need no link, unlike the two buttons.
    PrgTab->setEnabled(idle);
    // Only editing is switched off, not the grid itself, so the rows can still be scrolled and
    // selected during a transfer.
    DBGridEh1->setEditTriggers(idle ? QAbstractItemView::DoubleClicked |
                                          QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
}

void ProgramEditor::OnTransferStarted() {
    // Marks and messages of the previous transfer go first, so whatever is shown afterwards
    // belongs to this one. UpdateControls asks the session itself, which must already count the
    // transfer as running when it emits the signal.
    prg_->SetFailedLines({});
    SayProblem({});
    UpdateControls();
}

// Each line not confirmed is marked with its reason. A line a read did not get is shown as not
// known (the preview then stops there, never taking it for the program's end); a write that
// the device confirmed says so.
void ProgramEditor::OnTransferFinished(const TransferResult& result) {
    // This unlocks the sheet only if the session has stopped counting the transfer as running
    // before it emits the signal.
    UpdateControls();
    std::map<int, QString> failed;
    std::vector<int> unread;
    for (const LineResult& line : result.Failed()) {
        failed[line.line] = LineStatusText(line.status);
        unread.push_back(line.line);
    }
    // A read may end with no lines at all; front() must not be called then. The program number is
    // taken from the first line.
    if (result.kind == TransferKind::Read) {
        if (!result.lines.empty())
            prg_->ForgetLines(unread, result.lines.front().program);
        prg_->SetFailedLines(failed);
        // A read marks the table as matching even when some lines failed, since those were just
        // forgotten. A write does so only when every line was confirmed.
        prg_->MarkMatchingDevice();
        // The text is empty after a full read, which also clears the last progress message.
        lbProgramProgress->setText(ReadFailureText(result));
        return;
    }
    prg_->SetFailedLines(failed);
    if (result.AllConfirmed())
        prg_->MarkMatchingDevice();
    QString said = result.AllConfirmed() ? WriteConfirmedText(result) : WriteFailureText(result);
    if (!skippedText_.isEmpty())
        said += QLatin1Char(' ') + skippedText_;
    lbProgramProgress->setText(said);
}

void ProgramEditor::ShowProgress(TransferKind kind, int line, int index, int count) {
    const QString text = kind == TransferKind::Read ? tr("Чтение: строка %1 из %2")
                                                    : tr("Запись: строка %1 (%2 из %3)");
    lbProgramProgress->setText(kind == TransferKind::Read ? text.arg(index).arg(count)
                                                          : text.arg(line).arg(index).arg(count));
}

QString ProgramEditor::ReadFailureText(const TransferResult& result) {
    QStringList lines;
    for (const LineResult& line : result.Failed())
        lines << QStringLiteral("%1 (%2)").arg(line.line).arg(LineStatusText(line.status));
    // An empty text means that no line failed; otherwise each line stands with its reason, as in
    // "4 (нет ответа); 7 (отказ термостата)".
    if (lines.isEmpty())
        return {};
    return tr("Не прочитаны строки: %1").arg(lines.join(QStringLiteral("; ")));
}

QString ProgramEditor::WriteConfirmedText(const TransferResult& result) {
    QStringList lines;
    for (const LineResult& line : result.lines)
        lines << QString::number(line.line);
    // The first line's program number names the whole write, with 0 for a result without lines.
    const int program = result.lines.empty() ? 0 : result.lines.front().program;
    return tr("Программа %1 записана, термостат подтвердил строки %2.")
        .arg(program)
        .arg(lines.join(QStringLiteral(", ")));
}

QString ProgramEditor::WriteFailureText(const TransferResult& result) {
    QStringList lines;
    // Only the lines that failed are listed; those the device confirmed in the same write are not
    // mentioned.
    for (const LineResult& line : result.Failed())
        lines << QStringLiteral("%1 (%2)").arg(line.line).arg(LineStatusText(line.status));
    if (lines.isEmpty())
        return {};
    return tr("Не записаны строки: %1").arg(lines.join(QStringLiteral("; ")));
}

} // namespace qm
