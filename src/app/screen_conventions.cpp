/*
 * Gives every screen the same focus, colour and keyboard behaviour. FocusTracker filters one
 * widget's focus events, and a shared registry of live trackers lets a focus gain in one control
 * cancel a stale "held" state on another control of the same window. MenuChoice and
 * FormConventions::AttachHelp turn the tracker's signals into lit panels, bold captions and
 * help-line text. FormConventions keeps the form's panels in a map ordered by index, which drives
 * arrow movement and the reset helpers. Of finds that object only as a direct child of the window,
 * so it must be built with the top-level form as its parent.
 */
#include "app/screen_conventions.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleFactory>
#include <QTextEdit>
#include <QVBoxLayout>
#include <vector>

namespace calyxen {
namespace {

// A function-local static registry holding each live FocusTracker. The constructor adds to it and
// the destructor erases from it.
std::vector<FocusTracker*>& Trackers() {
  static std::vector<FocusTracker*> trackers;
  return trackers;
}

// Focus changes with these reasons come from another window, a popup or a menu bar. They never
// change a tracker's held_ state.
bool IsWindowSwitch(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

}  // namespace

// The tracker is a child of the watched widget, so it is deleted with the widget and removes
// itself from the registry.
FocusTracker::FocusTracker(QWidget* watched) : QObject(watched), watched_(watched) {
  watched->installEventFilter(this);
  Trackers().push_back(this);
}

FocusTracker::~FocusTracker() { std::erase(Trackers(), this); }

bool FocusTracker::eventFilter(QObject* watched, QEvent* event) {
  // Every path returns false, so the widget still handles each focus event itself.
  if (watched != watched_) return false;
  if (event->type() == QEvent::FocusIn) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Focus coming back from a message box or menu to a control that still counts as focused emits
    // nothing, which avoids a second gotFocus.
    if (held_ && IsWindowSwitch(reason)) return false;  // back from a message box or menu
    // A control of this window that still counts as focused lost it while the window was away.
    // (Several trackers may watch one control; they all follow its own focus.)
    for (FocusTracker* other : std::vector<FocusTracker*>(Trackers()))
      if (other != this && other->watched_ != watched_ && other->held_ &&
          other->watched_->window() == watched_->window()) {
        // For example: field A is held, a message box takes the focus (A's FocusOut is ignored),
        // and then the focus comes back straight to field B. A's lostFocus is emitted here, before
        // B's gotFocus.
        other->held_ = false;
        emit other->lostFocus();
      }
    // Set even when already held, so a plain FocusIn after a window switch still emits gotFocus.
    held_ = true;
    emit gotFocus();
  } else if (event->type() == QEvent::FocusOut) {
    // A popup (a combo's open list) belongs to the control that opened it, whatever reason
    // the focus change gives.
    if (IsWindowSwitch(static_cast<QFocusEvent*>(event)->reason()) || QApplication::activePopupWidget()) return false;
    // Checking held_ means lostFocus is emitted at most once per gotFocus, even when a tracker in
    // the loop above already cleared it.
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
  // Twips(420) is (420 + 7) / 15 = 28 pixels.
  setMinimumHeight(Twips(420));
  SetFontSize(this, 11);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

MenuChoiceButton::MenuChoiceButton(const QString& caption, ChoiceKeys keys, QWidget* parent)
    : QPushButton(caption, parent), keys_(keys) {}

// Space goes to QPushButton so the press-and-release click works as usual. Enter clicks on the
// press, and auto-repeat is skipped, so a held Enter clicks once. Accepting every other key stops
// it from reaching the parent widgets.
void MenuChoiceButton::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space: QPushButton::keyPressEvent(event); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      if (!event->isAutoRepeat()) click();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      event->accept();
      if (keys_ == ChoiceKeys::ArrowsMove) emit arrow(event->key() == Qt::Key_Up ? -1 : 1);
      return;
    // Esc belongs to the form: it runs the form's escape choice, if the form has one.
    case Qt::Key_Escape: event->ignore(); return;
    default: event->accept(); return;
  }
}

// Only the Space release is passed on, since it completes the click the Space press began. Every
// other release is swallowed like its press.
void MenuChoiceButton::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) {
    QPushButton::keyReleaseEvent(event);
    return;
  }
  event->accept();
}

