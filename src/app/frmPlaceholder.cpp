#include "app/frmPlaceholder.h"

#include <QLabel>
#include <QVBoxLayout>

namespace calyxen {

frmPlaceholder::frmPlaceholder(AppState& state, const QString& caption, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmPlaceholder"), caption, parent) {
  auto* frame = new QWidget(this);
  auto* text = new QLabel(QStringLiteral("This screen is not yet available."), frame);
  text->setObjectName(QStringLiteral("lblNotAvailable"));
  text->setAlignment(Qt::AlignCenter);
  QFont f = text->font();
  f.setPointSize(13);
  text->setFont(f);
  auto* back = AddChoice(0, QStringLiteral("Return to Main Menu"), QStringLiteral("Go back to the main menu."), frame);
  back->setMinimumWidth(Twips(3600));
  // Escape acts as choice 0.
  SetEscapeChoice(0);
  auto* layout = new QVBoxLayout(frame);
  layout->setSpacing(Twips(300));
  layout->addWidget(text);
  layout->addWidget(back, 0, Qt::AlignHCenter);
  SetMainFrame(frame);
  setMinimumWidth(Twips(7200));
  adjustSize();
}

// Focus goes to the only button each time the form is activated.
void frmPlaceholder::Activated() { Choice(0)->button()->setFocus(Qt::OtherFocusReason); }

void ShowPlaceholder(AppState& state, const QString& caption, QWidget* parent) {
  frmPlaceholder(state, caption, parent).exec();
}

}  // namespace calyxen
