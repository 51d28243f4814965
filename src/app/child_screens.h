#pragma once
// The screens the main menu opens, one function each. Each shows its screen modally, returns
// when it has closed, and reports the outcome; the shared flags (ProceedFlag, RefreshClientList)
// are still set for the screens that read them.
class QWidget;

namespace calyxen {

struct AppState;

// frmClientInfo for CurrentClient, editing when EditMode is set, adding otherwise; true (and
// ProceedFlag) when it closed with "Information OK".
bool ShowClientInfo(AppState& state, QWidget* parent);
// frmNewEntry: the answer sheet of CurrentClient; true (and ProceedFlag) after "Save".
bool ShowNewEntry(AppState& state, QWidget* parent);
// frmSelectEntryMethod: the road of a new client.
void ShowSelectEntryMethod(AppState& state, QWidget* parent);
// frmSupervisorOptions: reports, verification, name deletion.
void ShowSupervisorOptions(AppState& state, QWidget* parent);

}  // namespace calyxen
