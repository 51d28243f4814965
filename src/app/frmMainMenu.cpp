/*
 * Builds and runs the main window: the client list on the left, four menu choices in the middle,
 * the logo on the right, the help line along the bottom, and a menu bar with exit, drive, Num
 * Lock, printing and about. A choice first checks the data disk, then opens its child screen
 * modally with the choices hidden and list refreshes switched off. Afterwards Activate rebuilds
 * the list and the focus returns to the choice that opened the screen. Selecting a list line sets
 * CurrentClient. EndProgram and closeEvent share ended_, so programEnded is emitted once.
 */
#include "app/frmMainMenu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/app_state.h"
#include "app/child_screens.h"
#include "app/error_boundary.h"
#include "app/frmAbout.h"
#include "app/frmDriveSelect.h"
#include "app/logo.h"
#include "app/num_lock.h"
#include "app/screen_conventions.h"
#include "store/data_location.h"
#include "store/settings.h"

namespace calyxen {
namespace {

// Pixels, not twips: the room kept between the window's edges and the list, the logo and the
// choices.
constexpr int kMargin = 20;
constexpr int kGap = 10;  // least room between list, choices and logo on a narrow window
// Captions and help texts are indexed by choice; cmdMenuChoice_Click and the Exit! menu item treat
// index 3 as leaving the program.
const char* const kCaptions[4] = {"Edit Current Client", "Add New Client", "Supervisor Options", "Exit Application"};
const char* const kHelpTexts[4] = {
    "Edit client's information.",
    "Enter a new client. Test client on computer or enter data from answer sheet.",
    "Print client report, verify data entry or delete client names.",
    "Quit the program.",
};

}  // namespace

frmMainMenu::frmMainMenu(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
  setObjectName(QStringLiteral("frmMainMenu"));
  setWindowTitle(QStringLiteral("Calyxen"));
  central_ = new QWidget(this);
  central_->setObjectName(QStringLiteral("frmMainMenuClientArea"));
  setCentralWidget(central_);
  // With this filter, every resize of the client area runs LayOut again (see eventFilter).
  central_->installEventFilter(this);

  conventions_ = new FormConventions(this);
  // The help panel is a child of the client area, so that LayOut can place it along that area's
  // bottom edge.
  conventions_->msgPanel()->setParent(central_);

  frMainMenu_ = new QFrame(central_);
  frMainMenu_->setObjectName(QStringLiteral("frMainMenu"));
  auto* column = new QVBoxLayout(frMainMenu_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Twips(180));
  for (int i = 0; i < 4; ++i) {
    choices_[i] = conventions_->AddChoice(i, QString::fromLatin1(kCaptions[i]), QString::fromLatin1(kHelpTexts[i]),
                                          frMainMenu_);
    choices_[i]->setFixedWidth(Twips(4200));
    column->addWidget(choices_[i]);
    // lastChoice_ follows the focus so that cmdMenuChoice_Click can hand the focus back to this
    // choice after a child screen closes.
    connect(choices_[i], &MenuChoice::gotFocus, this, [this](int i) { lastChoice_ = i; });
  }
  connect(conventions_, &FormConventions::chosen, this, &frmMainMenu::cmdMenuChoice_Click);
  // "Edit Current Client" stays disabled until a list line with text is selected.
  choices_[0]->button()->setEnabled(false);
  // The frame is sized now because the minimum size below and PlaceChoices use its width and
  // height.
  frMainMenu_->adjustSize();

  const ClientListFrame clientList = MakeClientListFrame(central_);
  fraClient_ = clientList.frame;
  lbNameDisplay_ = clientList.list;
  lbNameDisplay_->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(lbNameDisplay_, &QListWidget::itemSelectionChanged, this, [this] { OnClientSelected(); });
  auto* listFocus = new FocusTracker(lbNameDisplay_);
  connect(listFocus, &FocusTracker::gotFocus, this, [this] {
    if (state_.ClientCount < 1) {
      // An empty list passes the focus on in the direction it came: Shift+Tab from "Add New
      // Client" goes round to "Exit Application", Tab into the list on to "Add New Client".
      if (listFocusReason_ == Qt::BacktabFocusReason) {
        choices_[3]->button()->setFocus(Qt::BacktabFocusReason);
      } else {
        choices_[1]->button()->setFocus(Qt::TabFocusReason);
      }
      return;
    }

    SetListFrameLook(fraClient_, true);
    conventions_->SetHelp(QStringLiteral("Use up or down arrow keys or mouse to select client."));
  });
  connect(listFocus, &FocusTracker::lostFocus, this, [this] {
    SetListFrameLook(fraClient_, false);
    conventions_->SetHelp(QString());
  });
  // The list's own events also pass through eventFilter: its focus reason, the first arrow key and
  // each key release.
  lbNameDisplay_->installEventFilter(this);

  imgLogo_ = new QLabel(central_);
  imgLogo_->setObjectName(QStringLiteral("imgLogo"));
  imgLogo_->setFixedSize(Twips(2200), Twips(3080));

  QWidget::setTabOrder(lbNameDisplay_, choices_[0]->button());
  // Tab runs from the list through the four choices in order.
  for (int i = 0; i < 3; ++i) QWidget::setTabOrder(choices_[i]->button(), choices_[i + 1]->button());

  timNumLock_ = new QTimer(this);
  timNumLock_->setObjectName(QStringLiteral("timNumLock"));
  // While the Num Lock option is on, the timer forces Num Lock on once a second.
  timNumLock_->setInterval(1000);
  connect(timNumLock_, &QTimer::timeout, this, &frmMainMenu::timNumLock_Timer);

  BuildMenuBar();
  // The smallest window in which list, choices, logo and help line do not overlap.
  central_->setMinimumSize(2 * kMargin + Twips(4500) + kGap + frMainMenu_->width() + kGap + imgLogo_->width(),
                           std::max(frMainMenu_->height(), imgLogo_->height()) + 2 * kMargin +
                               conventions_->msgPanel()->minimumHeight());
  resize(Twips(14400), Twips(9600));
}

void frmMainMenu::BuildMenuBar() {
  QMenuBar* bar = menuBar();
  auto* mnuExit = bar->addAction(QStringLiteral("E&xit!"));
  mnuExit->setObjectName(QStringLiteral("mnuExit"));
  // The Exit! item takes the same path as the "Exit Application" choice.
  connect(mnuExit, &QAction::triggered, this, [this] { cmdMenuChoice_Click(3); });

  QMenu* mnuAudio = bar->addMenu(QStringLiteral("&Options"));
  mnuAudio->setObjectName(QStringLiteral("mnuAudio"));
  auto* mnudrive = mnuAudio->addAction(QStringLiteral("Select &Drive"));
  mnudrive->setObjectName(QStringLiteral("mnudrive"));
  connect(mnudrive, &QAction::triggered, this, &frmMainMenu::mnudrive_Click);
  mnuOptionsNumLock_ = mnuAudio->addAction(QStringLiteral("&Num Lock Always On"));
  mnuOptionsNumLock_->setObjectName(QStringLiteral("mnuOptionsNumLock"));
  mnuOptionsNumLock_->setCheckable(true);
  // Both options start checked. SetNumLockFlag and ShowPrintDOS change the marks later.
  mnuOptionsNumLock_->setChecked(true);
  connect(mnuOptionsNumLock_, &QAction::triggered, this, &frmMainMenu::mnuOptionsNumLock_Click);
  mnuOptionsPrintDOS_ = mnuAudio->addAction(QStringLiteral("&Print to DOS port"));
  mnuOptionsPrintDOS_->setObjectName(QStringLiteral("mnuOptionsPrintDOS"));
  mnuOptionsPrintDOS_->setCheckable(true);
  mnuOptionsPrintDOS_->setChecked(true);
  connect(mnuOptionsPrintDOS_, &QAction::triggered, this, &frmMainMenu::mnuOptionsPrintDOS_Click);

  auto* mnuHelpAbout = bar->addAction(QStringLiteral("&About..."));
  mnuHelpAbout->setObjectName(QStringLiteral("mnuHelpAbout"));
  connect(mnuHelpAbout, &QAction::triggered, this, &frmMainMenu::mnuHelpAbout_Click);
}

bool frmMainMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == central_ && event->type() == QEvent::Resize) LayOut();
  // The reason is kept for the gotFocus handler, which sends the focus on from an empty list in
  // the direction it came from.
  if (watched == lbNameDisplay_ && event->type() == QEvent::FocusIn)
    listFocusReason_ = static_cast<QFocusEvent*>(event)->reason();
  if (watched == lbNameDisplay_ && event->type() == QEvent::KeyPress && lbNameDisplay_->count() > 0 &&
      lbNameDisplay_->selectedItems().isEmpty()) {
    // Nothing chosen yet: the first Down (or Up) chooses client 1, not the one after the row
    // the list marks on its own when it gets the focus.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
      lbNameDisplay_->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
      return true;
    }
  }
  if (watched == lbNameDisplay_ && event->type() == QEvent::KeyRelease) {
    // A key in the list only re-evaluates whether "Edit Current Client" may be chosen.
    const auto selected = lbNameDisplay_->selectedItems();
    choices_[0]->button()->setEnabled(!selected.isEmpty() && !selected.front()->text().isEmpty());
  }
  // The first arrow key is the only event swallowed here; the list still receives every other
  // event.
  return QMainWindow::eventFilter(watched, event);
}

