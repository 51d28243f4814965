/*
 * Shows the staff operations on three tabs and runs the one on the current tab when "Execute
 * Selection" is pressed. The Reports tab holds three print options; the index of the checked one
 * is kept in printOption_ and restored when the tab is shown again. The Verify and Delete tabs
 * only explain their operation. TabShown keeps the help line, the current-client label and the lit
 * tab panel in step with the tab, and focusNextPrevChild replaces the usual Tab order with a short
 * ring. ExecuteSelection passes the chosen work to the navigator or prints every client, and
 * either choice closes the form afterwards.
 */
#include "screens/frmSupervisorOptions.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "app/app_state.h"
#include "app/print_report.h"
#include "store/cp1252.h"

namespace calyxen {
namespace {

// kTabPanel is the id of the panel built by AddPanel around the tab control, not of a button.
enum Choice { kExecute = 0, kMainMenu = 1, kTabPanel = 2 };
// These values are the tab indexes, in the order in which addTab is called below.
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
  SetFontSize(label, 11);
  return label;
}

}  // namespace

frmSupervisorOptions::frmSupervisorOptions(AppState& state, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmSupervisorOptions"), QStringLiteral("Supervisor Options"), parent) {
  auto* controls = new QWidget(this);
  controls->setObjectName(QStringLiteral("controls"));

  operationTabs_ = new QTabWidget(controls);
  operationTabs_->setObjectName(QStringLiteral("sstSupervisorOperations"));
  SetFontSize(operationTabs_, 11);

  // Reports: the three print options.
  auto* options = new QWidget;
  auto* optionColumn = new QVBoxLayout(options);
  const QString optionCaptions[3] = {QStringLiteral("Print above current client's report"),
                                     QStringLiteral("Select and print multiple clients' reports"),
                                     QStringLiteral("Print all clients' reports")};
  for (int i = 0; i < 3; ++i) {
    auto* opt = new QRadioButton(optionCaptions[i], options);
    opt->setObjectName(QStringLiteral("optPrintOption%1").arg(i));
    printOptions_[i] = opt;
    optionColumn->addWidget(opt);
    connect(opt, &QRadioButton::toggled, this, [this, i](bool on) {
      // Only the option being turned on updates printOption_; the toggle-off of the previous
      // option is ignored.
      if (on) printOption_ = i;
    });
    auto* focus = new FocusTracker(opt);
    connect(focus, &FocusTracker::gotFocus, this, [this, opt] {
      // The focused option is shown bold, and the help line names the keys that change it.
      SetBold(opt, true);
      conventions().SetHelp(QStringLiteral("Use the arrow keys or mouse to choose print operation."));
    });
    connect(focus, &FocusTracker::lostFocus, this, [opt] { SetBold(opt, false); });
  }
  // Checking option 0 fires toggled, so printOption_ is 0 both from this call and from its
  // initialiser.
  printOptions_[0]->setChecked(true);
  operationTabs_->addTab(TabPage(QStringLiteral("Frame1"), QStringLiteral("Choose Report Option"), options),
                         QStringLiteral("&Reports"));
  operationTabs_->addTab(
      TabPage(QStringLiteral("Frame3"), QStringLiteral("Option Comments"), Comment(QStringLiteral("Label1"), kLabel1)),
      QStringLiteral("&Verify Data"));
  operationTabs_->addTab(
      TabPage(QStringLiteral("Frame4"), QStringLiteral("Option Comments"), Comment(QStringLiteral("Label2"), kLabel2)),
      QStringLiteral("&Delete Names"));
  operationTabs_->setMinimumSize(Twips(7800), Twips(3000));
  connect(operationTabs_, &QTabWidget::currentChanged, this, &frmSupervisorOptions::TabShown);

  // The tab control sits in a panel of its own, lit while the tabs have the focus.
  ChoicePanel* tabPanel = conventions().AddPanel(kTabPanel, operationTabs_, controls);
  QTabBar* tabs = operationTabs_->tabBar();
  tabs->setObjectName(QStringLiteral("sstSupervisorOperationsTabs"));
  auto* tabFocus = new FocusTracker(tabs);
  connect(tabFocus, &FocusTracker::gotFocus, this, [this, tabPanel] {
    tabPanel->SetSelected(true);
    const int tab = operationTabs_->currentIndex();
    // On the Verify and Delete tabs the page has nothing to set, so focus that reaches the tab bar
    // moves on to Execute; on Reports it stays on the tabs.
    if (tab == kVerify || tab == kDelete) Choice(kExecute)->button()->setFocus(Qt::TabFocusReason);
  });
  connect(tabFocus, &FocusTracker::lostFocus, this, [tabPanel] { tabPanel->SetSelected(false); });
  // A click lights the panel even before the tab bar has taken the focus.
  connect(tabs, &QTabBar::tabBarClicked, this, [tabPanel](int) { tabPanel->SetSelected(true); });

  auto* currentClient = new QGroupBox(QStringLiteral("Current Client"), controls);
  currentClient->setObjectName(QStringLiteral("frCurrentClient"));
  clientName_ = new QLabel(QStringLiteral("No Clients"), currentClient);
  clientName_->setObjectName(QStringLiteral("lblNameDisplay"));
  clientName_->setFont(NameFont(11));
  auto* clientLayout = new QVBoxLayout(currentClient);
  clientLayout->addWidget(clientName_);

  auto* choices = new QVBoxLayout;
  choices->setSpacing(Twips(300));
  MenuChoice* execute = AddChoice(kExecute, QStringLiteral("Execute Selection"),
                                  QStringLiteral("Perform the selected operation."), controls, {.exclusive = true});
  MenuChoice* back = AddChoice(kMainMenu, QStringLiteral("Go to Main Menu"),
                               QStringLiteral("Close the Utilities window returning to the Main Menu."), controls,
                               {.exclusive = true});
  for (MenuChoice* c : {execute, back}) {
    c->setMinimumWidth(Twips(3400));
    choices->addWidget(c);
  }
  choices->addStretch();
  choices->addWidget(currentClient);
  SetEscapeChoice(kMainMenu);

  auto* row = new QHBoxLayout(controls);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Twips(300));
  row->addWidget(tabPanel, 1);
  row->addLayout(choices);
  SetMainFrame(controls);

  // These calls set the default order; focusNextPrevChild overrides it for the widgets in its
  // ring.
  setTabOrder(tabs, printOptions_[0]);
  setTabOrder(printOptions_[0], printOptions_[1]);
  setTabOrder(printOptions_[1], printOptions_[2]);
  setTabOrder(printOptions_[2], execute->button());
  setTabOrder(execute->button(), back->button());
  adjustSize();
}

