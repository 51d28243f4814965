#include "screens/frmSupervisorOptions.h"

#include <QGroupBox>
#include <algorithm>
#include <vector>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/app_state.h"
#include "app/child_screens.h"
#include "app/frmMyInputBox.h"
#include "app/print_report.h"
#include "screens/frmPrintSelected.h"
#include "screens/frmViewReport.h"
#include "store/cp1252.h"

namespace calyxen {
namespace {

enum Choice { kExecute = 0, kMainMenu = 1, kTabPanel = 2 };
enum Tab { kReports = 0, kVerify = 1, kDelete = 2 };

const char* const kLabel1 =
    "This option gives you the opportunity to re-enter the client's responses from the answer sheet.  After you "
    "enter the responses, any differences from what was just entered and what was previously stored will be "
    "reported.  This gives you the opportunity to correct any errors.";
const char* const kLabel2 =
    "This option will delete the client's name from the client database.  USE WITH CAUTION!  Once the name has "
    "been deleted on this data disk, it CANNOT be retrieved.  All other associated client data, demographics, court "
    "history and responses will NOT be deleted.  Use this option to protect client confidentiality when you are "
    "done with the disk.";

// A tab page: one titled frame holding `content`.
QWidget* TabPage(const QString& frameName, const QString& frameCaption, QWidget* content) {
  auto* page = new QWidget;
  auto* frame = new QGroupBox(frameCaption, page);
  frame->setObjectName(frameName);
  auto* inner = new QVBoxLayout(frame);
  inner->addWidget(content);
  auto* outer = new QVBoxLayout(page);
  outer->addWidget(frame);
  return page;
}

QLabel* Comment(const QString& name, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text));
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont f = label->font();
  f.setPointSize(11);
  label->setFont(f);
  return label;
}

}  // namespace

frmSupervisorOptions::frmSupervisorOptions(AppState& state, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmSupervisorOptions"), QStringLiteral("Supervisor Options"), parent) {
  auto* frControls = new QWidget(this);
  frControls->setObjectName(QStringLiteral("frControls"));

  sstSupervisorOperations_ = new QTabWidget(frControls);
  sstSupervisorOperations_->setObjectName(QStringLiteral("sstSupervisorOperations"));
  QFont tabFont = sstSupervisorOperations_->font();
  tabFont.setPointSize(11);
  sstSupervisorOperations_->setFont(tabFont);

  // Reports: the three print options.
  auto* options = new QWidget;
  auto* optionColumn = new QVBoxLayout(options);
  const QString optionCaptions[3] = {QStringLiteral("Print above current client's report"),
                                     QStringLiteral("Select and print multiple clients' reports"),
                                     QStringLiteral("Print all clients' reports")};
  for (int i = 0; i < 3; ++i) {
    auto* opt = new QRadioButton(optionCaptions[i], options);
    opt->setObjectName(QStringLiteral("optPrintOption%1").arg(i));
    optPrintOption_[i] = opt;
    optionColumn->addWidget(opt);
    connect(opt, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) printOption_ = i;
    });
    auto* focus = new FocusTracker(opt);
    connect(focus, &FocusTracker::gotFocus, this, [this, opt] {
      QFont f = opt->font();
      f.setBold(true);
      opt->setFont(f);
      conventions().SetHelp(QStringLiteral("Use the arrow keys or mouse to choose print operation."));
    });
    connect(focus, &FocusTracker::lostFocus, this, [opt] {
      QFont f = opt->font();
      f.setBold(false);
      opt->setFont(f);
    });
  }
  optPrintOption_[0]->setChecked(true);
  sstSupervisorOperations_->addTab(TabPage(QStringLiteral("Frame1"), QStringLiteral("Choose Report Option"), options),
                                   QStringLiteral("&Reports"));
  sstSupervisorOperations_->addTab(
      TabPage(QStringLiteral("Frame3"), QStringLiteral("Option Comments"), Comment(QStringLiteral("Label1"), kLabel1)),
      QStringLiteral("&Verify Data"));
  sstSupervisorOperations_->addTab(
      TabPage(QStringLiteral("Frame4"), QStringLiteral("Option Comments"), Comment(QStringLiteral("Label2"), kLabel2)),
      QStringLiteral("&Delete Names"));
  sstSupervisorOperations_->setMinimumSize(Twips(7800), Twips(3000));
  connect(sstSupervisorOperations_, &QTabWidget::currentChanged, this, &frmSupervisorOptions::TabShown);

  // The tab control sits in a panel of its own, lit while the tabs have the focus.
  ChoicePanel* tabPanel = conventions().AddPanel(kTabPanel, sstSupervisorOperations_, frControls);
  QTabBar* tabs = sstSupervisorOperations_->tabBar();
  tabs->setObjectName(QStringLiteral("sstSupervisorOperationsTabs"));
  auto* tabFocus = new FocusTracker(tabs);
  connect(tabFocus, &FocusTracker::gotFocus, this, [this, tabPanel] {
    tabPanel->SetSelected(true);
    const int tab = sstSupervisorOperations_->currentIndex();
    if (tab == kVerify || tab == kDelete) Choice(kExecute)->button()->setFocus(Qt::TabFocusReason);
  });
  connect(tabFocus, &FocusTracker::lostFocus, this, [tabPanel] { tabPanel->SetSelected(false); });
  connect(tabs, &QTabBar::tabBarClicked, this, [tabPanel](int) { tabPanel->SetSelected(true); });

  auto* frCurrentClient = new QGroupBox(QStringLiteral("Current Client"), frControls);
  frCurrentClient->setObjectName(QStringLiteral("frCurrentClient"));
  lblNameDisplay_ = new QLabel(QStringLiteral("No Clients"), frCurrentClient);
  lblNameDisplay_->setObjectName(QStringLiteral("lblNameDisplay"));
  QFont nf(QStringLiteral("Liberation Mono"));
  nf.setStyleHint(QFont::Monospace);
  nf.setPointSize(11);
  lblNameDisplay_->setFont(nf);
  auto* clientLayout = new QVBoxLayout(frCurrentClient);
  clientLayout->addWidget(lblNameDisplay_);

  auto* choices = new QVBoxLayout;
  choices->setSpacing(Twips(300));
  MenuChoice* execute = AddChoice(kExecute, QStringLiteral("Execute Selection"),
                                  QStringLiteral("Perform the selected operation."), frControls, {.exclusive = true});
  MenuChoice* back =
      AddChoice(kMainMenu, QStringLiteral("Go to Main Menu"),
                QStringLiteral("Close the Utilities window returning to the Main Menu."), frControls, {.exclusive = true});
  for (MenuChoice* c : {execute, back}) {
    c->setMinimumWidth(Twips(3400));
    choices->addWidget(c);
  }
  choices->addStretch();
  choices->addWidget(frCurrentClient);
  SetEscapeChoice(kMainMenu);

  auto* row = new QHBoxLayout(frControls);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Twips(300));
  row->addWidget(tabPanel, 1);
  row->addLayout(choices);
  SetMainFrame(frControls);

  setTabOrder(tabs, optPrintOption_[0]);
  setTabOrder(optPrintOption_[0], optPrintOption_[1]);
  setTabOrder(optPrintOption_[1], optPrintOption_[2]);
  setTabOrder(optPrintOption_[2], execute->button());
  setTabOrder(execute->button(), back->button());
  adjustSize();
}