void frmMainMenu::LayOut() {
  const int w = central_->width(), h = central_->height();
  MsgPanel* help = conventions_->msgPanel();
  help->setGeometry(0, h - help->minimumHeight(), w, help->minimumHeight());
  const int usable = h - help->minimumHeight();
  fraClient_->setGeometry(kMargin, kMargin, Twips(4500), std::max(120, usable - 2 * kMargin));
  // The logo keeps the top right corner at its fixed size.
  imgLogo_->move(w - kMargin - imgLogo_->width(), kMargin);
  PlaceChoices();
}

void frmMainMenu::PlaceChoices() {
  // After centring, the frame is clamped between the list and the logo. If left is 400 and right
  // is 350 (too narrow a window), std::max makes the range 400..400, so the choices sit at 400:
  // they stay clear of the list and may reach over the logo.
  CenterFrame(frMainMenu_);
  // On a narrow window the centred choices would slide under the client list or the logo: they
  // keep clear of both, and of the help line below.
  const int left = fraClient_->geometry().right() + 1 + kGap;
  const int right = imgLogo_->x() - kGap - frMainMenu_->width();
  const int bottom = conventions_->msgPanel()->y() - kMargin - frMainMenu_->height();
  frMainMenu_->move(std::clamp(frMainMenu_->x(), left, std::max(left, right)),
                    std::clamp(frMainMenu_->y(), kMargin, std::max(kMargin, bottom)));
}

