#include "screens/frmMainMenu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/app_state.h"
#include "app/error_boundary.h"
#include "app/logo.h"
#include "app/num_lock.h"
#include "app/screen_conventions.h"
#include "store/data_location.h"
#include "store/settings.h"

namespace calyxen {
namespace {

constexpr int kMargin = 20;
constexpr int kGap = 10;  // least room between list, choices and logo on a narrow window
enum Choice { kEditClient = 0, kAddClient = 1, kSupervisor = 2, kExit = 3 };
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
  clientArea_ = new QWidget(this);
  clientArea_->setObjectName(QStringLiteral("frmMainMenuClientArea"));
  setCentralWidget(clientArea_);
  clientArea_->installEventFilter(this);

  conventions_ = new FormConventions(this);
  conventions_->msgPanel()->setParent(clientArea_);

  choiceColumn_ = new QFrame(clientArea_);
  choiceColumn_->setObjectName(QStringLiteral("frMainMenu"));
  auto* column = new QVBoxLayout(choiceColumn_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Twips(180));
  for (int i = 0; i < 4; ++i) {
    choices_[i] = conventions_->AddChoice(i, QString::fromLatin1(kCaptions[i]), QString::fromLatin1(kHelpTexts[i]),
                                          choiceColumn_);
    choices_[i]->setFixedWidth(Twips(4200));
    column->addWidget(choices_[i]);
    connect(choices_[i], &MenuChoice::gotFocus, this, [this](int i) { lastChoice_ = i; });
  }
  connect(conventions_, &FormConventions::chosen, this, &frmMainMenu::cmdMenuChoice_Click);
  choices_[kEditClient]->button()->setEnabled(false);
  choiceColumn_->adjustSize();

  // An empty list passes the focus on in the direction it came: Shift+Tab from "Add New Client"
  // goes round to "Exit Application", Tab into the list on to "Add New Client".
  const ClientListFrame clientList = MakeClientListFrame(*conventions_, clientArea_, [this] {
    if (state_.Table.ClientCount >= 1) return false;
    if (listFocusReason_ == Qt::BacktabFocusReason) {
      choices_[kExit]->button()->setFocus(Qt::BacktabFocusReason);
    } else {
      choices_[kAddClient]->button()->setFocus(Qt::TabFocusReason);
    }
    return true;
  });
  clientListFrame_ = clientList.frame;
  clientList_ = clientList.list;
  clientList_->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(clientList_, &QListWidget::itemSelectionChanged, this, [this] { OnClientSelected(); });
  clientList_->installEventFilter(this);

  logo_ = new QLabel(clientArea_);
  logo_->setObjectName(QStringLiteral("imgLogo"));
  logo_->setFixedSize(Twips(2200), Twips(3080));

  QWidget::setTabOrder(clientList_, choices_[0]->button());
  for (int i = 0; i < 3; ++i) QWidget::setTabOrder(choices_[i]->button(), choices_[i + 1]->button());

  numLockTimer_ = new QTimer(this);
  numLockTimer_->setObjectName(QStringLiteral("timNumLock"));
  numLockTimer_->setInterval(1000);
  connect(numLockTimer_, &QTimer::timeout, this, &frmMainMenu::KeepNumLockOn);