QString frmSupervisorOptions::CurrentClientName() const {
  const int slot = state_.Table.CurrentClient;
  // Slots run from 1 to ClientCount; any other value, such as 0, gives an empty name.
  if (slot < 1 || slot > state_.Table.ClientCount) return QString();
  // Names are stored in CP1252 and are converted to UTF-8 for QString.
  return QString::fromStdString(Cp1252ToUtf8(state_.Table.Clients[static_cast<std::size_t>(slot)].ClientName.view()));
}

void frmSupervisorOptions::Activated() {
  // Run builds the form only when there is at least one client, so the placeholder "No Clients" is
  // replaced here.
  if (state_.Table.ClientCount >= 1) clientName_->setText(CurrentClientName());
  // Focus starts on the tab bar, which lights the tab panel through its focus tracker.
  operationTabs_->tabBar()->setFocus(Qt::OtherFocusReason);
}

void frmSupervisorOptions::TabShown(int tab) {
  // The panel's lit state follows the focus on every tab change, before the check for a repeated
  // tab.
  FindMenuChoice(this, kTabPanel)->SetSelected(operationTabs_->tabBar()->hasFocus() || operationTabs_->hasFocus());
  // lastTab_ starts at 0, so showing the Reports tab first does nothing more.
  if (tab == lastTab_) return;
  lastTab_ = tab;
  switch (tab) {
    case kReports:
      conventions().SetHelp(QString());
      clientName_->setText(CurrentClientName());
      // Re-checks the option that was chosen before the tab was left.
      printOptions_[printOption_]->setChecked(true);
      break;
    case kVerify:
      conventions().SetHelp(QStringLiteral("Click Execute to perform data verification."));
      clientName_->setText(CurrentClientName());
      break;
    default:
      conventions().SetHelp(QStringLiteral("Click Execute to perform delete names operation."));
      // Name deletion acts on every client, so the label says so instead of naming one.
      clientName_->setText(QStringLiteral("All Clients"));
  }
}