ChoicePanel::ChoicePanel(int index, QWidget* content, QWidget* parent, PanelLook look)
    : QFrame(parent), index_(index), content_(content) {
  // The "index" property stores the choice number on the widget itself.
  setProperty("index", index);
  if (look == PanelLook::Panel3D) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(3);
  } else {
    setFrameStyle(QFrame::NoFrame);
  }
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  // Twips(120) is 8 pixels and Twips(90) is 6 pixels.
  layout->setContentsMargins(Twips(120), Twips(90), Twips(120), Twips(90));
  if (content) {
    content->setParent(this);
    layout->addWidget(content);
  }
  // Called inside the base constructor, this reaches ChoicePanel::ShowSelected only. That is why
  // MenuChoice calls ShowSelected(false) again once its button is set.
  SetSelected(false);
}

// Light, Midlight, Dark and Mid supply the colours of the raised frame's bevel, so the edges
// follow the fill. For example, unselected blue (0,0,255) darkened by 200 gives about (0,0,127)
// for Dark.
void ChoicePanel::SetSelected(bool selected) {
  selected_ = selected;
  const QColor c = selected ? kSelectedColor : kUnselectedColor;
  QPalette p = palette();
  p.setColor(QPalette::Window, c);
  p.setColor(QPalette::Light, c.lighter(160));
  p.setColor(QPalette::Midlight, c.lighter(130));
  p.setColor(QPalette::Dark, c.darker(200));
  p.setColor(QPalette::Mid, c.darker(150));
  setPalette(p);
  // The framed control keeps its ordinary colours inside the coloured panel.
  if (content_) content_->setPalette(QApplication::palette(content_));
  ShowSelected(selected);
}

QColor ChoicePanel::PanelColor() const { return palette().color(QPalette::Window); }

namespace {

// AddPanel always uses the Panel3D form of this name, whatever the look.
QString DefaultPanelName(int index, PanelLook look) {
  return (look == PanelLook::Shape ? QStringLiteral("shpMenuChoice%1") : QStringLiteral("sspMenuChoice%1")).arg(index);
}

}  // namespace

// The button is created with no parent, and the ChoicePanel constructor reparents it into the
// panel. button_ is then read back from content().
MenuChoice::MenuChoice(int index, const QString& caption, QWidget* parent, const ChoiceOptions& options)
    : ChoicePanel(index, new MenuChoiceButton(caption, options.keys, nullptr), parent, options.look),
      button_(static_cast<MenuChoiceButton*>(content())),
      keys_(options.keys),
      exclusive_(options.exclusive) {
  setObjectName(options.panelName.isEmpty() ? DefaultPanelName(index, options.look) : options.panelName);
  button_->setObjectName(options.buttonName.isEmpty() ? QStringLiteral("cmdMenuChoice%1").arg(index)
                                                      : options.buttonName);
  button_->setProperty("index", index);
  button_->setAutoDefault(false);
  button_->setMinimumHeight(Twips(600));
  SetFontSize(button_, 12);
  // Giving the panel the focus passes it on to the button.
  setFocusProxy(button_);
  ShowSelected(false);

  connect(button_, &QPushButton::clicked, this, [this] { emit chosen(this->index()); });
  connect(button_, &MenuChoiceButton::arrow, this, [this](int delta) { emit arrow(this->index(), delta); });
  // The tracker is a child of the button, so its connections last as long as the button.
  auto* tracker = new FocusTracker(button_);
  connect(tracker, &FocusTracker::gotFocus, this, [this] {
    SetSelected(true);
    emit gotFocus(this->index());
  });
  connect(tracker, &FocusTracker::lostFocus, this, [this] {
    SetSelected(false);
    emit lostFocus(this->index());
  });
}

void MenuChoice::ShowSelected(bool selected) {
  if (!button_) return;  // still being built
  SetBold(button_, selected);
}

