#include "app/child_screens.h"

#include "app/app_state.h"
#include "app/frmPlaceholder.h"

namespace calyxen {

// Each screen replaces its placeholder here as it is built; its function then lives beside the
// form in src/screens and keeps the stand-in check first.

bool ShowClientInfo(AppState& state, QWidget* parent) {
  if (state.standIns.ClientInfo) return state.standIns.ClientInfo(state, parent);
  state.ProceedFlag = false;
  ShowPlaceholder(state, QStringLiteral("Client Information"), parent);
  return state.ProceedFlag;
}

void ShowSelectEntryMethod(AppState& state, QWidget* parent) {
  if (state.standIns.SelectEntryMethod) return state.standIns.SelectEntryMethod(state, parent);
  ShowPlaceholder(state, QStringLiteral("Entry Method"), parent);
}

bool ShowPresentQA(AppState& state, QWidget* parent, const std::string& language) {
  if (state.standIns.PresentQA) return state.standIns.PresentQA(state, parent, language);
  state.ProceedFlag = false;
  ShowPlaceholder(state, QStringLiteral("Question Presentation"), parent);
  return state.ProceedFlag;
}

bool ShowNewEntry(AppState& state, QWidget* parent) {
  if (state.standIns.NewEntry) return state.standIns.NewEntry(state, parent);
  state.ProceedFlag = false;
  ShowPlaceholder(state, QStringLiteral("Offender Responses"), parent);
  return state.ProceedFlag;
}

void ShowSupervisorOptions(AppState& state, QWidget* parent) {
  if (state.standIns.SupervisorOptions) return state.standIns.SupervisorOptions(state, parent);
  ShowPlaceholder(state, QStringLiteral("Supervisor Options"), parent);
}

// ShowVerify lives in src/screens/frmVerify.cpp, DelNames in src/screens/DelNames.cpp.

}  // namespace calyxen
