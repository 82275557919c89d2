// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramEditor.h"

#include "ProgramGrid.h"
#include "ProgramPreviewView.h"
#include "ProgramTableModel.h"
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

QToolButton* TransferButton(QWidget* sheet, const char* name, const QString& text,
                            QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(sheet);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setIcon(QApplication::style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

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
    connect(PrgTab, &QTabBar::currentChanged, this, &ProgramEditor::PrgTabChanged);

    DBGridEh1 = new ProgramGrid(sheet);
    DBGridEh1->setModel(prg_);
    Preview = new ProgramPreviewView(sheet);
    Preview->setObjectName(QStringLiteral("Preview"));
    lbProgramProgress = new QLabel(sheet);
    lbProgramProgress->setObjectName(QStringLiteral("lbProgramProgress"));

    auto* table = new QVBoxLayout;
    table->addWidget(PrgTab);
    table->addWidget(DBGridEh1, 1);
    table->addLayout(CreateButtons(sheet));
    auto* side = new QVBoxLayout;
    side->addWidget(Preview, 1);
    side->addWidget(lbProgramProgress);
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
    session_.ReadProgram(PrgTab->currentIndex());
}

// The valid rows, each to the program number it holds.
void ProgramEditor::btWriteProgramClick() {
    std::vector<ProgramRow> rows;
    for (int index : RowsToWrite(prg_->Rows(), prg_->MinLimit(), prg_->MaxLimit()))
        rows.push_back(prg_->Rows()[index]);
    session_.WriteProgram(rows);
}

void ProgramEditor::PrgTabChanged() {
    if (session_.Running())
        btReadProgramClick();
}

bool ProgramEditor::ParseProgramLineReply(const ProgramLineReply& reply) {
    prg_->StoreReply(reply);
    return reply.allRead;
}

bool ProgramEditor::TransferRunning() const {
    return session_.TransferRunning();
}

// The rows are checked against the device's current limits.
void ProgramEditor::ShowState(const DeviceState& state) {
    prg_->SetLimits(state.values.minLimit, state.values.maxLimit);
    UpdateControls();
}

void ProgramEditor::UpdatePreview() {
    Preview->Show(WalkProgram(prg_->Rows(), prg_->MinLimit(), prg_->MaxLimit()));
}

// While a transfer runs nothing may start a second one, and the table keeps still; without a
// link nothing can be sent.
void ProgramEditor::UpdateControls() {
    const bool idle = !session_.TransferRunning();
    btReadProgram->setEnabled(idle && session_.State().Connected());
    btWriteProgram->setEnabled(idle && session_.State().Connected());
    PrgTab->setEnabled(idle);
    DBGridEh1->setEditTriggers(idle ? QAbstractItemView::DoubleClicked |
                                          QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
}

void ProgramEditor::OnTransferStarted() {
    prg_->SetFailedLines({});
    UpdateControls();
}

void ProgramEditor::OnTransferFinished(const TransferResult& result) {
    UpdateControls();
    lbProgramProgress->clear();
    if (result.kind != TransferKind::Write)
        return;
    std::map<int, QString> failed;
    for (const LineResult& line : result.Failed())
        failed[line.line] = LineStatusText(line.status);
    prg_->SetFailedLines(failed);
    lbProgramProgress->setText(WriteFailureText(result));
}

void ProgramEditor::ShowProgress(TransferKind kind, int line, int index, int count) {
    const QString text = kind == TransferKind::Read ? tr("Чтение: строка %1 из %2")
                                                    : tr("Запись: строка %1 (%2 из %3)");
    lbProgramProgress->setText(kind == TransferKind::Read ? text.arg(index).arg(count)
                                                          : text.arg(line).arg(index).arg(count));
}

QString ProgramEditor::WriteFailureText(const TransferResult& result) {
    QStringList lines;
    for (const LineResult& line : result.Failed())
        lines << QStringLiteral("%1 (%2)").arg(line.line).arg(LineStatusText(line.status));
    if (lines.isEmpty())
        return {};
    return tr("Не записаны строки: %1").arg(lines.join(QStringLiteral("; ")));
}

} // namespace qm
