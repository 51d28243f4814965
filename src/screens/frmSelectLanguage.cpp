#include "screens/frmSelectLanguage.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_state.h"
#include "inventory/database.h"
#include "inventory/questions.h"

namespace calyxen {
namespace {

constexpr int kLanguageButtons = 3;
constexpr int kCancel = 3;

}  // namespace

QGroupBox* SelectionFrame(const QString& title, QVBoxLayout*& column) {
  auto* frame = new QGroupBox(title);
  frame->setObjectName(QStringLiteral("fraSelectMethod"));
  QFont ff = frame->font();
  ff.setPointSize(12);
  frame->setFont(ff);
  column = new QVBoxLayout(frame);
  column->setContentsMargins(Twips(360), Twips(360), Twips(360), Twips(300));
  column->setSpacing(Twips(180));
  return frame;
}

frmSelectLanguage::frmSelectLanguage(AppState& state, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmSelectLanguage"), QStringLiteral("Select Presentation Language"), parent) {
  QVBoxLayout* column = nullptr;
  QGroupBox* frame = SelectionFrame(QStringLiteral("Select Language to Present"), column);
  const QString initial[kLanguageButtons] = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
  for (int i = 0; i < kLanguageButtons; ++i) {
    MenuChoice* c = AddChoice(i, initial[i], QStringLiteral("Present in ") + initial[i], frame);
    c->setMinimumWidth(Twips(4200));
    column->addWidget(c);
  }
  MenuChoice* cancel = AddChoice(kCancel, QStringLiteral("Cancel Presentation"), QStringLiteral("Cancel presentation"), frame);
  cancel->setMinimumWidth(Twips(4200));
  column->addWidget(cancel);
  Choice(2)->hide();
  SetEscapeChoice(kCancel);
  SetMainFrame(frame);
  resize(Twips(10800), Twips(8000));
}

std::int16_t frmSelectLanguage::LanguageCount() {
  Database db = Database::Open(state_.DatabasePath, true);
  const std::vector<std::string> offered = LanguagesOffered(db);
  db.Close();
  std::int16_t n = 0;
  for (const std::string& name : offered) {
    if (n >= kLanguageButtons) break;
    const QString caption = QString::fromStdString(name);
    MenuChoice* c = Choice(n);
    c->button()->setText(caption);
    c->SetHelpText(QStringLiteral("Present in ") + caption);
    c->show();
    ++n;
  }
  return n;
}

QString frmSelectLanguage::LanguageCaption(int i) const { return Choice(i)->button()->text(); }

void frmSelectLanguage::Activated() {
  ResetMenuChoices(this, 3);
  Choice(0)->button()->setFocus(Qt::OtherFocusReason);
}

void frmSelectLanguage::cmdMenuChoice_Click(int index) {
  if (index == kCancel) {
    if (!state_.EditMode) GiveUpNewClient(state_);
    state_.ProceedFlag = false;
  } else {
    Language = LanguageCaption(index).toStdString();
    state_.ProceedFlag = true;
  }
  accept();
}

}  // namespace calyxen
