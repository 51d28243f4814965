#include "app/child_screens.h"

#include "app/app_state.h"
#include "app/frmPlaceholder.h"

namespace calyxen {

// Each screen replaces its placeholder here as it is built.

bool ShowClientInfo(AppState& state, QWidget* parent) {
  state.ProceedFlag = false;
  ShowPlaceholder(state, QStringLiteral("Client Information"), parent);
  return state.ProceedFlag;
}

bool ShowNewEntry(AppState& state, QWidget* parent) {
  state.ProceedFlag = false;
  ShowPlaceholder(state, QStringLiteral("Answer Sheet Entry"), parent);
  return state.ProceedFlag;
}

void ShowSelectEntryMethod(AppState& state, QWidget* parent) {
  ShowPlaceholder(state, QStringLiteral("Select Entry Method"), parent);
}

void ShowSupervisorOptions(AppState& state, QWidget* parent) {
  ShowPlaceholder(state, QStringLiteral("Supervisor Options"), parent);
}

}  // namespace calyxen
