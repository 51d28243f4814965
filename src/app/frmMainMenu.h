#pragma once
// frmMainMenu: the hub of the program. The client list of the data location, the four menu
// choices, the help line, the logo and the menu bar; every other screen opens modally from here
// while the choices are hidden.
#include <QMainWindow>
#include <array>

class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QTimer;

namespace calyxen {

struct AppState;
class FormConventions;
class MenuChoice;

class frmMainMenu : public QMainWindow {
  Q_OBJECT
 public:
  explicit frmMainMenu(AppState& state, QWidget* parent = nullptr);

  // Runs whenever the menu becomes active again (start-up and after each child screen):
  // centres the choices, resets their look, rebuilds the list, disables "Edit Current Client".
  void Activate();
  // Rebuilds lbNameDisplay: one line per client, slot + "-" + the 25-character name.
  void RefreshNameDisplay();
  // Runs menu choice 0..3 (click, Enter, and mnuExit with 3).
  void cmdMenuChoice_Click(int index);

  // Start-up settings shown as the check marks of the Options menu.
  void SetNumLockFlag(bool on);
  bool NumLockFlag() const { return numLockFlag_; }
  void ShowPrintDOS(bool on);
  void SetLogo(char variant);
  void SetMenuActive(bool active) { menuActive_ = active; }
  // Start-up focus: the client list, which passes it on to "Add New Client" when it is empty.
  void FocusClientList();

  // Brings the window back when another copy of the program was started.
  void RestoreFromOtherCopy();
  // True once the program was ended from this menu.
  bool Ended() const { return ended_; }

 signals:
  // The program must end now (Exit, or the data disk is gone).
  void programEnded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenuBar();
  void LayOut();
  void PlaceChoices();
  void OnClientSelected();
  void EndProgram();
  void mnuOptionsNumLock_Click();
  void mnuOptionsPrintDOS_Click();
  void mnudrive_Click();
  void mnuHelpAbout_Click();
  void timNumLock_Timer();

  AppState& state_;
  QWidget* central_;
  QWidget* frMainMenu_;
  std::array<MenuChoice*, 4> choices_{};
  QGroupBox* fraClient_;
  QListWidget* lbNameDisplay_;
  FormConventions* conventions_;
  QLabel* imgLogo_;
  QTimer* timNumLock_;
  QAction* mnuOptionsNumLock_ = nullptr;
  QAction* mnuOptionsPrintDOS_ = nullptr;
  bool numLockFlag_ = true;
  int lastChoice_ = 0;
  Qt::FocusReason listFocusReason_ = Qt::OtherFocusReason;
  bool menuActive_ = false;
  bool rebuilding_ = false;
  bool ended_ = false;
};

}  // namespace calyxen
