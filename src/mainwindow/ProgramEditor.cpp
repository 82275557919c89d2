#include "ProgramEditor.h"

#include "FormatSettings.h"
#include "NXLInterface.h"
#include "ProgramGrid.h"
#include "ProgramPreviewView.h"
#include "ProgramTableModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {
namespace {

QToolButton* TransferButton(QWidget* page, const char* name, const QRect& geometry,
                            const QString& text, QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(page);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setText(text);
    button->setIcon(QApplication::style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

} // namespace

ProgramEditor::ProgramEditor(QWidget* sheet, QWidget* ribbonPage, QCheckBox* cbTelemetry,
                             LinkLookup link, QObject* parent)
    : QObject(parent), prg_(new ProgramTableModel(this)), link_(link),
      transfer_(new ProgramTransfer(std::move(link), cbTelemetry, this)) {
    CreateSheet(sheet);
    CreateButtons(ribbonPage);
    connect(prg_, &ProgramTableModel::rowsChanged, this, &ProgramEditor::UpdatePreview);
    connect(transfer_, &ProgramTransfer::started, this,
            [this] { SetTransferControlsEnabled(false); });
    connect(transfer_, &ProgramTransfer::finished, this, [this] {
        SetTransferControlsEnabled(true);
        lbProgramProgress->clear();
    });
    connect(transfer_, &ProgramTransfer::progress, this, &ProgramEditor::ShowProgress);
    UpdatePreview();
}

ProgramEditor::~ProgramEditor() = default;

void ProgramEditor::CreateSheet(QWidget* sheet) {
    PrgTab = new QTabBar(sheet);
    PrgTab->setObjectName(QStringLiteral("PrgTab"));
    for (int program = 0; program < kPrgProgramCount; ++program)
        PrgTab->addTab(QStringLiteral(" PRG%1").arg(program));
    PrgTab->setCurrentIndex(0);
    connect(PrgTab, &QTabBar::currentChanged, this, &ProgramEditor::PrgTabChanged);

    DBGridEh1 = new ProgramGrid(sheet);
    DBGridEh1->setModel(prg_);
    Preview = new ProgramPreviewView(sheet);
    lbProgramProgress = new QLabel(sheet);
    lbProgramProgress->setObjectName(QStringLiteral("lbProgramProgress"));

    auto* table = new QVBoxLayout;
    table->addWidget(PrgTab);
    table->addWidget(DBGridEh1, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(Preview, 1);
    side->addWidget(lbProgramProgress);
    auto* row = new QHBoxLayout(sheet);
    row->addLayout(table, 3);
    row->addLayout(side, 2);
}

// Right of the regulation strip, which every ribbon page carries.
void ProgramEditor::CreateButtons(QWidget* ribbonPage) {
    btReadProgram = TransferButton(ribbonPage, "btReadProgram", {692, 4, 180, 30},
                                   tr("Прочитать из QM7350"), QStyle::SP_ArrowDown);
    btWriteProgram = TransferButton(ribbonPage, "btWriteProgram", {692, 40, 180, 30},
                                    tr("Записать в QM7350"), QStyle::SP_ArrowUp);
    connect(btReadProgram, &QToolButton::clicked, this, &ProgramEditor::btReadProgramClick);
    connect(btWriteProgram, &QToolButton::clicked, this, &ProgramEditor::btWriteProgramClick);
}

void ProgramEditor::SetErrorColor(const QColor& color) {
    prg_->SetErrorColor(color);
}

void ProgramEditor::btReadProgramClick() {
    UpdateLimits();
    transfer_->StartRead(PrgTab->currentIndex());
}

void ProgramEditor::btWriteProgramClick() {
    UpdateLimits();
    transfer_->StartWrite(prg_->Rows(), prg_->MinLimit(), prg_->MaxLimit());
}

void ProgramEditor::PrgTabChanged() {
    NXLInterface* link = link_ ? link_() : nullptr;
    if (link && link->IsSessionActive())
        btReadProgramClick();
}

bool ProgramEditor::ParseProgramLineReply(const QString& line) {
    const QChar separator = AppDecimalSeparator();
    const ProgramLineReply reply =
        ParseProgramLineText(line.toStdString(), separator.isNull() ? '.' : separator.toLatin1());
    prg_->StoreReply(reply);
    transfer_->OnProgramLineReply(reply);
    return reply.allRead;
}

void ProgramEditor::OnLinkReport() {
    UpdateLimits();
    transfer_->OnLinkReport();
}

void ProgramEditor::UpdateLimits() {
    if (NXLInterface* link = link_ ? link_() : nullptr) {
        const DeviceValues values = link->GetValues();
        prg_->SetLimits(values.minLimit, values.maxLimit);
    }
}

void ProgramEditor::UpdatePreview() {
    Preview->Show(WalkProgram(prg_->Rows(), prg_->MinLimit(), prg_->MaxLimit()));
}

// While a transfer runs nothing may start a second one, and the table keeps still.
void ProgramEditor::SetTransferControlsEnabled(bool enabled) {
    btReadProgram->setEnabled(enabled);
    btWriteProgram->setEnabled(enabled);
    PrgTab->setEnabled(enabled);
    DBGridEh1->setEditTriggers(enabled ? QAbstractItemView::DoubleClicked |
                                             QAbstractItemView::EditKeyPressed |
                                             QAbstractItemView::AnyKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
}

void ProgramEditor::ShowProgress(ProgramTransfer::Kind kind, int line, int index, int count) {
    const QString text = kind == ProgramTransfer::Kind::Read ? tr("Чтение: строка %1 из %2")
                                                             : tr("Запись: строка %1 (%2 из %3)");
    lbProgramProgress->setText(kind == ProgramTransfer::Kind::Read
                                   ? text.arg(index).arg(count)
                                   : text.arg(line).arg(index).arg(count));
}

} // namespace qm