void frmMainMenu::FocusClientList() { lbNameDisplay_->setFocus(Qt::OtherFocusReason); }

void frmMainMenu::SetLogo(char variant) { imgLogo_->setPixmap(CalyxenLogo(variant, imgLogo_->size())); }

void frmMainMenu::Activate() {
  PlaceChoices();
  // Activate runs on each return to the menu. "Edit Current Client" is disabled again until a line
  // is selected anew.
  ResetMenuChoices(this, 3);
  RefreshNameDisplay();
  choices_[0]->button()->setEnabled(false);
}

void frmMainMenu::RefreshNameDisplay() {
  // With no clients, or while RefreshClientList is false, the list keeps its old lines.
  // rebuilding_ stops OnClientSelected from acting on the selection changes made by clear() and
  // addItem.
  if (state_.ClientCount <= 0 || !state_.RefreshClientList) return;
  rebuilding_ = true;
  lbNameDisplay_->clear();
  for (int slot = 1; slot <= state_.ClientCount; ++slot)
    lbNameDisplay_->addItem(QString::fromStdString(ClientListLine(state_.Table, slot)));
  rebuilding_ = false;
}

void frmMainMenu::OnClientSelected() {
  if (rebuilding_) return;
  const auto selected = lbNameDisplay_->selectedItems();
  const QString text = selected.isEmpty() ? QString() : selected.front()->text();
  choices_[0]->button()->setEnabled(!text.isEmpty());
  if (text.isEmpty()) return;
  bool ok = false;
  // The text before the first dash is read as the slot number: a line starting "12-" selects slot
  // 12. No number, or one outside 1..ClientCount, leaves CurrentClient unchanged.
  const int slot = text.section(QLatin1Char('-'), 0, 0).toInt(&ok);
  if (ok && slot >= 1 && slot <= state_.ClientCount) state_.CurrentClient = static_cast<std::int16_t>(slot);
}

