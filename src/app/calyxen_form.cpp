#include "app/calyxen_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace calyxen {

CalyxenForm::CalyxenForm(AppState& state, const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent), state_(state), conventions_(new FormConventions(this)) {
  setObjectName(objectName);
  setWindowTitle(caption);
  connect(conventions_, &FormConventions::chosen, this, &CalyxenForm::Choose);
}

void CalyxenForm::Choose(int index) {
  if (choosing_ || closed_) return;
  const QScopedValueRollback atWork(choosing_, true);
  cmdMenuChoice_Click(index);
}

void CalyxenForm::done(int result) {
  closed_ = true;
  QDialog::done(result);
}

namespace {

// Holds a form's content at its natural size; on a screen too small for the form the content
// scrolls instead of overlapping, while the help line below stays in view.
class FormScrollArea : public QScrollArea {
 public:
  explicit FormScrollArea(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("scrForm"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    // Tab goes from control to control of the form; the area itself never holds the focus.
    setFocusPolicy(Qt::NoFocus);
  }
  // The content's own size (a plain scroll area caps its wish at a few dozen lines of text).
  QSize sizeHint() const override {
    return widget() ? widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) : QScrollArea::sizeHint();
  }
  QSize minimumSizeHint() const override {
    const int bar = verticalScrollBar()->sizeHint().width();
    return {bar * 4, bar * 4};
  }
};

}  // namespace

void CalyxenForm::SetMainFrame(QWidget* frame) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* scroll = new FormScrollArea(this);
  auto* content = new QWidget(scroll);
  content->setObjectName(QStringLiteral("frmContent"));
  content->setAutoFillBackground(false);
  auto* area = new QVBoxLayout(content);
  area->setContentsMargins(Twips(240), Twips(240), Twips(240), Twips(120));
  // Equal stretch above and below, with 1000 twips more below: the frame's top sits 500 twips
  // above where true centring would put it.
  area->addStretch(1);
  area->addWidget(frame, 0, Qt::AlignHCenter);
  area->addSpacing(Twips(1000));
  area->addStretch(1);
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);
  outer->addWidget(msgPanel());
}

void CalyxenForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  closed_ = false;
  if (shown_) return;
  shown_ = true;
  // The whole content in view where the screen has room (a window's first size is otherwise cut
  // to two thirds of the screen), then no larger than the screen. Controls a form added after it
  // was built must count: sizes remembered from before are dropped first, since the scrolled
  // content does not pass its changes on to the form by itself.
  for (QWidget* child : findChildren<QWidget*>()) child->updateGeometry();
  for (QLayout* inner : findChildren<QLayout*>()) inner->invalidate();
  if (auto* content = findChild<QWidget*>(QStringLiteral("frmContent")); content && content->layout())
    content->layout()->activate();
  if (layout()) layout()->activate();
  resize(size().expandedTo(sizeHint()));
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
