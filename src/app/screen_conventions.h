#pragma once
// The look and keyboard rules every screen shares: menu choices (a large button inside a coloured
// panel that lights up while the button has the focus), the one-line help panel, bold captions
// of focused fields, form and frame centring, the busy pointer and the small helpers. Every form
// gets them from one FormConventions object (CalyxenForm owns one), never from a copy.
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "store/client_table.h"

class QGroupBox;
class QKeyEvent;
class QListWidget;
class QVBoxLayout;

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

// How a menu choice's button treats the arrow keys.
enum class ChoiceKeys {
  SwallowArrows,  // menu choices: every key but Space and Enter does nothing; Tab moves on
  ArrowsMove,     // answer choices: Up and Down move to the previous or next choice
};

// The frame behind a choice: a raised 3-D panel (sspMenuChoice) or a flat shape (shpMenuChoice).
enum class PanelLook { Panel3D, Shape };

// A coloured frame around any control (a choice's button, a tab control): blue when unselected,
// cyan when selected. Its index is the choice number of the form.
class ChoicePanel : public QFrame {
  Q_OBJECT
 public:
  ChoicePanel(int index, QWidget* content, QWidget* parent, PanelLook look = PanelLook::Panel3D);

  int index() const { return index_; }
  QWidget* content() const { return content_; }
  void SetSelected(bool selected);
  bool IsSelected() const { return selected_; }
  QColor PanelColor() const;

 protected:
  virtual void ShowSelected(bool selected) { (void)selected; }

 private:
  int index_;
  QWidget* content_;
  bool selected_ = false;
};

// The button of a menu choice. Enter runs the choice as a click, Space clicks it, Tab and
// Shift+Tab move the focus; arrows follow the choice's ChoiceKeys; every other key is swallowed.
class MenuChoiceButton : public QPushButton {
  Q_OBJECT
 public:
  MenuChoiceButton(const QString& caption, ChoiceKeys keys, QWidget* parent);

 signals:
  void arrow(int delta);  // -1 Up, +1 Down (ArrowsMove only)

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  ChoiceKeys keys_;
};

// Options of a menu choice beyond its index, caption and help line.
struct ChoiceOptions {
  ChoiceKeys keys = ChoiceKeys::SwallowArrows;
  bool exclusive = false;  // getting the focus resets every other choice first (SelectMenuChoice)
  PanelLook look = PanelLook::Panel3D;
  QString buttonName;  // default cmdMenuChoice<index>
  QString panelName;   // default sspMenuChoice<index> (shpMenuChoice<index> for a shape)
};

// sspMenuChoice(i) with cmdMenuChoice(i) inside: blue panel and normal caption, cyan panel and
// bold caption while the button has the focus.
class MenuChoice : public ChoicePanel {
  Q_OBJECT
 public:
  MenuChoice(int index, const QString& caption, QWidget* parent, const ChoiceOptions& options = {});

  QPushButton* button() const { return button_; }
  const QString& HelpText() const { return help_; }
  void SetHelpText(const QString& text) { help_ = text; }
  ChoiceKeys Keys() const { return keys_; }
  bool Exclusive() const { return exclusive_; }

 signals:
  void chosen(int index);  // click, Enter or Space
  void gotFocus(int index);
  void lostFocus(int index);
  void arrow(int index, int delta);

 protected:
  void ShowSelected(bool selected) override;

 private:
  MenuChoiceButton* button_;
  QString help_;
  ChoiceKeys keys_;
  bool exclusive_;
};

// The conventions of one form: its help line, its choices by index, the help and bold caption of
// each field. A form creates one (CalyxenForm does) and declares its choices and fields here.
class FormConventions : public QObject {
  Q_OBJECT
 public:
  explicit FormConventions(QWidget* form);

  QWidget* form() const { return form_; }
  MsgPanel* msgPanel() const { return msgPanel_; }

