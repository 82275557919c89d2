// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program editor: the program sheet (tab bar `PrgTab`, grid `DBGridEh1` over the table
// `prg` with the two transfer buttons under it, the preview and the transfer's progress). Reads and
// writes are the session's transfers; every program-line reply the session receives is taken into
// the table. After a transfer the lines the device refused, did not confirm or did not send are
// marked in the grid and named; a line a read did not get shows as not known; a write says the
// lines it leaves out (invalid or empty) and, when the device confirmed every line, that too. A
// cell text the table refuses is said under the grid.
//
// UI thread only.

#include "ProgramRules.h"

#include <QCoreApplication>
#include <QObject>

class QLabel;
class QLayout;
class QTabBar;
class QToolButton;
class QWidget;

namespace qm {

class ProgramGrid;
class ProgramPreviewView;
class ProgramTableModel;
class ThermostatSession;
enum class TransferKind;
struct DeviceState;
struct TransferResult;

class ProgramEditor : public QObject {
    Q_OBJECT
public:
    // Builds the editor's controls on `sheet`.
    ProgramEditor(QWidget* sheet, ThermostatSession& session, QObject* parent = nullptr);
    ~ProgramEditor() override;

    void SetErrorColor(const QColor& color);

    void btReadProgramClick();
    void btWriteProgramClick();
    // Reads the selected program, but only while a session runs.
    void PrgTabChanged();
    // Takes one program-line reply into the table; true when all six numbers were readable.
    bool ParseProgramLineReply(const ProgramLineReply& reply);

    ProgramTableModel& Model() const { return *prg_; }
    bool TransferRunning() const;

    // What is said after a write whose lines the device did not all confirm; empty otherwise.
    static QString WriteFailureText(const TransferResult& result);
    // After a read that did not get every line; empty otherwise.
    static QString ReadFailureText(const TransferResult& result);
    // After a write the device confirmed line by line.
    static QString WriteConfirmedText(const TransferResult& result);
    // The lines a write of `rows` leaves out, in words; empty when it writes them all.
    static QString SkippedLinesText(const ProgramRows& rows, float minLimit, float maxLimit);
    // The operator edited the table since it last matched the device.
    bool HasUnwrittenEdits() const;

private:
    void CreateSheet(QWidget* sheet);
    QLayout* CreateButtons(QWidget* sheet);
    void ShowState(const DeviceState& state);
    void UpdatePreview();
    void UpdateControls();
    void OnTransferStarted();
    void OnTransferFinished(const TransferResult& result);
    void ShowProgress(TransferKind kind, int line, int index, int count);
    void SayProblem(const QString& text);

    ThermostatSession& session_;
    ProgramTableModel* prg_;
    ProgramGrid* DBGridEh1 = nullptr;
    QTabBar* PrgTab = nullptr;
    QToolButton* btReadProgram = nullptr;
    QToolButton* btWriteProgram = nullptr;
    ProgramPreviewView* Preview = nullptr;
    QLabel* lbProgramProgress = nullptr;
    QLabel* lbProgramMessage = nullptr; // a refused cell, a write with nothing to write
    QString skippedText_;               // what the write under way leaves out
};

} // namespace qm
