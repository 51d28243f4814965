#pragma once
// The screens the main menu opens, one function each. Each shows its screen modally and returns
// when it has closed; the main menu hides its choices meanwhile and rebuilds its list after.
class QWidget;

namespace calyxen {

struct AppState;

// frmClientInfo editing CurrentClient (EditMode is True); sets ProceedFlag on "Information OK".
void ShowClientInfoForEdit(AppState& state, QWidget* parent);
// frmNewEntry: the answer sheet of CurrentClient.
void ShowNewEntry(AppState& state, QWidget* parent);
// frmSelectEntryMethod: the road of a new client.
void ShowSelectEntryMethod(AppState& state, QWidget* parent);
// frmSupervisorOptions: reports, verification, name deletion.
void ShowSupervisorOptions(AppState& state, QWidget* parent);

}  // namespace calyxen
