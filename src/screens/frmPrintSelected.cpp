#include "screens/frmPrintSelected.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "app/app_state.h"
#include "app/print_report.h"
#include "store/client_table.h"

namespace calyxen {
namespace {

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
  auto* fraAll = new QWidget(this);
  fraAll->setObjectName(QStringLiteral("fraAll"));

  QStringList lines;
  for (const char* line : kInstructions) lines << QString::fromLatin1(line);
  auto* txtInstructions = new QLabel(lines.join('\n'), fraAll);
  txtInstructions->setObjectName(QStringLiteral("txtInstructions"));
  txtInstructions->setFrameShape(QFrame::StyledPanel);
  txtInstructions->setMargin(Twips(120));
  txtInstructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont tf = txtInstructions->font();
  tf.setPointSize(11);
  txtInstructions->setFont(tf);

  const ClientListFrame clientList = MakeClientListFrame(fraAll);
  fraClient_ = clientList.frame;
  lbNameDisplay_ = clientList.list;
  // A click or Space ticks a name or clears it; the arrows only move through the list.
  lbNameDisplay_->setSelectionMode(QAbstractItemView::MultiSelection);
  lbNameDisplay_->setMinimumSize(Twips(4200), Twips(4200));
  lbNameDisplay_->installEventFilter(this);
  auto* listFocus = new FocusTracker(lbNameDisplay_);
  connect(listFocus, &FocusTracker::gotFocus, this, [this] {
    SetListFrameLook(fraClient_, true);
    conventions().SetHelp(QStringLiteral("Use up or down arrow keys or mouse to select client."));
    UpdatePrintButton();
  });
  connect(listFocus, &FocusTracker::lostFocus, this, [this] {
    SetListFrameLook(fraClient_, false);
    conventions().SetHelp(QString());
  });
  connect(lbNameDisplay_, &QListWidget::itemClicked, this, [this] { UpdatePrintButton(); });

  auto* choices = new QVBoxLayout;
  choices->setSpacing(Twips(240));
  const QString captions[3] = {QStringLiteral("Print Selected"), QStringLiteral("Select All"),
                               QStringLiteral("Return to Main Menu")};
  const QString help[3] = {QStringLiteral("Print selected client reports"),
                           QStringLiteral("Select all client reports for printing"),
                           QStringLiteral("Cancel selections and printing.")};
  for (int i = 0; i < 3; ++i) {
    MenuChoice* c = AddChoice(i, captions[i], help[i], fraAll);
    c->setMinimumWidth(Twips(3400));
    choices->addWidget(c);
  }
  choices->addStretch();
  SetEscapeChoice(kReturn);

  auto* row = new QHBoxLayout(fraAll);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Twips(300));
  row->addWidget(txtInstructions);
  row->addWidget(fraClient_, 1);
  row->addLayout(choices);
  SetMainFrame(fraAll);
  setTabOrder(lbNameDisplay_, Choice(0)->button());
  setTabOrder(Choice(0)->button(), Choice(1)->button());
  setTabOrder(Choice(1)->button(), Choice(2)->button());
  adjustSize();
}

void frmPrintSelected::Activated() {
  ResetMenuChoices(this, 2);
  lbNameDisplay_->clear();
  for (int slot = 1; slot <= state_.ClientCount; ++slot)
    lbNameDisplay_->addItem(QString::fromStdString(ClientListLine(state_.Table, slot)));
  // The first name is the current entry, not yet ticked.
  if (lbNameDisplay_->count() > 0) lbNameDisplay_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  UpdatePrintButton();
  lbNameDisplay_->setFocus(Qt::OtherFocusReason);
}

bool frmPrintSelected::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lbNameDisplay_ && event->type() == QEvent::KeyRelease) UpdatePrintButton();
  return CalyxenForm::eventFilter(watched, event);
}

void frmPrintSelected::UpdatePrintButton() {
  const QListWidgetItem* current = lbNameDisplay_->currentItem();
  Choice(kPrintSelected)->button()->setEnabled(current && !current->text().isEmpty());
}

void frmPrintSelected::cmdMenuChoice_Click(int index) {
  switch (index) {
    case kPrintSelected: {
      std::vector<int> clients;
      for (int p = 0; p < lbNameDisplay_->count(); ++p)
        if (lbNameDisplay_->item(p)->isSelected()) clients.push_back(p + 1);
      PrintReports(state_, this, clients);
      accept();
      break;
    }
    case kSelectAll: lbNameDisplay_->selectAll(); break;
    default: reject();
  }
}

void ShowPrintSelected(AppState& state, QWidget* parent) { frmPrintSelected(state, parent).exec(); }

}  // namespace calyxen
