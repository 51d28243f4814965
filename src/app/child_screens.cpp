#include "app/child_screens.h"

#include "app/app_state.h"
#include "app/frmPlaceholder.h"

namespace calyxen {

// Each screen replaces its placeholder here as it is built.

void ShowClientInfoForEdit(AppState& state, QWidget* parent) {
  state.ProceedFlag = false;
  frmPlaceholder(QStringLiteral("Client Information"), parent).exec();
}

void ShowNewEntry(AppState&, QWidget* parent) { frmPlaceholder(QStringLiteral("Answer Sheet Entry"), parent).exec(); }

void ShowSelectEntryMethod(AppState&, QWidget* parent) {
  frmPlaceholder(QStringLiteral("Select Entry Method"), parent).exec();
}

void ShowSupervisorOptions(AppState&, QWidget* parent) {
  frmPlaceholder(QStringLiteral("Supervisor Options"), parent).exec();
}

}  // namespace calyxen
