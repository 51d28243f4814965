#pragma once
// The look and keyboard rules every screen shares: menu choices (a large button inside a 3-D
// panel that lights up while the button has the focus), the one-line help panel, form and
// frame centring, the busy pointer and the small helpers. Every form uses these, never a copy.
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <cstdint>

class QKeyEvent;

namespace calyxen {

inline const QColor kUnselectedColor{0x00, 0x00, 0xFF};  // blue
inline const QColor kSelectedColor{0x00, 0xFF, 0xFF};    // cyan

// Screen sizes are designed in twips; 15 twips make one pixel at 96 dpi.
constexpr int Twips(int twips) { return (twips + 7) / 15; }

// Reports when a control gains or loses the focus in the user's sense: switching to a message
// box or another window, or opening a menu, is not a change of focus.
class FocusTracker : public QObject {
  Q_OBJECT
 public:
  explicit FocusTracker(QWidget* watched);
  ~FocusTracker() override;

 signals:
  void gotFocus();
  void lostFocus();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* watched_;
  bool held_ = false;
};

// The help line along the bottom of a screen: one sentence about the focused control.
class MsgPanel : public QLabel {
  Q_OBJECT
 public:
  explicit MsgPanel(QWidget* parent);
};

// The button of a menu choice. Every key but the space bar is swallowed, so arrows and letters
// do nothing; Enter runs the choice as a click; Tab and Shift+Tab still move the focus.
class MenuChoiceButton : public QPushButton {
  Q_OBJECT
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
};

// sspMenuChoice(i) with cmdMenuChoice(i) inside: blue panel and normal caption, cyan panel and
// bold caption while the button has the focus; the help text goes to the form's MsgPanel.
class MenuChoice : public QFrame {
  Q_OBJECT
 public:
  // Named sspMenuChoice<index> and cmdMenuChoice<index>.
  MenuChoice(int index, const QString& caption, QWidget* parent);
  // For a choice with a name of its own (cmdDone, cmdOK ...).
  MenuChoice(int index, const QString& caption, const QString& buttonName, const QString& panelName, QWidget* parent);

  int index() const { return index_; }
  QPushButton* button() const { return button_; }
  void SetHelpText(const QString& text) { help_ = text; }
  void SetMsgPanel(QLabel* panel) { msgPanel_ = panel; }
  // When set, getting the focus resets every choice of the form first (SelectMenuChoice).
  void SetSelectsExclusively(bool on) { exclusive_ = on; }

  void SetSelected(bool selected);
  bool IsSelected() const { return selected_; }
  QColor PanelColor() const;

 signals:
  void chosen(int index);  // click, Enter or Space
  void gotFocus(int index);
  void lostFocus(int index);

 private:
  int index_;
  MenuChoiceButton* button_;
  QLabel* msgPanel_ = nullptr;
  QString help_;
  bool selected_ = false;
  bool exclusive_ = false;
};

// Centres a top-level form on its screen, unless it is maximised.
void CenterForm(QWidget* form);
// Places a form's main frame: centred across, its top 500 twips above the true centre.
void CenterFrame(QWidget* frame);
// Hourglass pointer / normal pointer; each lets pending window events run so the change shows.
void MouseBusy();
void MouseDefault();
// Menu choice i (0..n) of a form, or nullptr.
MenuChoice* FindMenuChoice(QWidget* form, int i);
// Choices 0..n of the form to the unselected look.
void ResetMenuChoices(QWidget* form, int n);
// ResetMenuChoices, then choice k to the selected look.
void SelectMenuChoice(QWidget* form, int n, int k);
// Caption labels lblInfo0..n of the form (default: the active window) to normal weight.
void ClearInfoLabels(int n, QWidget* form = nullptr);
// Selects the whole text of the focused control; a control without text selection is skipped.
void SelectAllText();
constexpr bool InRange(std::int16_t value, std::int16_t low, std::int16_t high) { return low <= value && value <= high; }
// The look of a frame that surrounds a list: cyan with a black bold caption while the list has
// the focus, blue with a white caption otherwise.
void SetListFrameLook(QWidget* frame, bool selected);
// The program's window style and fonts, set once before the first form.
void ApplyProgramLook();

}  // namespace calyxen