// The help panel is a child of the form; this constructor does not place it in a layout. The
// object name is what Of searches for.
FormConventions::FormConventions(QWidget* form) : QObject(form), form_(form), msgPanel_(new MsgPanel(form)) {
  setObjectName(QStringLiteral("FormConventions"));
}

MenuChoice* FormConventions::AddChoice(int index, const QString& caption, const QString& help, QWidget* parent,
                                       const ChoiceOptions& options) {
  auto* choice = new MenuChoice(index, caption, parent ? parent : form_, options);
  choice->SetHelpText(help);
  // A second choice with the same index replaces the first in the map, while the earlier widget
  // stays a child of its parent.
  panels_[index] = choice;
  connect(choice, &MenuChoice::chosen, this, &FormConventions::chosen);
  connect(choice, &MenuChoice::gotFocus, this, [this, choice](int i) {
    // An exclusive choice unlights every other panel of the form, plain panels included, when it
    // gets the focus.
    if (choice->Exclusive())
      for (auto& [j, panel] : panels_)
        if (j != i) panel->SetSelected(false);
    // A choice without a help text of its own leaves the help line as it is.
    if (!choice->HelpText().isEmpty()) msgPanel_->setText(choice->HelpText());
  });
  connect(choice, &MenuChoice::arrow, this, &FormConventions::MoveByArrow);
  return choice;
}

ChoicePanel* FormConventions::AddPanel(int index, QWidget* content, QWidget* parent) {
  auto* panel = new ChoicePanel(index, content, parent ? parent : form_);
  panel->setObjectName(DefaultPanelName(index, PanelLook::Panel3D));
  panels_[index] = panel;
  return panel;
}

void FormConventions::AttachHelp(QWidget* field, const QString& help, QLabel* caption) {
  // Wraps the fixed text in a function so both overloads share one path.
  AttachHelp(field, std::function<QString()>([help] { return help; }), caption);
}

void FormConventions::AttachHelp(QWidget* field, std::function<QString()> help, QLabel* caption) {
  auto* tracker = new FocusTracker(field);
  // QPointer becomes null if the caption is deleted, so the slots below skip a label that no
  // longer exists.
  QPointer<QLabel> label(caption);
  connect(tracker, &FocusTracker::gotFocus, this, [this, help, label] {
    if (label) SetBold(label, true);
    msgPanel_->setText(help());
  });
  connect(tracker, &FocusTracker::lostFocus, this, [this, label] {
    if (label) SetBold(label, false);
    msgPanel_->clear();
  });
}

void FormConventions::SetHelp(const QString& text) { msgPanel_->setText(text); }

ChoicePanel* FormConventions::Panel(int index) const {
  const auto it = panels_.find(index);
  return it == panels_.end() ? nullptr : it->second;
}

MenuChoice* FormConventions::Choice(int index) const { return qobject_cast<MenuChoice*>(Panel(index)); }

// A negative n resets every panel. For example, with panels 0, 1, 2 and 5, ResetChoices(2) resets
// 0, 1 and 2 and leaves 5.
void FormConventions::ResetChoices(int n) {
  for (auto& [i, panel] : panels_)
    if (n < 0 || i <= n) panel->SetSelected(false);
}

void FormConventions::SelectChoice(int k, int n) {
  ResetChoices(n);
  if (ChoicePanel* panel = Panel(k)) panel->SetSelected(true);
}

FormConventions* FormConventions::Of(QWidget* widget) {
  if (!widget) return nullptr;
  return widget->window()->findChild<FormConventions*>(QStringLiteral("FormConventions"), Qt::FindDirectChildrenOnly);
}

