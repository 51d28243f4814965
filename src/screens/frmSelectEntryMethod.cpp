#include "screens/frmSelectEntryMethod.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/app_state.h"
#include "app/child_screens.h"
#include "app/error_boundary.h"
#include "app/frmMyInputBox.h"
#include "inventory/database.h"
#include "inventory/questions.h"
#include "screens/frmSelectLanguage.h"

namespace calyxen {
namespace {

constexpr const char* kDatabaseTitle = "Question Database Error";
constexpr std::size_t kProblemsShown = 5;

}  // namespace

void ClearShpButtonColor(QWidget* form, int n) { ResetMenuChoices(form, n); }

void SetShpButtonColor(QWidget* form, int n, int k) { SelectMenuChoice(form, n, k); }

frmSelectEntryMethod::frmSelectEntryMethod(AppState& state, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmSelectEntryMethod"), QStringLiteral("Entry Method"), parent) {
  QVBoxLayout* column = nullptr;
  QGroupBox* frame = SelectionFrame(QStringLiteral("Select Client Data Entry Method"), column);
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
    MenuChoice* c = AddChoice(i, QString::fromLatin1(choices[i].caption), QString::fromLatin1(choices[i].help), frame,
                              {.look = PanelLook::Shape});
    c->setMinimumWidth(Twips(4800));
    column->addWidget(c);
  }
  lblClientName_ = new QLabel(frame);
  lblClientName_->setObjectName(QStringLiteral("lblClientName"));
  lblClientName_->hide();

  // While the test runs an empty frame stands where the choices were, so nothing on this screen
  // can be chosen behind the test.
  frBlank_ = new QFrame;
  frBlank_->setObjectName(QStringLiteral("frBlank"));
  fraSelectMethod_ = frame;
  stack_ = new QStackedWidget(this);
  stack_->addWidget(fraSelectMethod_);
  stack_->addWidget(frBlank_);
  stack_->setCurrentWidget(fraSelectMethod_);
  SetEscapeChoice(2);
  SetMainFrame(stack_);
  resize(Twips(10800), Twips(8000));
}

void frmSelectEntryMethod::Activated() {
  ClearShpButtonColor(this, 1);
  if (fraSelectMethod_->isVisible()) Choice(0)->button()->setFocus(Qt::OtherFocusReason);
}

void frmSelectEntryMethod::cmdMenuChoice_Click(int index) {
  switch (index) {
    case 0: AdministerTest(); break;
    case 1: EnterFromAnswerSheet(); break;
    default: break;
  }
  accept();
}

void frmSelectEntryMethod::EnterFromAnswerSheet() {
  if (!ShowClientInfo(state_, this)) return;
  state_.ProceedFlag = false;
  ShowNewEntry(state_, this);
}

void frmSelectEntryMethod::AdministerTest() {
  // A database that cannot give the test at all is found before staff type the client's details.
  int count = 0;
  std::string language;
  if (!LanguagesReady(count, language)) return;
  if (!ShowClientInfo(state_, this)) return;
  if (count >= 2) {
    state_.ProceedFlag = false;
    frmSelectLanguage chooser(state_, this);
    if (!Guard(state_, [&] { chooser.LanguageCount(); }, kDatabaseTitle)) return DropNewClient();
    chooser.exec();
    if (!state_.ProceedFlag) return;
    language = chooser.Language;
  }
  if (!PresentationFit(language)) return DropNewClient();

  stack_->setCurrentWidget(frBlank_);
  conventions().SetHelp(QStringLiteral("Press Enter to continue."));
  state_.messages.Show("Presentation Note", "The test will begin as soon as you press the Enter key.",
                       MsgIcon::Information, MsgButtons::Ok);
  ShowPresentQA(state_, this, language);
  if (!state_.ProceedFlag) return;
  // The client has finished: the screen stays until staff type the access code.
  conventions().SetHelp(QStringLiteral("Enter the secret code to continue."));
  while (!Password(state_, this)) {
  }
}

bool frmSelectEntryMethod::LanguagesReady(int& count, std::string& first) {
  frmSelectLanguage chooser(state_, this);
  if (!Guard(state_, [&] { count = chooser.LanguageCount(); }, kDatabaseTitle)) return false;
  if (count < 1) {
    state_.messages.Show(kDatabaseTitle,
                         JoinLines({"The question database " + state_.DatabasePath +
                                        " has no English or Spanish table, so the test cannot be given on screen.",
                                    "", "Have the question database replaced, then add the client again."}),
                         MsgIcon::Critical, MsgButtons::Ok);
    return false;
  }
  first = chooser.LanguageCaption(0).toStdString();
  return true;
}

bool frmSelectEntryMethod::PresentationFit(const std::string& language) {
  std::vector<std::string> problems;
  if (!Guard(
          state_,
          [&] {
            Database db = Database::Open(state_.DatabasePath, true);
            problems = CheckPresentationTable(db, language);
          },
          kDatabaseTitle))
    return false;
  if (problems.empty()) return true;
  std::string text = "The " + language + " table of the question database " + state_.DatabasePath +
                     " cannot carry the test:\r";
  for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) text += "\r" + problems[i];
  if (problems.size() > kProblemsShown)
    text += "\r(and " + std::to_string(problems.size() - kProblemsShown) + " more)";
  text += "\r\rThe client was not added.";
  state_.messages.Show(kDatabaseTitle, text, MsgIcon::Critical, MsgButtons::Ok);
  return false;
}

void frmSelectEntryMethod::DropNewClient() {
  GiveUpNewClient(state_);
  state_.ProceedFlag = false;
}

void ShowSelectEntryMethod(AppState& state, QWidget* parent) {
  if (state.standIns.SelectEntryMethod) return state.standIns.SelectEntryMethod(state, parent);
  frmSelectEntryMethod form(state, parent);
  form.exec();
}

}  // namespace calyxen
