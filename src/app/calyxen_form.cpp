#include "app/calyxen_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace calyxen {

CalyxenForm::CalyxenForm(AppState& state, const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent), state_(state), conventions_(new FormConventions(this)) {
  setObjectName(objectName);
  setWindowTitle(caption);
  connect(conventions_, &FormConventions::chosen, this, [this](int index) { cmdMenuChoice_Click(index); });
}

void CalyxenForm::SetMainFrame(QWidget* frame) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* area = new QVBoxLayout;
  area->setContentsMargins(Twips(240), Twips(240), Twips(240), Twips(120));
  // Equal stretch above and below, with 1000 twips more below: the frame's top sits 500 twips
  // above where true centring would put it.
  area->addStretch(1);
  area->addWidget(frame, 0, Qt::AlignHCenter);
  area->addSpacing(Twips(1000));
  area->addStretch(1);
  outer->addLayout(area, 1);
  outer->addWidget(msgPanel());
}

void CalyxenForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FitToScreen(this);
  CenterForm(this);
  RunActivation();
}

void CalyxenForm::Reactivate() { RunActivation(); }

void CalyxenForm::RunActivation() {
  conventions_->ResetChoices();
  Activated();
  // The choice that has the focus stays lit.
  for (int i = 0; i <= conventions_->LastIndex(); ++i)
    if (MenuChoice* c = conventions_->Choice(i); c && c->button()->hasFocus()) c->SetSelected(true);
}

void CalyxenForm::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      event->accept();
      EscapePressed();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Each control handles Enter itself; the dialog has no default button to press.
      event->accept();
      return;
    default: QDialog::keyPressEvent(event);
  }
}

void CalyxenForm::closeEvent(QCloseEvent* event) {
  // Closed from the window: as Esc. The form itself closes with done(), which comes not here.
  event->ignore();
  EscapePressed();
}

void CalyxenForm::EscapePressed() {
  if (MenuChoice* c = conventions_->Choice(escapeChoice_); c && c->button()->isEnabled()) c->button()->click();
}

}  // namespace calyxen