  BuildMenuBar();
  // The smallest window in which list, choices, logo and help line do not overlap.
  clientArea_->setMinimumSize(
      2 * kMargin + Twips(4500) + kGap + choiceColumn_->width() + kGap + logo_->width(),
      std::max(choiceColumn_->height(), logo_->height()) + 2 * kMargin + conventions_->msgPanel()->minimumHeight());
  resize(Twips(14400), Twips(9600));
}

void frmMainMenu::BuildMenuBar() {
  QMenuBar* bar = menuBar();
  auto* exitItem = bar->addAction(QStringLiteral("E&xit!"));
  exitItem->setObjectName(QStringLiteral("mnuExit"));
  connect(exitItem, &QAction::triggered, this, [this] { cmdMenuChoice_Click(kExit); });

  QMenu* options = bar->addMenu(QStringLiteral("&Options"));
  options->setObjectName(QStringLiteral("mnuAudio"));
  auto* selectDrive = options->addAction(QStringLiteral("Select &Drive"));
  selectDrive->setObjectName(QStringLiteral("mnudrive"));
  connect(selectDrive, &QAction::triggered, this, &frmMainMenu::SelectDrive);
  numLockItem_ = options->addAction(QStringLiteral("&Num Lock Always On"));
  numLockItem_->setObjectName(QStringLiteral("mnuOptionsNumLock"));
  numLockItem_->setCheckable(true);
  numLockItem_->setChecked(true);
  connect(numLockItem_, &QAction::triggered, this, &frmMainMenu::ToggleNumLock);
  printToPortItem_ = options->addAction(QStringLiteral("&Print to DOS port"));
  printToPortItem_->setObjectName(QStringLiteral("mnuOptionsPrintDOS"));
  printToPortItem_->setCheckable(true);
  printToPortItem_->setChecked(true);
  connect(printToPortItem_, &QAction::triggered, this, &frmMainMenu::TogglePrintToPort);

  auto* about = bar->addAction(QStringLiteral("&About..."));
  about->setObjectName(QStringLiteral("mnuHelpAbout"));
  connect(about, &QAction::triggered, this, &frmMainMenu::ShowAboutBox);
}

void frmMainMenu::Open(const MenuStart& start) {
  logo_->setPixmap(CalyxenLogo(state_.Location.LogoVariant, logo_->size()));
  FitToScreen(this);
  show();
  if (!isMaximized()) CenterForm(this);
  raise();
  activateWindow();
  Activate();
  SetNumLockFlag(start.NumLock);
  printToPortItem_->setChecked(state_.PrintDOS);
  RefreshClientList = true;
  // The client list has the focus; an empty one passes it on to "Add New Client".
  clientList_->setFocus(Qt::OtherFocusReason);
}

bool frmMainMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == clientArea_ && event->type() == QEvent::Resize) LayOut();
  if (watched == clientList_ && event->type() == QEvent::FocusIn)
    listFocusReason_ = static_cast<QFocusEvent*>(event)->reason();
  if (watched == clientList_ && event->type() == QEvent::KeyPress && clientList_->count() > 0 &&
      clientList_->selectedItems().isEmpty()) {
    // Nothing chosen yet: the first Down (or Up) chooses client 1, not the one after the row
    // the list marks on its own when it gets the focus.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
      clientList_->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
      return true;
    }
  }
  if (watched == clientList_ && event->type() == QEvent::KeyRelease) {
    // A key in the list only re-evaluates whether "Edit Current Client" may be chosen.
    const auto selected = clientList_->selectedItems();
    choices_[kEditClient]->button()->setEnabled(!selected.isEmpty() && !selected.front()->text().isEmpty());
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmMainMenu::LayOut() {
  const int w = clientArea_->width(), h = clientArea_->height();
  MsgPanel* help = conventions_->msgPanel();
  help->setGeometry(0, h - help->minimumHeight(), w, help->minimumHeight());
  const int usable = h - help->minimumHeight();
  clientListFrame_->setGeometry(kMargin, kMargin, Twips(4500), std::max(120, usable - 2 * kMargin));
  logo_->move(w - kMargin - logo_->width(), kMargin);
  PlaceChoices();
}

void frmMainMenu::PlaceChoices() {
  CenterFrame(choiceColumn_);
  // On a narrow window the centred choices would slide under the client list or the logo: they
  // keep clear of both, and of the help line below.
  const int left = clientListFrame_->geometry().right() + 1 + kGap;
  const int right = logo_->x() - kGap - choiceColumn_->width();
  const int bottom = conventions_->msgPanel()->y() - kMargin - choiceColumn_->height();
  choiceColumn_->move(std::clamp(choiceColumn_->x(), left, std::max(left, right)),
                      std::clamp(choiceColumn_->y(), kMargin, std::max(kMargin, bottom)));
}

void frmMainMenu::Activate() {
  PlaceChoices();
  ResetMenuChoices(this, 3);
  RefreshNameDisplay();
  choices_[kEditClient]->button()->setEnabled(false);
}

void frmMainMenu::RefreshNameDisplay() {
  if (state_.Table.ClientCount <= 0 || !RefreshClientList) return;
  const QScopedValueRollback quiet(rebuilding_, true);
  FillClientList(clientList_, state_.Table);
}

void frmMainMenu::OnClientSelected() {
  if (rebuilding_) return;
  const auto selected = clientList_->selectedItems();
  const QString text = selected.isEmpty() ? QString() : selected.front()->text();
  choices_[kEditClient]->button()->setEnabled(!text.isEmpty());
  if (text.isEmpty()) return;
  bool ok = false;
  const int slot = text.section(QLatin1Char('-'), 0, 0).toInt(&ok);
  if (ok && slot >= 1 && slot <= state_.Table.ClientCount) state_.Table.CurrentClient = static_cast<std::int16_t>(slot);
}

void frmMainMenu::cmdMenuChoice_Click(int index) {
  // One Enter is one action: a choice made while another is at work does nothing.
  if (choosing_ || ended_) return;
  const QScopedValueRollback atWork(choosing_, true);
  if (index == kExit || !DataDiskStillThere(state_)) {
    EndProgram();
    return;
  }
  // The choices are hidden while the child screen is open; the focus must not fall to the
  // client list meanwhile (it would be drawn as chosen behind the child). Activate gives it back.
  if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == this) focused->clearFocus();
  if (index == kAddClient && state_.Table.ClientCount >= kMaxClients) {
    state_.messages.Show("Client Limit Reached",
                         JoinLines({"This data disk already holds 51 clients, the most one data disk can hold.", "",
                                    "Use a new data disk for further clients."}),
                         MsgIcon::Exclamation, MsgButtons::Ok);
    return;
  }
  if (!OpenChildScreen(index)) {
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
    clientList_->setFocus(Qt::OtherFocusReason);
  }
}

