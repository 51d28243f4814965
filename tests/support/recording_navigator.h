#pragma once
// The navigator of the screen tests: it records every screen opened and opens the program's real
// one, unless the test has scripted an answer for that screen, which is then given instead.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/navigator.h"

namespace calyxen {

class RecordingNavigator : public Navigator {
 public:
  explicit RecordingNavigator(AppState& state);
  // Makes a recording navigator the state's, and returns it.
  static RecordingNavigator& Install(AppState& state);

  // Every screen opened, in order: its name, and what it was opened with where that tells
  // screens apart ("ClientInfo edit", "NewEntry add", "PresentQA English",
  // "SelectLanguage English Spanish", "DriveSelect startup").
  std::vector<std::string> opened;

  // A test's answer for a screen, given instead of opening it while set.
  struct Scripted {
    std::function<DriveSelectResult(bool atStartup, QWidget*)> DriveSelect;
    std::function<bool(const std::function<bool()>& whileShown)> Splash;
    std::function<void(const MenuStart&)> MainMenu;
    std::function<void(QWidget*)> About;
    std::function<std::optional<QString>(QWidget*, const InputRequest&)> InputBox;
    std::function<bool(QWidget*)> Password;
    std::function<EntryOutcome(QWidget*)> SelectEntryMethod;
    std::function<ClientInfoOutcome(QWidget*, bool EditMode)> ClientInfo;
    std::function<std::optional<std::string>(QWidget*, const std::vector<std::string>&)> SelectLanguage;
    std::function<TestOutcome(QWidget*, const std::string&, const std::vector<QuestionRow>&)> PresentQA;
    std::function<SheetOutcome(QWidget*, bool EditMode)> NewEntry;
    std::function<SupervisorOutcome(QWidget*)> SupervisorOptions;
    std::function<ReportViewOutcome(QWidget*)> ViewReport;
    std::function<BatchOutcome(QWidget*)> PrintSelected;
    std::function<VerifyOutcome(QWidget*)> Verify;
    std::function<NameDeletionOutcome(QWidget*)> DelNames;
  } scripted;

  DriveSelectResult DriveSelect(bool atStartup, QWidget* parent) override;
  bool Splash(const std::function<bool()>& whileShown) override;
  void MainMenu(const MenuStart& start) override;
  void About(QWidget* parent) override;
  std::optional<QString> InputBox(QWidget* parent, const InputRequest& request) override;
  bool Password(QWidget* parent) override;
  EntryOutcome SelectEntryMethod(QWidget* parent) override;
  ClientInfoOutcome ClientInfo(QWidget* parent, bool EditMode) override;
  std::optional<std::string> SelectLanguage(QWidget* parent, const std::vector<std::string>& languages) override;
  TestOutcome PresentQA(QWidget* parent, const std::string& language, const std::vector<QuestionRow>& rows) override;
  SheetOutcome NewEntry(QWidget* parent, bool EditMode) override;
  SupervisorOutcome SupervisorOptions(QWidget* parent) override;
  ReportViewOutcome ViewReport(QWidget* parent) override;
  BatchOutcome PrintSelected(QWidget* parent) override;
  VerifyOutcome Verify(QWidget* parent) override;
  NameDeletionOutcome DelNames(QWidget* parent) override;

 private:
  // Records `call`, then gives the test's answer when it scripted one, else the real screen's.
  template <typename Scripted, typename Screen, typename... Args>
  auto Open(const std::string& call, const Scripted& script, Screen screen, const Args&... args) {
    opened.push_back(call);
    return script ? script(args...) : (real_.get()->*screen)(args...);
  }

  std::unique_ptr<Navigator> real_;
};

}  // namespace calyxen
