#pragma once
// frmMainMenu: the hub of the program. The client list of the data location, the four menu
// choices, the help line, the logo and the menu bar; every other screen opens modally from here
// while the choices are hidden.
#include <QMainWindow>
#include <array>

#include "app/navigator.h"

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

  // Shows the menu as start-up leaves it: the logo of the data disk, centred on the screen,
  // activated, the two options checked as `start` and the settings say, the client list focused.
  void Open(const MenuStart& start);

  // Runs whenever the menu becomes active again (start-up and after each child screen):
  // centres the choices, resets their look, rebuilds the list, disables "Edit Current Client".
  void Activate();
  // Rebuilds lbNameDisplay while RefreshClientList holds: one line per client.
  void RefreshNameDisplay();
  // Runs menu choice 0..3 (click, Enter, and mnuExit with 3).
  void cmdMenuChoice_Click(int index);

  // The list may be rebuilt: false while a child screen opened from here is showing.
  bool RefreshClientList = true;

  bool NumLockFlag() const { return numLockFlag_; }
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
  // Opens the screen of choice 0..2 with the choices hidden; false when the program must end.
  bool OpenChildScreen(int index);
  void EndProgram();
  void SetNumLockFlag(bool on);
  void ToggleNumLock();
  void TogglePrintToPort();
  void SelectDrive();
  void ShowAboutBox();
  void KeepNumLockOn();

  AppState& state_;
  QWidget* clientArea_;
  QWidget* choiceColumn_;
  std::array<MenuChoice*, 4> choices_{};
  QGroupBox* clientListFrame_;
  QListWidget* clientList_;
  FormConventions* conventions_;
  QLabel* logo_;
  QTimer* numLockTimer_;
  QAction* numLockItem_ = nullptr;
  QAction* printToPortItem_ = nullptr;
  bool numLockFlag_ = true;
  int lastChoice_ = 0;
  Qt::FocusReason listFocusReason_ = Qt::OtherFocusReason;
  bool rebuilding_ = false;
  bool choosing_ = false;
  bool ended_ = false;
};

}  // namespace calyxen
