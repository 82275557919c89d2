// The window's program page: the editor on the program sheet, its buttons on the ribbon page.
#include "TfrmThermostat.h"

#include "ProgramEditor.h"
#include "RegulationStrip.h"
#include "TDM.h"

namespace qm {

void TfrmThermostat::CreateProgramPage() {
    programEditor_ = std::make_unique<ProgramEditor>(
        TabProgram, Program, Strip->cbTelemetry,
        [this]() -> NXLInterface* { return dm_ ? dm_->Link.get() : nullptr; });
    programEditor_->SetErrorColor(ErrorColor);
    connect(this, &TfrmThermostat::ProgramSheetShownInSession, programEditor_.get(),
            &ProgramEditor::PrgTabChanged);
}

} // namespace qm