void frmMainMenu::cmdMenuChoice_Click(int index) {
  // Exit skips the data-disk check, so the program can be left even with the medium gone.
  if (index == 3) {
    EndProgram();
    return;
  }
  if (!DataDiskStillThere(state_)) {
    EndProgram();
    return;
  }
  // The choices are hidden while the child screen is open; the focus must not fall to the
  // client list meanwhile (it would be drawn as chosen behind the child). Activate gives it back.
  if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == this) focused->clearFocus();
  switch (index) {
    case 0:
      // EditMode makes the client form edit CurrentClient rather than add one. The answer sheet
      // opens only when that form closed with "Information OK".
      state_.EditMode = true;
      menuActive_ = false;
      state_.RefreshClientList = false;
      frMainMenu_->hide();
      if (ShowClientInfo(state_, this)) ShowNewEntry(state_, this);
      menuActive_ = true;
      frMainMenu_->show();
      state_.EditMode = false;
      state_.RefreshClientList = true;
      break;
    case 1:
      // At kMaxClients no screen opens. The return after the box also skips Activate and the focus
      // handling below.
      if (state_.ClientCount >= kMaxClients) {
        state_.messages.Show("Client Limit Reached",
                             JoinLines({"This data disk already holds 51 clients, the most one data disk can hold.", "",
                                        "Use a new data disk for further clients."}),
                             MsgIcon::Exclamation, MsgButtons::Ok);
        return;
      }
      state_.EditMode = false;
      state_.RefreshClientList = false;
      frMainMenu_->hide();
      ShowSelectEntryMethod(state_, this);
      frMainMenu_->show();
      state_.RefreshClientList = true;
      break;
    case 2:
      state_.EditMode = false;
      state_.RefreshClientList = false;
      frMainMenu_->hide();
      ShowSupervisorOptions(state_, this);
      state_.RefreshClientList = true;
      frMainMenu_->show();
      break;
    default: return;
  }
  // A child screen may set ProgramMustEnd, and then the menu ends instead of becoming active
  // again.
  if (state_.ProgramMustEnd) {
    EndProgram();
    return;
  }
  Activate();
  // A desktop without a window manager does not hand the menu its activation back when the child
  // closes, and a choice cannot be lit in an inactive window.
  raise();
  activateWindow();
  // Back from a child screen: the focus returns to the choice that opened it.
  QPushButton* last = choices_[lastChoice_]->button();
  if (last->isEnabled()) {
    last->setFocus(Qt::OtherFocusReason);
  } else {
    FocusClientList();
  }
}

void frmMainMenu::SetNumLockFlag(bool on) {
  // The flag, the menu mark and the timer change together, so the timer runs only while the option
  // is checked.
  numLockFlag_ = on;
  mnuOptionsNumLock_->setChecked(on);
  if (on) {
    timNumLock_->start();
  } else {
    timNumLock_->stop();
  }
}

void frmMainMenu::ShowPrintDOS(bool on) { mnuOptionsPrintDOS_->setChecked(on); }

void frmMainMenu::mnuOptionsNumLock_Click() {
  SetNumLockFlag(!numLockFlag_);
  // The setting is saved at once. If the save fails, a box is shown under "Settings Error", but
  // the flag keeps its new value for this run.
  Guard(state_, [this] { SaveNumLockSetting(state_.SettingsFile, numLockFlag_, state_.fs); }, "Settings Error");
}

void frmMainMenu::mnuOptionsPrintDOS_Click() {
  state_.PrintDOS = !state_.PrintDOS;
  ShowPrintDOS(state_.PrintDOS);
  Guard(state_, [this] { SavePrintDOSSetting(state_.SettingsFile, state_.PrintDOS, state_.fs); }, "Settings Error");
}

void frmMainMenu::timNumLock_Timer() {
  // The timer stops itself if the flag went off between two ticks.
  if (!numLockFlag_) {
    timNumLock_->stop();
    return;
  }
  ForceNumLockOn();
}

void frmMainMenu::mnudrive_Click() {
  // When the drive changes, this callback empties the list and fills it again. rebuilding_ keeps
  // the clearing from reaching OnClientSelected, and Edit is disabled because no line is selected
  // any more.
  const auto result = DriveSelect(state_, false, this, [this] {
    rebuilding_ = true;
    lbNameDisplay_->clear();
    rebuilding_ = false;
    choices_[0]->button()->setEnabled(false);
    RefreshNameDisplay();
  });
  if (result == DriveSelectResult::EndProgram) {
    EndProgram();
    return;
  }
  Activate();  // the menu is active again once the dialog has closed
}

void frmMainMenu::mnuHelpAbout_Click() {
  ShowAbout(state_, this);
  Activate();
}

void frmMainMenu::RestoreFromOtherCopy() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  // A modal child screen open at the time is raised above the main window, so that it keeps the
  // input.
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->raise();
    modal->activateWindow();
  }
}

void frmMainMenu::EndProgram() {
  // ended_ lets the ending run only once. close() then reaches closeEvent, which finds ended_ set
  // and does not emit programEnded a second time.
  if (ended_) return;
  ended_ = true;
  timNumLock_->stop();
  emit programEnded();
  close();
}

void frmMainMenu::closeEvent(QCloseEvent* event) {
  // Closing the window is "Exit Application": every change is already on the data disk.
  if (!ended_) {
    ended_ = true;
    timNumLock_->stop();
    emit programEnded();
  }
  QMainWindow::closeEvent(event);
}

}  // namespace calyxen