  // Adds menu choice `index` as a child of `parent` (the form when null); its help line shows
  // while its button has the focus, and choosing it emits chosen(index).
  MenuChoice* AddChoice(int index, const QString& caption, const QString& help, QWidget* parent = nullptr,
                        const ChoiceOptions& options = {});
  // Adds a panel framing `content` as choice `index` (lit by the form, not by a button).
  ChoicePanel* AddPanel(int index, QWidget* content, QWidget* parent = nullptr);
  // While `field` has the focus the help line shows `help` and `caption` (if any) is bold; when
  // it loses the focus the caption turns normal and the help line is emptied.
  void AttachHelp(QWidget* field, const QString& help, QLabel* caption = nullptr);
  // The same with a help text worked out each time the field gets the focus.
  void AttachHelp(QWidget* field, std::function<QString()> help, QLabel* caption = nullptr);
  void SetHelp(const QString& text);

  ChoicePanel* Panel(int index) const;
  MenuChoice* Choice(int index) const;  // nullptr for a plain panel or an unknown index
  int LastIndex() const { return panels_.empty() ? -1 : panels_.rbegin()->first; }
  // Choices 0..n to the unselected look; SelectChoice lights one of them after that.
  void ResetChoices(int n = -1);
  void SelectChoice(int k, int n = -1);

  // The conventions of the window `widget` belongs to, if it has any.
  static FormConventions* Of(QWidget* widget);

 signals:
  void chosen(int index);
  // An arrow key on the first or last of the choices that follow the arrows.
  void arrowPastEnd(int index, int delta);

 private:
  void MoveByArrow(int index, int delta);

  QWidget* form_;
  MsgPanel* msgPanel_;
  std::map<int, ChoicePanel*> panels_;
};

// Centres a top-level form on its screen, unless it is maximised; the whole form stays within the
// screen's available area.
void CenterForm(QWidget* form);
// Shrinks a top-level form that is larger than its screen's available area to fit it (never
// below the form's minimum size).
void FitToScreen(QWidget* form);
// Places a form's main frame: centred across, its top 500 twips above the true centre.
void CenterFrame(QWidget* frame);
// Hourglass pointer / normal pointer; each lets pending window events run so the change shows.
// Keys and clicks wait meanwhile: they are taken once the step is done, never in the middle of it.
void MouseBusy();
void MouseDefault();
// Menu choice i (0..n) of a form, or nullptr.
ChoicePanel* FindMenuChoice(QWidget* form, int i);
// Choices 0..n of the form to the unselected look.
void ResetMenuChoices(QWidget* form, int n);
// ResetMenuChoices, then choice k to the selected look.
void SelectMenuChoice(QWidget* form, int n, int k);
// Caption labels lblInfo0..n of the form (default: the active window) to normal weight.
void ClearInfoLabels(int n, QWidget* form = nullptr);
// Selects the whole text of the focused control; a control without text selection is skipped.
void SelectAllText();
constexpr bool InRange(std::int16_t value, std::int16_t low, std::int16_t high) {
  return low <= value && value <= high;
}
// The look of a frame that surrounds a list: cyan with a black bold caption while the list has
// the focus, blue with a white caption otherwise.
void SetListFrameLook(QWidget* frame, bool selected);

// ---- Builders of what the forms share -------------------------------------------------------------

// The widget's font in `pointSize` points, and bold or not when `bold` is given; the rest of the
// font as it was.
void SetFontSize(QWidget* widget, int pointSize, std::optional<bool> bold = std::nullopt);
// The widget's font bold (a caption whose field has the focus, a lit choice's text) or not.
void SetBold(QWidget* widget, bool bold);
// The fixed-pitch font the client names are shown in, so their 25 characters line up.
QFont NameFont(int pointSize);

// The "Client List" frame with its list of clients, unlit. While the list has the focus the frame
// is lit and the help line says how to choose a client. `passOn`, when given, runs first as the
// list gets the focus; true means it moved the focus on (a list with nobody in it): nothing is lit.
struct ClientListFrame {
  QGroupBox* frame;
  QListWidget* list;
};
ClientListFrame MakeClientListFrame(FormConventions& conventions, QWidget* parent, std::function<bool()> passOn = {});
// The list's lines: one per client of the table, the slot + "-" + the 25-character name.
void FillClientList(QListWidget* list, const ClientTable& table);

// The frame "fraSelectMethod" of the two selection screens, captioned `title`, with the column
// its choices go into.
struct SelectionFrame {
  QGroupBox* frame;
  QVBoxLayout* column;
};
SelectionFrame MakeSelectionFrame(const QString& title);

// The program's window style and fonts, set once before the first form.
void ApplyProgramLook();

}  // namespace calyxen
