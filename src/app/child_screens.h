#pragma once
// The screens one screen opens from another, one function each. Each shows its screen modally,
// returns when it has closed, and reports the outcome; the shared flags (ProceedFlag,
// RefreshClientList) are still set for the screens that read them.
//
// A test of one screen may stand in any screen it leads to through AppState::standIns; the
// program leaves them empty.
#include <string>

class QWidget;

namespace calyxen {

struct AppState;

// frmClientInfo for CurrentClient, editing when EditMode is set, adding otherwise; true (and
// ProceedFlag) when it closed with "Information OK".
bool ShowClientInfo(AppState& state, QWidget* parent);
// frmSelectEntryMethod: the road of a new client.
void ShowSelectEntryMethod(AppState& state, QWidget* parent);
// frmPresentQA: the on-screen test of CurrentClient in `language`; true (and ProceedFlag) when
// the client finished it and the record was saved and counted.
bool ShowPresentQA(AppState& state, QWidget* parent, const std::string& language);
// frmNewEntry: the answer sheet of CurrentClient; true (and ProceedFlag) after "Save".
bool ShowNewEntry(AppState& state, QWidget* parent);
// frmSupervisorOptions: reports, verification, name deletion.
void ShowSupervisorOptions(AppState& state, QWidget* parent);
// frmVerify: double entry of CurrentClient's answers.
void ShowVerify(AppState& state, QWidget* parent);
// The name-deletion dialogue: warning, data-disk check, every name scrambled, "Process complete".
// All names or none are changed; the client list is marked for refresh once they are.
void DelNames(AppState& state, QWidget* parent);
// The text of DelNames' "WARNING!" box.
std::string DelNamesWarningText();

}  // namespace calyxen
