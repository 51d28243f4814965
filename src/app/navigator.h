#pragma once
// The one way a screen is opened. Each screen has one function here: it shows the screen
// (modally: the function returns once the screen has closed) and returns what came of it.
// Screens open each other only through the navigator of the application state; the program's
// navigator opens the real forms, and a test hands the state a double that records what was
// opened and may answer for any screen.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/print_report.h"

class QWidget;

namespace calyxen {

struct AppState;
struct QuestionRow;

// ---- What a screen's closing tells its caller ----------------------------------------------------

// The data-location step.
enum class DriveSelectResult {
  Accepted,    // a new location is in use
  Unchanged,   // the previous location stays in use
  EndProgram,  // no usable location: the program must end
};

// What start-up hands to the main menu.
struct MenuStart {
  bool NumLock = true;  // the Num Lock option, kept by the main menu
};

// What the caller of the input box sets.
struct InputRequest {
  QString caption;
  QString help;
  std::int16_t length = 0;  // 0: no limit
  bool password = false;
};

// The road of a new client, from the entry-method screen.
enum class EntryOutcome { ClientAdded, NoClientAdded };

// The client-information form.
enum class ClientInfoOutcome {
  Accepted,      // "Information OK": a new client's details are in its slot, an edit is on the disk
  Cancelled,     // "Cancel Input"
  NotSaved,      // the edited record could not be written (staff were told); nothing changed
  DataDiskGone,  // another data disk was found in place (staff were told): the program must end
};

// The on-screen test.
enum class TestOutcome {
  Saved,      // the client finished; the record is saved and counted
  Abandoned,  // Shift+Alt+F10, or the answers were given up: the new client is blanked
  NotGiven,   // the test could not be started: the new client is blanked
};

// The answer sheet.
enum class SheetOutcome {
  Saved,      // "Save": the answers are on the data disk (a new client counted)
  Cancelled,  // "Cancel": the record is as the data disk holds it (a new client blanked)
  NotShown,   // the question database could not give the sheet (a new client blanked)
};

enum class SupervisorOutcome { Closed, NoClients };
enum class ReportViewOutcome { Shown, NotMade };

// Double entry of the current client's answers.
enum class VerifyOutcome {
  Saved,      // the verified answers are on the data disk and logged
  Cancelled,  // left before the end: nothing saved
  NotSaved,   // the answers could not be written and were given up
  NotOpened,  // no client to verify, or the question database could not be read
};

enum class NameDeletionOutcome {
  Deleted,     // every name scrambled (the report files removed, or why not shown)
  Declined,    // "No" to the warning
  NotDeleted,  // the data disk was gone or could not be written: every name is as it was
};

// ---- The screens ---------------------------------------------------------------------------------

class Navigator {
 public:
  virtual ~Navigator() = default;

  // Start-up and the main menu.
  // Chooses and accepts a data location (frmDriveSelect when one must be chosen).
  virtual DriveSelectResult DriveSelect(bool atStartup, QWidget* parent) = 0;
  // Shows the splash screen until its reveal has finished, runs `whileShown` with it still up,
  // then closes it; false (the splash gone at once) when `whileShown` returns false.
  virtual bool Splash(const std::function<bool()>& whileShown) = 0;
  // The main menu, the program's window; returns when the program ends.
  virtual void MainMenu(const MenuStart& start) = 0;
  virtual void About(QWidget* parent) = 0;
  // The one-line input box: the text accepted, or nothing when it was cancelled.
  virtual std::optional<QString> InputBox(QWidget* parent, const InputRequest& request) = 0;
  // The access code, asked until it is right (true) or the prompt is cancelled (false).
  virtual bool Password(QWidget* parent) = 0;

  // A client's details and answers.
  virtual EntryOutcome SelectEntryMethod(QWidget* parent) = 0;
  // The details of CurrentClient when `EditMode`, else of a new client in slot ClientCount + 1.
  virtual ClientInfoOutcome ClientInfo(QWidget* parent, bool EditMode) = 0;
  // One of `languages` (the question database's language tables), or nothing: cancelled.
  virtual std::optional<std::string> SelectLanguage(QWidget* parent, const std::vector<std::string>& languages) = 0;
  // The on-screen test of the new client (CurrentClient) from the rows of the `language` table.
  virtual TestOutcome PresentQA(QWidget* parent, const std::string& language, const std::vector<QuestionRow>& rows) = 0;
  // The answer sheet of CurrentClient: an existing client when `EditMode`, else the new one.
  virtual SheetOutcome NewEntry(QWidget* parent, bool EditMode) = 0;

  // The supervisor's screens.
  virtual SupervisorOutcome SupervisorOptions(QWidget* parent) = 0;
  virtual ReportViewOutcome ViewReport(QWidget* parent) = 0;
  virtual BatchOutcome PrintSelected(QWidget* parent) = 0;
  virtual VerifyOutcome Verify(QWidget* parent) = 0;
  virtual NameDeletionOutcome DelNames(QWidget* parent) = 0;
};

// The program's navigator, which opens the real forms; it is defined with them.
std::unique_ptr<Navigator> ProgramNavigator(AppState& state);

}  // namespace calyxen
