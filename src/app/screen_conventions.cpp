#include "app/screen_conventions.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleFactory>
#include <QTextEdit>
#include <QVBoxLayout>
#include <vector>

namespace calyxen {
namespace {

std::vector<FocusTracker*>& Trackers() {
  static std::vector<FocusTracker*> trackers;
  return trackers;
}

bool IsWindowSwitch(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

}  // namespace

FocusTracker::FocusTracker(QWidget* watched) : QObject(watched), watched_(watched) {
  watched->installEventFilter(this);
  Trackers().push_back(this);
}

FocusTracker::~FocusTracker() { std::erase(Trackers(), this); }

bool FocusTracker::eventFilter(QObject* watched, QEvent* event) {
  if (watched != watched_) return false;
  if (event->type() == QEvent::FocusIn) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (held_ && IsWindowSwitch(reason)) return false;  // back from a message box or menu
    // A control of this window that still counts as focused lost it while the window was away.
    for (FocusTracker* other : std::vector<FocusTracker*>(Trackers()))
      if (other != this && other->held_ && other->watched_->window() == watched_->window()) {
        other->held_ = false;
        emit other->lostFocus();
      }
    held_ = true;
    emit gotFocus();
  } else if (event->type() == QEvent::FocusOut) {
    if (IsWindowSwitch(static_cast<QFocusEvent*>(event)->reason())) return false;
    if (held_) {
      held_ = false;
      emit lostFocus();
    }
  }
  return false;
}

MsgPanel::MsgPanel(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("MsgPanel"));
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setMargin(4);
  setMinimumHeight(Twips(420));
  QFont f = font();
  f.setPointSize(11);
  setFont(f);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void MenuChoiceButton::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space: QPushButton::keyPressEvent(event); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      if (!event->isAutoRepeat()) click();
      return;
    default: event->accept(); return;
  }
}

void MenuChoiceButton::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) {
    QPushButton::keyReleaseEvent(event);
    return;
  }
  event->accept();
}

MenuChoice::MenuChoice(int index, const QString& caption, QWidget* parent)
    : MenuChoice(index, caption, QStringLiteral("cmdMenuChoice%1").arg(index),
                 QStringLiteral("sspMenuChoice%1").arg(index), parent) {}

MenuChoice::MenuChoice(int index, const QString& caption, const QString& buttonName, const QString& panelName,
                       QWidget* parent)
    : QFrame(parent), index_(index), button_(new MenuChoiceButton(caption, this)) {
  setObjectName(panelName);
  setProperty("index", index);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(3);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Twips(120), Twips(90), Twips(120), Twips(90));
  button_->setObjectName(buttonName);
  button_->setProperty("index", index);
  button_->setAutoDefault(false);
  button_->setMinimumHeight(Twips(600));
  QFont f = button_->font();
  f.setPointSize(12);
  button_->setFont(f);
  layout->addWidget(button_);
  setFocusProxy(button_);
  SetSelected(false);

  connect(button_, &QPushButton::clicked, this, [this] { emit chosen(index_); });
  auto* tracker = new FocusTracker(button_);
  connect(tracker, &FocusTracker::gotFocus, this, [this] {
    if (exclusive_) {
      for (auto* c : window()->findChildren<MenuChoice*>())
        if (c != this && c->window() == window()) c->SetSelected(false);
    }
    SetSelected(true);
    if (msgPanel_) msgPanel_->setText(help_);
    emit gotFocus(index_);
  });
  connect(tracker, &FocusTracker::lostFocus, this, [this] {
    SetSelected(false);
    emit lostFocus(index_);
  });
}

void MenuChoice::SetSelected(bool selected) {
  selected_ = selected;
  const QColor c = selected ? kSelectedColor : kUnselectedColor;
  QPalette p = palette();
  p.setColor(QPalette::Window, c);
  p.setColor(QPalette::Light, c.lighter(160));
  p.setColor(QPalette::Midlight, c.lighter(130));
  p.setColor(QPalette::Dark, c.darker(200));
  p.setColor(QPalette::Mid, c.darker(150));
  setPalette(p);
  // The button keeps the ordinary button colours inside the coloured panel.
  button_->setPalette(QApplication::palette(button_));
  QFont f = button_->font();
  f.setBold(selected);
  button_->setFont(f);
}

QColor MenuChoice::PanelColor() const { return palette().color(QPalette::Window); }

void CenterForm(QWidget* form) {
  if (form->isMaximized()) return;
  QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect g = screen->geometry();
  const QSize size = form->isVisible() ? form->frameGeometry().size() : form->size();
  form->move(g.x() + g.width() / 2 - size.width() / 2, g.y() + g.height() / 2 - size.height() / 2);
}

void CenterFrame(QWidget* frame) {
  const QWidget* form = frame->parentWidget();
  if (!form) return;
  const int left = (form->width() - frame->width()) / 2;
  const int top = form->height() / 2 - (frame->height() + Twips(1000)) / 2;
  frame->move(left, std::max(0, top));
}

void MouseBusy() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QApplication::processEvents();
}

void MouseDefault() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  QApplication::processEvents();
}

MenuChoice* FindMenuChoice(QWidget* form, int i) {
  if (!form) return nullptr;
  QWidget* window = form->window();
  for (auto* c : window->findChildren<MenuChoice*>())
    if (c->index() == i && c->window() == window && c->objectName().startsWith(QLatin1String("sspMenuChoice")))
      return c;
  return nullptr;
}

void ResetMenuChoices(QWidget* form, int n) {
  for (int i = 0; i <= n; ++i)
    if (MenuChoice* c = FindMenuChoice(form, i)) c->SetSelected(false);
}

void SelectMenuChoice(QWidget* form, int n, int k) {
  ResetMenuChoices(form, n);
  if (MenuChoice* c = FindMenuChoice(form, k)) c->SetSelected(true);
}

void ClearInfoLabels(int n, QWidget* form) {
  if (!form) form = QApplication::activeWindow();
  if (!form) return;
  for (int i = 0; i <= n; ++i) {
    for (auto* label : form->findChildren<QLabel*>(QStringLiteral("lblInfo%1").arg(i))) {
      if (label->window() != form->window()) continue;
      QFont f = label->font();
      f.setBold(false);
      label->setFont(f);
    }
  }
}

void SelectAllText() {
  QWidget* w = QApplication::focusWidget();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->selectAll();
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (combo->lineEdit()) combo->lineEdit()->selectAll();
  } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
    spin->selectAll();
  } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
    text->selectAll();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    plain->selectAll();
  }
}

void SetListFrameLook(QWidget* frame, bool selected) {
  // Only the frame's own background and caption; the list inside keeps its look.
  frame->setStyleSheet(QStringLiteral("QGroupBox#%1 { background-color: %2; border: 2px solid %3; margin-top: 1.4em; "
                                      "padding-top: 6px; }"
                                      "QGroupBox#%1::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; "
                                      "color: %4; font-weight: %5; background-color: %2; }")
                           .arg(frame->objectName(), (selected ? kSelectedColor : kUnselectedColor).name(),
                                (selected ? kSelectedColor : kUnselectedColor).darker(180).name(),
                                selected ? QStringLiteral("black") : QStringLiteral("white"),
                                selected ? QStringLiteral("bold") : QStringLiteral("normal")));
  frame->setProperty("selected", selected);
  QFont f = frame->font();
  f.setBold(selected);
  frame->setFont(f);
}

void ApplyProgramLook() {
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  QFont f = QApplication::font();
  f.setFamily(QStringLiteral("Sans Serif"));
  f.setPointSize(10);
  QApplication::setFont(f);
}

}  // namespace calyxen