void FormConventions::MoveByArrow(int index, int delta) {
  // The next choice in that direction that follows the arrows and can take the focus.
  auto usable = [](ChoicePanel* panel) {
    // A choice counts only if it follows the arrows, it and its button are visible within the
    // window, and the button is enabled. Hidden or disabled choices are jumped over.
    auto* c = qobject_cast<MenuChoice*>(panel);
    return c && c->Keys() == ChoiceKeys::ArrowsMove && c->isVisibleTo(c->window()) && c->button()->isVisibleTo(c) &&
           c->button()->isEnabled();
  };
  if (delta < 0) {
    // A reverse iterator made from find(index) points at the entry before index. For example, with
    // panels 1, 2 and 3, an Up from 2 looks at 1 first. This relies on index being in the map.
    for (auto it = std::make_reverse_iterator(panels_.find(index)); it != panels_.rend(); ++it)
      if (usable(it->second)) {
        static_cast<MenuChoice*>(it->second)->button()->setFocus(Qt::OtherFocusReason);
        return;
      }
  } else {
    auto it = panels_.find(index);
    for (++it; it != panels_.end(); ++it)
      if (usable(it->second)) {
        static_cast<MenuChoice*>(it->second)->button()->setFocus(Qt::OtherFocusReason);
        return;
      }
  }
  // Reached when no usable choice lies in that direction, leaving the form to decide, for instance
  // whether to wrap around.
  emit arrowPastEnd(index, delta);
}

void CenterForm(QWidget* form) {
  if (form->isMaximized()) return;
  QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect g = screen->availableGeometry();
  // Once the form is shown, its frame geometry includes the desktop's border; before that only the
  // client size is known.
  const QSize size = form->isVisible() ? form->frameGeometry().size() : form->size();
  int x = g.x() + g.width() / 2 - size.width() / 2;
  int y = g.y() + g.height() / 2 - size.height() / 2;
  // Never off the screen: a form larger than the screen keeps its top left corner in view.
  x = std::max(g.x(), std::min(x, g.right() + 1 - size.width()));
  y = std::max(g.y(), std::min(y, g.bottom() + 1 - size.height()));
  form->move(x, y);
}

void FitToScreen(QWidget* form) {
  QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
  if (!screen || form->isMaximized()) return;
  const QRect g = screen->availableGeometry();
  // The window frame the desktop adds around the form takes room too.
  const QSize decoration = form->isVisible() ? form->frameGeometry().size() - form->size() : QSize(0, 0);
  const QSize room = g.size() - decoration;
  // For example: 1920x1040 available with a 30-pixel-high frame leaves a room of 1920x1010. A
  // 1000x1200 form becomes 1000x1010, unless its minimum height is larger.
  if (form->width() <= room.width() && form->height() <= room.height()) return;
  form->resize(std::max(form->minimumWidth(), std::min(form->width(), room.width())),
               std::max(form->minimumHeight(), std::min(form->height(), room.height())));
}

void CenterFrame(QWidget* frame) {
  const QWidget* form = frame->parentWidget();
  if (!form) return;
  const int left = (form->width() - frame->width()) / 2;
  // Twips(1000) is 67 pixels. With a form 600 high and a frame 400 high, top = 300 - 467/2 = 67,
  // which is 33 pixels above a centred 100. A negative result is clamped to the form's top edge.
  const int top = form->height() / 2 - (frame->height() + Twips(1000)) / 2;
  frame->move(left, std::max(0, top));
}

void MouseBusy() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A second Enter pressed during a slow step must not start the step again inside itself.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MouseDefault() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

ChoicePanel* FindMenuChoice(QWidget* form, int i) {
  if (!form) return nullptr;
  if (FormConventions* conventions = FormConventions::Of(form)) return conventions->Panel(i);
  // Used when the window has no FormConventions. The window check skips panels of other top-level
  // windows that are its descendants, such as dialogs.
  QWidget* window = form->window();
  for (auto* c : window->findChildren<ChoicePanel*>())
    if (c->index() == i && c->window() == window) return c;
  return nullptr;
}

void ResetMenuChoices(QWidget* form, int n) {
  // Inclusive from 0 to n; unlike ResetChoices, a negative n resets nothing.
  for (int i = 0; i <= n; ++i)
    if (ChoicePanel* c = FindMenuChoice(form, i)) c->SetSelected(false);
}

void SelectMenuChoice(QWidget* form, int n, int k) {
  ResetMenuChoices(form, n);
  if (ChoicePanel* c = FindMenuChoice(form, k)) c->SetSelected(true);
}