bool frmSupervisorOptions::focusNextPrevChild(bool next) {
  // Tab goes round the tabs, the chosen print option (while the reports tab is shown) and the two
  // choices; the arrows move between the options, as in any group of option buttons.
  std::vector<QWidget*> ring{operationTabs_->tabBar()};
  // Only the checked option is in the ring; the arrow keys move among the options.
  if (operationTabs_->currentIndex() == kReports) ring.push_back(printOptions_[printOption_]);
  ring.push_back(Choice(kExecute)->button());
  ring.push_back(Choice(kMainMenu)->button());
  QWidget* focused = focusWidget();
  for (QRadioButton* opt : printOptions_)
    if (focused == opt) focused = printOptions_[printOption_];
  const auto at = std::find(ring.begin(), ring.end(), focused);
  // Focus outside the ring uses the default order.
  if (at == ring.end()) return CalyxenForm::focusNextPrevChild(next);
  const int n = static_cast<int>(ring.size());
  // Example on the Reports tab: the ring is {tab bar, checked option, Execute, Main Menu}, so n =
  // 4. From Execute (2), Tab gives 3 and Shift+Tab gives (2 + 3) % 4 = 1, the option. Adding n - 1
  // instead of subtracting 1 keeps the index from going negative.
  const int i = (static_cast<int>(at - ring.begin()) + (next ? 1 : n - 1)) % n;
  ring[static_cast<std::size_t>(i)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void frmSupervisorOptions::cmdMenuChoice_Click(int index) {
  if (index == kExecute) ExecuteSelection();
  // The form closes after any choice, including after an operation or a refused access code.
  accept();
}

void frmSupervisorOptions::ExecuteSelection() {
  switch (operationTabs_->currentIndex()) {
    case kReports:
      // A refused access code ends the operation without printing; Verify and Delete do not ask
      // for the code here.
      if (!state_.navigator->Password(this)) return;
      if (printOptions_[0]->isChecked()) {
        state_.navigator->ViewReport(this);
      } else if (printOptions_[1]->isChecked()) {
        state_.navigator->PrintSelected(this);
      } else if (printOptions_[2]->isChecked()) {
        PrintAllReports();
      }
      return;
    case kVerify: state_.navigator->Verify(this); return;
    default: state_.navigator->DelNames(this);
  }
}

void frmSupervisorOptions::PrintAllReports() {
  std::vector<int> clients;
  for (int k = 1; k <= state_.Table.ClientCount; ++k) clients.push_back(k);
  PrintReports(state_, this, clients);
  // After all reports are printed, the first client becomes the current one.
  state_.Table.CurrentClient = 1;
}

SupervisorOutcome frmSupervisorOptions::Run(AppState& state, QWidget* parent) {
  // With no clients the form is not built at all.
  if (state.Table.ClientCount < 1) {
    state.messages.Show("Empty Data Disk",
                        JoinLines({"There are no clients on this data disk.", "Returning to main menu."}),
                        MsgIcon::Information, MsgButtons::Ok);
    return SupervisorOutcome::NoClients;
  }
  frmSupervisorOptions(state, parent).exec();
  return SupervisorOutcome::Closed;
}

}  // namespace calyxen