QString frmSupervisorOptions::CurrentClientName() const {
  const int slot = state_.CurrentClient;
  if (slot < 1 || slot > state_.ClientCount) return QString();
  return QString::fromStdString(Cp1252ToUtf8(state_.Clients[static_cast<std::size_t>(slot)].ClientName.view()));
}

void frmSupervisorOptions::Activated() {
  if (state_.ClientCount >= 1) lblNameDisplay_->setText(CurrentClientName());
  sstSupervisorOperations_->tabBar()->setFocus(Qt::OtherFocusReason);
}

void frmSupervisorOptions::TabShown(int tab) {
  FindMenuChoice(this, kTabPanel)->SetSelected(sstSupervisorOperations_->tabBar()->hasFocus() ||
                                               sstSupervisorOperations_->hasFocus());
  if (tab == lastTab_) return;
  lastTab_ = tab;
  switch (tab) {
    case kReports:
      conventions().SetHelp(QString());
      lblNameDisplay_->setText(CurrentClientName());
      optPrintOption_[printOption_]->setChecked(true);
      break;
    case kVerify:
      conventions().SetHelp(QStringLiteral("Click Execute to perform data verification."));
      lblNameDisplay_->setText(CurrentClientName());
      break;
    default:
      conventions().SetHelp(QStringLiteral("Click Execute to perform delete names operation."));
      lblNameDisplay_->setText(QStringLiteral("All Clients"));
  }
}

bool frmSupervisorOptions::focusNextPrevChild(bool next) {
  // Tab goes round the tabs, the chosen print option (while the reports tab is shown) and the two
  // choices; the arrows move between the options, as in any group of option buttons.
  std::vector<QWidget*> ring{sstSupervisorOperations_->tabBar()};
  if (sstSupervisorOperations_->currentIndex() == kReports) ring.push_back(optPrintOption_[printOption_]);
  ring.push_back(Choice(kExecute)->button());
  ring.push_back(Choice(kMainMenu)->button());
  QWidget* focused = focusWidget();
  for (QRadioButton* opt : optPrintOption_)
    if (focused == opt) focused = optPrintOption_[printOption_];
  const auto at = std::find(ring.begin(), ring.end(), focused);
  if (at == ring.end()) return CalyxenForm::focusNextPrevChild(next);
  const int n = static_cast<int>(ring.size());
  const int i = (static_cast<int>(at - ring.begin()) + (next ? 1 : n - 1)) % n;
  ring[static_cast<std::size_t>(i)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void frmSupervisorOptions::cmdMenuChoice_Click(int index) {
  if (index == kExecute) ExecuteSelection();
  accept();
}

void frmSupervisorOptions::ExecuteSelection() {
  switch (sstSupervisorOperations_->currentIndex()) {
    case kReports:
      if (!Password(state_, this)) return;
      if (optPrintOption_[0]->isChecked()) {
        ShowViewReport(state_, this);
      } else if (optPrintOption_[1]->isChecked()) {
        ShowPrintSelected(state_, this);
      } else if (optPrintOption_[2]->isChecked()) {
        PrintAllReports();
      }
      return;
    case kVerify: ShowVerify(state_, this); return;
    default: DelNames(state_, this);
  }
}

void frmSupervisorOptions::PrintAllReports() {
  std::vector<int> clients;
  for (int k = 1; k <= state_.ClientCount; ++k) clients.push_back(k);
  PrintReports(state_, this, clients);
  state_.CurrentClient = 1;
}

void RunSupervisorOptions(AppState& state, QWidget* parent) {
  if (state.ClientCount < 1) {
    state.messages.Show("Empty Data Disk", JoinLines({"There are no clients on this data disk.", "Returning to main menu."}),
                        MsgIcon::Information, MsgButtons::Ok);
    return;
  }
  frmSupervisorOptions(state, parent).exec();
}

}  // namespace calyxen