void ClearInfoLabels(int n, QWidget* form) {
  if (!form) form = QApplication::activeWindow();
  if (!form) return;
  for (int i = 0; i <= n; ++i) {
    // findChildren searches every level below the form. Labels in another window are excluded
    // below.
    for (auto* label : form->findChildren<QLabel*>(QStringLiteral("lblInfo%1").arg(i))) {
      if (label->window() == form->window()) SetBold(label, false);
    }
  }
}

void SelectAllText() {
  QWidget* w = QApplication::focusWidget();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->selectAll();
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // Only an editable combo box has a line edit; a non-editable one is left alone.
    if (combo->lineEdit()) combo->lineEdit()->selectAll();
  } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
    spin->selectAll();
  } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
    text->selectAll();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    plain->selectAll();
  }
}

ClientListFrame MakeClientListFrame(FormConventions& conventions, QWidget* parent, std::function<bool()> passOn) {
  auto* frame = new QGroupBox(QStringLiteral("Client List"), parent);
  frame->setObjectName(QStringLiteral("fraClient"));
  SetFontSize(frame, 11);
  SetListFrameLook(frame, false);
  auto* list = new QListWidget(frame);
  list->setObjectName(QStringLiteral("lbNameDisplay"));
  QFont names = NameFont(10);
  names.setBold(false);  // the frame's caption turns bold, the list does not
  list->setFont(names);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(list);

  auto* focus = new FocusTracker(list);
  // The conventions object is the connection context, so both slots are cut when it is destroyed.
  // A passOn that returns true leaves the frame unlit and the help line as it was.
  QObject::connect(focus, &FocusTracker::gotFocus, &conventions, [&conventions, frame, passOn] {
    if (passOn && passOn()) return;
    SetListFrameLook(frame, true);
    conventions.SetHelp(QStringLiteral("Use up or down arrow keys or mouse to select client."));
  });
  QObject::connect(focus, &FocusTracker::lostFocus, &conventions, [&conventions, frame] {
    SetListFrameLook(frame, false);
    conventions.SetHelp(QString());
  });
  return {frame, list};
}

void FillClientList(QListWidget* list, const ClientTable& table) {
  list->clear();
  // Slots run from 1 to ClientCount, so a count of 0 leaves the list empty.
  for (int slot = 1; slot <= table.ClientCount; ++slot)
    list->addItem(QString::fromStdString(ClientListLine(table, slot)));
}

SelectionFrame MakeSelectionFrame(const QString& title) {
  // Created without a parent; the caller puts the frame into its own layout.
  auto* frame = new QGroupBox(title);
  frame->setObjectName(QStringLiteral("fraSelectMethod"));
  SetFontSize(frame, 12);
  auto* column = new QVBoxLayout(frame);
  // Twips(360) is 24 pixels, Twips(300) is 20 and Twips(180) is 12.
  column->setContentsMargins(Twips(360), Twips(360), Twips(360), Twips(300));
  column->setSpacing(Twips(180));
  return {frame, column};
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
  // The "selected" property stores the lit state on the frame itself, where other code can read
  // it.
  frame->setProperty("selected", selected);
  SetBold(frame, selected);
}

void SetFontSize(QWidget* widget, int pointSize, std::optional<bool> bold) {
  QFont f = widget->font();
  f.setPointSize(pointSize);
  // Without a bold value the font's weight is left as it was.
  if (bold) f.setBold(*bold);
  widget->setFont(f);
}

void SetBold(QWidget* widget, bool bold) {
  QFont f = widget->font();
  f.setBold(bold);
  widget->setFont(f);
}

QFont NameFont(int pointSize) {
  QFont f(QStringLiteral("Liberation Mono"));
  // The style hint makes font matching prefer a fixed-pitch family when Liberation Mono is not
  // installed.
  f.setStyleHint(QFont::Monospace);
  f.setPointSize(pointSize);
  return f;
}

void ApplyProgramLook() {
  // QStyleFactory::create returns null for an unknown style, and then the current style stays.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  QFont f = QApplication::font();
  f.setFamily(QStringLiteral("Sans Serif"));
  f.setPointSize(10);
  QApplication::setFont(f);
}

}  // namespace calyxen
