#include "app/child_screens.h"

#include "app/app_state.h"
#include "app/frmPlaceholder.h"
#include "screens/frmNewEntry.h"
#include "screens/frmPresentQA.h"
#include "screens/frmSupervisorOptions.h"

namespace calyxen {

// Each screen replaces its placeholder here as it is built; its function then lives beside the
// form in src/screens and keeps the stand-in check first.

bool ShowPresentQA(AppState& state, QWidget* parent, const std::string& language) {
  if (state.standIns.PresentQA) return state.standIns.PresentQA(state, parent, language);
  return PresentQA(state, parent, language);
}

bool ShowNewEntry(AppState& state, QWidget* parent) {
  if (state.standIns.NewEntry) return state.standIns.NewEntry(state, parent);
  return RunNewEntry(state, parent);
}

void ShowSupervisorOptions(AppState& state, QWidget* parent) {
  if (state.standIns.SupervisorOptions) return state.standIns.SupervisorOptions(state, parent);
  RunSupervisorOptions(state, parent);
}

// ShowVerify lives in src/screens/frmVerify.cpp, DelNames in src/screens/DelNames.cpp.

}  // namespace calyxen
