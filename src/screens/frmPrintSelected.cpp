/*
 * Builds the modal screen where staff tick any number of client names and print their reports
 * together. The constructor lays out an instructions panel, a multi-selection client list and
 * three choices. Activated refills the list from the client table each time the form shows.
 * Clicks, key releases and focus on the list all lead to UpdatePrintButton, which enables "Print
 * Selected" only while the list has a current, non-empty name. Print Selected turns the ticked
 * rows into 1-based positions, hands them to PrintReports and keeps the outcome for Run to return.
 */
#include "screens/frmPrintSelected.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "app/app_state.h"
#include "store/client_table.h"

namespace calyxen {
namespace {

// These values are the choice indexes given to AddChoice in the constructor's loop and received by
// cmdMenuChoice_Click, so their order must match the captions and help arrays.
enum Choice { kPrintSelected = 0, kSelectAll = 1, kReturn = 2 };

const char* const kInstructions[] = {
    "- Select the client names of the ",
    "  reports you want to print by ",
    "  clicking on them.",
    "- Use the scroll bar to view more",
    "  names.",
    "- If some of the names you have",
    "  selected scroll up or down out",
    "  of view, they are still selected ",
    "  and will print.",
    "- Click the \"Select All\" button to ",
    "  select all the names in the list.",
    "- Click the \"Print Selected\" button ",
    "  to print all the reports you have ",
    "  selected.",
    "- Click the \"Return to Main Menu\" ",
    "  button to cancel selections and ",
    "  return to the Main Menu.",
};

}  // namespace

frmPrintSelected::frmPrintSelected(AppState& state, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmPrintSelected"), QStringLiteral("Print Selected Reports"), parent) {
  auto* frame = new QWidget(this);
  frame->setObjectName(QStringLiteral("fraAll"));

  QStringList lines;
  // Each fragment is one display line, and joining them with newlines keeps these hand-made
  // breaks.
  for (const char* line : kInstructions) lines << QString::fromLatin1(line);
  auto* instructions = new QLabel(lines.join('\n'), frame);
  instructions->setObjectName(QStringLiteral("txtInstructions"));
  instructions->setFrameShape(QFrame::StyledPanel);
  instructions->setMargin(Twips(120));
  instructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetFontSize(instructions, 11);

  const ClientListFrame clientList = MakeClientListFrame(conventions(), frame);
  clientList_ = clientList.list;
  // A click or Space ticks a name or clears it; the arrows only move through the list.
  clientList_->setSelectionMode(QAbstractItemView::MultiSelection);
  clientList_->setMinimumSize(Twips(4200), Twips(4200));
  // The filter lets eventFilter see key releases on the list, so arrow and Space keys also refresh
  // the print button.
  clientList_->installEventFilter(this);
  connect(new FocusTracker(clientList_), &FocusTracker::gotFocus, this, [this] { UpdatePrintButton(); });
  connect(clientList_, &QListWidget::itemClicked, this, [this] { UpdatePrintButton(); });

  auto* choices = new QVBoxLayout;
  choices->setSpacing(Twips(240));
  const QString captions[3] = {QStringLiteral("Print Selected"), QStringLiteral("Select All"),
                               QStringLiteral("Return to Main Menu")};
  const QString help[3] = {QStringLiteral("Print selected client reports"),
                           QStringLiteral("Select all client reports for printing"),
                           QStringLiteral("Cancel selections and printing.")};
  for (int i = 0; i < 3; ++i) {
    MenuChoice* c = AddChoice(i, captions[i], help[i], frame);
    c->setMinimumWidth(Twips(3400));
    choices->addWidget(c);
  }
  choices->addStretch();
  SetEscapeChoice(kReturn);

  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Twips(300));
  row->addWidget(instructions);
  row->addWidget(clientList.frame, 1);
  row->addLayout(choices);
  SetMainFrame(frame);
  setTabOrder(clientList_, Choice(0)->button());
  setTabOrder(Choice(0)->button(), Choice(1)->button());
  setTabOrder(Choice(1)->button(), Choice(2)->button());
  adjustSize();
}

void frmPrintSelected::Activated() {
  ResetMenuChoices(this, 2);
  FillClientList(clientList_, state_.Table);
  // The first name is the current entry, not yet ticked.
  if (clientList_->count() > 0) clientList_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  UpdatePrintButton();
  clientList_->setFocus(Qt::OtherFocusReason);
}

bool frmPrintSelected::eventFilter(QObject* watched, QEvent* event) {
  if (watched == clientList_ && event->type() == QEvent::KeyRelease) UpdatePrintButton();
  return CalyxenForm::eventFilter(watched, event);
}

void frmPrintSelected::UpdatePrintButton() {
  const QListWidgetItem* current = clientList_->currentItem();
  // Only the current item is checked here, not the ticked ones; an empty list has no current item
  // and so disables the button.
  Choice(kPrintSelected)->button()->setEnabled(current && !current->text().isEmpty());
}

void frmPrintSelected::cmdMenuChoice_Click(int index) {
  switch (index) {
    case kPrintSelected: {
      std::vector<int> clients;
      for (int p = 0; p < clientList_->count(); ++p)
        if (clientList_->item(p)->isSelected()) clients.push_back(p + 1);
      printed_ = PrintReports(state_, this, clients);
      // The form closes after one print batch, and Run then returns printed_.
      accept();
      break;
    }
    // Ticks every row; the print button is not touched here because it depends only on the current
    // item.
    case kSelectAll: clientList_->selectAll(); break;
    // kReturn and the Escape key (set as the escape choice) both end here, closing the form
    // without printing.
    default: reject();
  }
}

BatchOutcome frmPrintSelected::Run(AppState& state, QWidget* parent) {
  // printed_ keeps its default value when the form is closed without printing.
  frmPrintSelected form(state, parent);
  form.exec();
  return form.printed_;
}

}  // namespace calyxen
