/*
 * Runs the screen that starts a new client's entry, either by giving the test on screen or by
 * keying the paper answer sheet. cmdMenuChoice_Click dispatches to AdministerTest or
 * EnterFromAnswerSheet and then always closes the form. Those paths set outcome_ to ClientAdded
 * only when the navigator reports the data saved, and Run returns it. The on-screen path opens the
 * question database twice: it reads the language list before the client's details are taken and
 * the chosen table after them. It drops the half-entered client if no language is chosen or the
 * table cannot carry the test. A stacked widget swaps the choice frame for a blank frame while the
 * test runs.
 */
#include "screens/frmSelectEntryMethod.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/app_state.h"
#include "app/error_boundary.h"
#include "inventory/database.h"
#include "inventory/presentation.h"

namespace calyxen {
namespace {

constexpr const char* kDatabaseTitle = "Question Database Error";
constexpr std::size_t kProblemsShown = 5;

}  // namespace

// Both functions forward their arguments unchanged to ResetMenuChoices and SelectMenuChoice.
void ClearShpButtonColor(QWidget* form, int n) { ResetMenuChoices(form, n); }

void SetShpButtonColor(QWidget* form, int n, int k) { SelectMenuChoice(form, n, k); }

frmSelectEntryMethod::frmSelectEntryMethod(AppState& state, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmSelectEntryMethod"), QStringLiteral("Entry Method"), parent) {
  const SelectionFrame selection = MakeSelectionFrame(QStringLiteral("Select Client Data Entry Method"));
  const struct {
    const char* caption;
    const char* help;
  } choices[3] = {
      {"Administer Test to Client",
       "Onscreen Presentation. Enter client information then present the test on the computer."},
      {"Enter Test Data from Answer Sheet",
       "Paper-Pencil Presentation. Manually enter test information from completed answer sheet."},
      {"Cancel New Client Entry", "Cancel. Do not enter a new client. Return to Main Menu."},
  };
  for (int i = 0; i < 3; ++i) {
    MenuChoice* c = AddChoice(i, QString::fromLatin1(choices[i].caption), QString::fromLatin1(choices[i].help),
                              selection.frame, {.look = PanelLook::Shape});
    c->setMinimumWidth(Twips(4800));
    selection.column->addWidget(c);
  }
  auto* clientName = new QLabel(selection.frame);
  clientName->setObjectName(QStringLiteral("lblClientName"));
  clientName->hide();

  // While the test runs an empty frame stands where the choices were, so nothing on this screen
  // can be chosen behind the test.
  blankFrame_ = new QFrame;
  blankFrame_->setObjectName(QStringLiteral("frBlank"));
  methodFrame_ = selection.frame;
  area_ = new QStackedWidget(this);
  area_->addWidget(methodFrame_);
  area_->addWidget(blankFrame_);
  area_->setCurrentWidget(methodFrame_);
  SetEscapeChoice(2);
  SetMainFrame(area_);
  resize(Twips(10800), Twips(8000));
}

void frmSelectEntryMethod::Activated() {
  ClearShpButtonColor(this, 1);
  // Focus goes to the first choice only while the choice frame is showing; once the blank frame
  // has replaced it, nothing here takes focus.
  if (methodFrame_->isVisible()) Choice(0)->button()->setFocus(Qt::OtherFocusReason);
}

void frmSelectEntryMethod::cmdMenuChoice_Click(int index) {
  switch (index) {
    case 0: AdministerTest(); break;
    case 1: EnterFromAnswerSheet(); break;
    default: break;
  }
  // Every path closes the form, including cancel (index 2, which is also the Escape choice) and an
  // entry that was abandoned; outcome_ tells them apart.
  accept();
}

void frmSelectEntryMethod::EnterFromAnswerSheet() {
  // The client's details are taken in add mode; if they are not accepted, nothing was added and
  // outcome_ stays NoClientAdded.
  if (state_.navigator->ClientInfo(this, /*EditMode=*/false) != ClientInfoOutcome::Accepted) return;
  if (state_.navigator->NewEntry(this, /*EditMode=*/false) == SheetOutcome::Saved) outcome_ = EntryOutcome::ClientAdded;
}

void frmSelectEntryMethod::AdministerTest() {
  // A database that cannot give the test at all is found before staff type the client's details.
  std::vector<std::string> languages;
  if (!ReadLanguages(languages)) return;
  if (state_.navigator->ClientInfo(this, /*EditMode=*/false) != ClientInfoOutcome::Accepted) return;
  // ReadLanguages returns true only with at least one language, so front() has an element here;
  // with exactly one language no language screen is shown.
  std::string language = languages.front();
  if (languages.size() >= 2) {
    const std::optional<std::string> chosen = state_.navigator->SelectLanguage(this, languages);
    // The client's details were accepted by this point, so a cancelled language choice must undo
    // them through DropNewClient.
    if (!chosen) return DropNewClient();
    language = *chosen;
  }
  std::vector<QuestionRow> rows;
  if (!ReadTestTable(language, rows)) return DropNewClient();

  // The blank page replaces the three choices before the note and the test appear.
  area_->setCurrentWidget(blankFrame_);
  conventions().SetHelp(QStringLiteral("Press Enter to continue."));
  state_.messages.Show("Presentation Note", "The test will begin as soon as you press the Enter key.",
                       MsgIcon::Information, MsgButtons::Ok);
  if (state_.navigator->PresentQA(this, language, rows) != TestOutcome::Saved) return;
  outcome_ = EntryOutcome::ClientAdded;
  // The client has finished: the screen stays until staff type the access code.
  conventions().SetHelp(QStringLiteral("Enter the secret code to continue."));
  // Repeats the access-code prompt until Password returns true; the loop has no other way out.
  while (!state_.navigator->Password(this)) {
  }
}

bool frmSelectEntryMethod::ReadLanguages(std::vector<std::string>& languages) {
  if (!Guard(
          state_,
          [&] {
            // The database is opened, read and closed inside the guarded block, so a failure at
            // any of these steps makes Guard return false.
            Database db = Database::Open(state_.DatabasePath, true);
            languages = LanguagesOffered(db);
            db.Close();
          },
          kDatabaseTitle))
    return false;
  // Guard succeeded but the database offered no language: staff are told why, and false stops
  // AdministerTest before the client's details are asked for.
  if (!languages.empty()) return true;
  state_.messages.Show(kDatabaseTitle,
                       JoinLines({"The question database " + state_.DatabasePath +
                                      " has no English or Spanish table, so the test cannot be given on screen.",
                                  "", "Have the question database replaced, then add the client again."}),
                       MsgIcon::Critical, MsgButtons::Ok);
  return false;
}

bool frmSelectEntryMethod::ReadTestTable(const std::string& language, std::vector<QuestionRow>& rows) {
  std::vector<std::string> problems;
  // Read once: every item's texts and sound names stay in memory for the whole test.
  if (!Guard(
          state_,
          [&] {
            Database db = Database::Open(state_.DatabasePath, true);
            problems = CheckPresentationTable(db, language);
            // Rows are read only when the table check found nothing wrong, so rows stays empty
            // whenever problems does not.
            if (problems.empty()) rows = ReadPresentationRows(db, language);
            db.Close();
          },
          kDatabaseTitle))
    return false;
  if (problems.empty()) return true;
  std::string text =
      "The " + language + " table of the question database " + state_.DatabasePath + " cannot carry the test:\r";
  // At most kProblemsShown (5) problems are listed, each on its own line; with 8 problems, 5 are
  // shown and the next line adds "(and 3 more)".
  for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) text += "\r" + problems[i];
  if (problems.size() > kProblemsShown) text += "\r(and " + std::to_string(problems.size() - kProblemsShown) + " more)";
  text += "\r\rThe client was not added.";
  state_.messages.Show(kDatabaseTitle, text, MsgIcon::Critical, MsgButtons::Ok);
  return false;
}

void frmSelectEntryMethod::DropNewClient() { GiveUpNewClient(state_); }

EntryOutcome frmSelectEntryMethod::Run(AppState& state, QWidget* parent) {
  frmSelectEntryMethod form(state, parent);
  form.exec();
  // outcome_ stays NoClientAdded unless one of the entry paths set it.
  return form.outcome_;
}

}  // namespace calyxen
