// The program's navigator: every function opens the real form through the form's own Run, so
// what a screen needs before it opens lives beside the screen.
#include <QApplication>

#include "app/app_state.h"
#include "screens/DelNames.h"
#include "screens/frmAbout.h"
#include "screens/frmClientInfo.h"
#include "screens/frmDriveSelect.h"
#include "screens/frmMainMenu.h"
#include "screens/frmMyInputBox.h"
#include "screens/frmNewEntry.h"
#include "screens/frmPresentQA.h"
#include "screens/frmPrintSelected.h"
#include "screens/frmSelectEntryMethod.h"
#include "screens/frmSelectLanguage.h"
#include "screens/frmSupervisorOptions.h"
#include "screens/frmVerify.h"
#include "screens/frmViewReport.h"

namespace calyxen {
namespace {

// Each override forwards to a form's static entry point (or to DelNames), passing the one AppState
// the navigator holds.
class ScreenNavigator final : public Navigator {
 public:
  // Only a reference is held, so the AppState must outlive the navigator.
  explicit ScreenNavigator(AppState& state) : state_(state) {}

  DriveSelectResult DriveSelect(bool atStartup, QWidget* parent) override {
    return frmDriveSelect::DriveSelect(state_, atStartup, parent);
  }
  bool Splash(const std::function<bool()>& whileShown) override { return frmAbout::ShowSplash(state_, whileShown); }
  // The main menu is not run through exec like the modal forms. It opens, and then the application
  // event loop runs until programEnded quits it.
  void MainMenu(const MenuStart& start) override {
    frmMainMenu menu(state_);
    // The queued connection makes quit run after the signal's emitter has returned, not inside it.
    QObject::connect(&menu, &frmMainMenu::programEnded, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    menu.Open(start);
    // This returns once quit is processed; the menu is destroyed when this function ends.
    QApplication::exec();
  }
  void About(QWidget* parent) override { frmAbout::ShowAbout(state_, parent); }
  std::optional<QString> InputBox(QWidget* parent, const InputRequest& request) override {
    return frmMyInputBox::Ask(state_, parent, request);
  }
  bool Password(QWidget* parent) override { return frmMyInputBox::Password(state_, parent); }

  EntryOutcome SelectEntryMethod(QWidget* parent) override { return frmSelectEntryMethod::Run(state_, parent); }
  ClientInfoOutcome ClientInfo(QWidget* parent, bool EditMode) override {
    return frmClientInfo::Run(state_, parent, EditMode);
  }
  std::optional<std::string> SelectLanguage(QWidget* parent, const std::vector<std::string>& languages) override {
    return frmSelectLanguage::Run(state_, parent, languages);
  }
  TestOutcome PresentQA(QWidget* parent, const std::string& language, const std::vector<QuestionRow>& rows) override {
    return frmPresentQA::Run(state_, parent, language, rows);
  }
  SheetOutcome NewEntry(QWidget* parent, bool EditMode) override { return frmNewEntry::Run(state_, parent, EditMode); }

  SupervisorOutcome SupervisorOptions(QWidget* parent) override { return frmSupervisorOptions::Run(state_, parent); }
  ReportViewOutcome ViewReport(QWidget* parent) override { return frmViewReport::Run(state_, parent); }
  BatchOutcome PrintSelected(QWidget* parent) override { return frmPrintSelected::Run(state_, parent); }
  VerifyOutcome Verify(QWidget* parent) override { return frmVerify::Run(state_, parent); }
  // The qualification is needed: inside the class, the plain name DelNames would find this member
  // rather than the free function.
  NameDeletionOutcome DelNames(QWidget* parent) override { return calyxen::DelNames(state_, parent); }

 private:
  AppState& state_;
};

}  // namespace

// The caller owns the returned navigator; the AppState it refers to must stay alive as long as the
// navigator does.
std::unique_ptr<Navigator> ProgramNavigator(AppState& state) { return std::make_unique<ScreenNavigator>(state); }

}  // namespace calyxen