bool frmMainMenu::OpenChildScreen(int index) {
  RefreshClientList = false;
  choiceColumn_->hide();
  bool goOn = true;
  switch (index) {
    case kEditClient: {
      const ClientInfoOutcome info = state_.navigator->ClientInfo(this, /*EditMode=*/true);
      if (info == ClientInfoOutcome::Accepted) state_.navigator->NewEntry(this, /*EditMode=*/true);
      goOn = info != ClientInfoOutcome::DataDiskGone;
      break;
    }
    case kAddClient: state_.navigator->SelectEntryMethod(this); break;
    case kSupervisor: state_.navigator->SupervisorOptions(this); break;
    default: break;
  }
  choiceColumn_->show();
  RefreshClientList = true;
  return goOn;
}

void frmMainMenu::SetNumLockFlag(bool on) {
  numLockFlag_ = on;
  numLockItem_->setChecked(on);
  if (on) {
    numLockTimer_->start();
  } else {
    numLockTimer_->stop();
  }
}

void frmMainMenu::ToggleNumLock() {
  SetNumLockFlag(!numLockFlag_);
  Guard(
      state_, [this] { SaveNumLockSetting(state_.SettingsFile, numLockFlag_, state_.fs); }, "Settings Error");
}

void frmMainMenu::TogglePrintToPort() {
  state_.PrintDOS = !state_.PrintDOS;
  printToPortItem_->setChecked(state_.PrintDOS);
  Guard(
      state_, [this] { SavePrintDOSSetting(state_.SettingsFile, state_.PrintDOS, state_.fs); }, "Settings Error");
}

void frmMainMenu::KeepNumLockOn() {
  if (!numLockFlag_) {
    numLockTimer_->stop();
    return;
  }
  ForceNumLockOn();
}

void frmMainMenu::SelectDrive() {
  if (state_.navigator->DriveSelect(/*atStartup=*/false, this) == DriveSelectResult::EndProgram) {
    EndProgram();
    return;
  }
  // The client table may be another data disk's now: the list is built afresh.
  {
    const QScopedValueRollback quiet(rebuilding_, true);
    clientList_->clear();
  }
  choices_[kEditClient]->button()->setEnabled(false);
  Activate();  // the menu is active again once the dialog has closed
}

void frmMainMenu::ShowAboutBox() {
  state_.navigator->About(this);
  Activate();
}

void frmMainMenu::EndProgram() {
  if (ended_) return;
  ended_ = true;
  numLockTimer_->stop();
  emit programEnded();
  close();
}

void frmMainMenu::closeEvent(QCloseEvent* event) {
  // Closing the window is "Exit Application": every change is already on the data disk.
  if (!ended_) {
    ended_ = true;
    numLockTimer_->stop();
    emit programEnded();
  }
  QMainWindow::closeEvent(event);
}

}  // namespace calyxen
