/*
 * Implements the recording navigator. Each screen method builds a call name, sometimes from its
 * arguments, and hands it to Open with the matching scripted function and the real screen's member
 * pointer. Open records the name, then calls the script if the test set one, or else the real
 * navigator's screen. Install gives the state ownership of a new recording navigator and returns a
 * reference to it, so a test can set scripts and read what was opened.
 */
#include "recording_navigator.h"

#include "inventory/questions.h"

namespace calyxen {
namespace {

// The suffix that tells the add and edit openings of a screen apart in the record.
const char* Mode(bool EditMode) { return EditMode ? " edit" : " add"; }

}  // namespace

// The real screens come from ProgramNavigator for the same state, so any screen left unscripted
// behaves as in the program.
RecordingNavigator::RecordingNavigator(AppState& state) : real_(ProgramNavigator(state)) {}

RecordingNavigator& RecordingNavigator::Install(AppState& state) {
  auto navigator = std::make_unique<RecordingNavigator>(state);
  // The reference is taken before ownership moves into state.navigator, and it stays usable only
  // while the state keeps this navigator.
  RecordingNavigator& installed = *navigator;
  state.navigator = std::move(navigator);
  return installed;
}

DriveSelectResult RecordingNavigator::DriveSelect(bool atStartup, QWidget* parent) {
  // Opening at startup and opening from the menu are recorded under different names.
  return Open(atStartup ? "DriveSelect startup" : "DriveSelect menu", scripted.DriveSelect, &Navigator::DriveSelect,
              atStartup, parent);
}
bool RecordingNavigator::Splash(const std::function<bool()>& whileShown) {
  return Open("Splash", scripted.Splash, &Navigator::Splash, whileShown);
}
void RecordingNavigator::MainMenu(const MenuStart& start) {
  Open("MainMenu", scripted.MainMenu, &Navigator::MainMenu, start);
}
void RecordingNavigator::About(QWidget* parent) { Open("About", scripted.About, &Navigator::About, parent); }
std::optional<QString> RecordingNavigator::InputBox(QWidget* parent, const InputRequest& request) {
  // The caption is part of the name, so different input boxes can be told apart.
  return Open("InputBox " + request.caption.toStdString(), scripted.InputBox, &Navigator::InputBox, parent, request);
}
bool RecordingNavigator::Password(QWidget* parent) {
  return Open("Password", scripted.Password, &Navigator::Password, parent);
}

EntryOutcome RecordingNavigator::SelectEntryMethod(QWidget* parent) {
  return Open("SelectEntryMethod", scripted.SelectEntryMethod, &Navigator::SelectEntryMethod, parent);
}
ClientInfoOutcome RecordingNavigator::ClientInfo(QWidget* parent, bool EditMode) {
  return Open(std::string("ClientInfo") + Mode(EditMode), scripted.ClientInfo, &Navigator::ClientInfo, parent,
              EditMode);
}
std::optional<std::string> RecordingNavigator::SelectLanguage(QWidget* parent,
                                                              const std::vector<std::string>& languages) {
  std::string call = "SelectLanguage";
  // The offered languages are added in order, so {"English", "Spanish"} gives "SelectLanguage
  // English Spanish".
  for (const std::string& language : languages) call += " " + language;
  return Open(call, scripted.SelectLanguage, &Navigator::SelectLanguage, parent, languages);
}
TestOutcome RecordingNavigator::PresentQA(QWidget* parent, const std::string& language,
                                          const std::vector<QuestionRow>& rows) {
  // Only the language is recorded; the question rows are passed on but not named.
  return Open("PresentQA " + language, scripted.PresentQA, &Navigator::PresentQA, parent, language, rows);
}
SheetOutcome RecordingNavigator::NewEntry(QWidget* parent, bool EditMode) {
  return Open(std::string("NewEntry") + Mode(EditMode), scripted.NewEntry, &Navigator::NewEntry, parent, EditMode);
}

SupervisorOutcome RecordingNavigator::SupervisorOptions(QWidget* parent) {
  return Open("SupervisorOptions", scripted.SupervisorOptions, &Navigator::SupervisorOptions, parent);
}
ReportViewOutcome RecordingNavigator::ViewReport(QWidget* parent) {
  return Open("ViewReport", scripted.ViewReport, &Navigator::ViewReport, parent);
}
BatchOutcome RecordingNavigator::PrintSelected(QWidget* parent) {
  return Open("PrintSelected", scripted.PrintSelected, &Navigator::PrintSelected, parent);
}
VerifyOutcome RecordingNavigator::Verify(QWidget* parent) {
  return Open("Verify", scripted.Verify, &Navigator::Verify, parent);
}
NameDeletionOutcome RecordingNavigator::DelNames(QWidget* parent) {
  return Open("DelNames", scripted.DelNames, &Navigator::DelNames, parent);
}

}  // namespace calyxen
