#pragma once
// The program editor: the program sheet (tab bar `PrgTab`, grid `DBGridEh1` over the table
// `prg`, the preview and the transfer's progress) and the two transfer buttons on the ribbon's
// program page.
//
// UI thread only. The link is looked up at every use: the data module may create it only when
// a session starts. Received program-line replies come in through ParseProgramLineReply; the
// window calls OnLinkReport after every report of the link.

#include "ProgramRules.h"
#include "ProgramTransfer.h"

#include <QCoreApplication>
#include <QObject>

class QCheckBox;
class QLabel;
class QTabBar;
class QToolButton;
class QWidget;

namespace qm {

class ProgramGrid;
class ProgramPreviewView;
class ProgramTableModel;

class ProgramEditor : public QObject {
    Q_OBJECT
public:
    using LinkLookup = ProgramTransfer::LinkLookup;

    // Builds the editor's controls on `sheet` and its buttons on `ribbonPage`. cbTelemetry is
    // the window's telemetry box, whose handler switches the stream.
    ProgramEditor(QWidget* sheet, QWidget* ribbonPage, QCheckBox* cbTelemetry, LinkLookup link,
                  QObject* parent = nullptr);
    ~ProgramEditor() override;

    void SetErrorColor(const QColor& color);

    void btReadProgramClick();
    void btWriteProgramClick();
    // Reads the selected program, but only while a session is active.
    void PrgTabChanged();

    ProgramTableModel& Model() const { return *prg_; }
    ProgramTransfer& Transfer() const { return *transfer_; }
    bool TransferRunning() const { return transfer_->Running(); }

    ProgramTableModel* prg_;
    ProgramGrid* DBGridEh1;
    QTabBar* PrgTab;
    QToolButton* btReadProgram;
    QToolButton* btWriteProgram;
    ProgramPreviewView* Preview;
    QLabel* lbProgramProgress;

public slots:
    // Takes one program-line reply into the table; true when all six numbers were readable.
    bool ParseProgramLineReply(const QString& line);
    void OnLinkReport();

private:
    void CreateSheet(QWidget* sheet);
    void CreateButtons(QWidget* ribbonPage);
    void UpdateLimits();
    void UpdatePreview();
    void SetTransferControlsEnabled(bool enabled);
    void ShowProgress(ProgramTransfer::Kind kind, int line, int index, int count);

    LinkLookup link_;
    ProgramTransfer* transfer_;
};

} // namespace qm
