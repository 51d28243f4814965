#pragma once
// The base of every modal screen: a dialog with the screen conventions built in. A form declares
// its choices and fields (AddChoice, AttachHelp) and its screen behaviour; centring, the help
// line, bold captions, choice highlighting and the keys every screen shares live here once.
#include <QDialog>

#include "app/screen_conventions.h"

namespace calyxen {

struct AppState;

class CalyxenForm : public QDialog {
  Q_OBJECT
 public:
  CalyxenForm(AppState& state, const QString& objectName, const QString& caption, QWidget* parent);

  FormConventions& conventions() const { return *conventions_; }
  MsgPanel* msgPanel() const { return conventions_->msgPanel(); }

  MenuChoice* AddChoice(int index, const QString& caption, const QString& help, QWidget* parent = nullptr,
                        const ChoiceOptions& options = {}) {
    return conventions_->AddChoice(index, caption, help, parent, options);
  }
  void AttachHelp(QWidget* field, const QString& help, QLabel* caption = nullptr) {
    conventions_->AttachHelp(field, help, caption);
  }
  void AttachHelp(QWidget* field, std::function<QString()> help, QLabel* caption = nullptr) {
    conventions_->AttachHelp(field, std::move(help), caption);
  }
  MenuChoice* Choice(int index) const { return conventions_->Choice(index); }

  // The usual screen: `frame` centred across, its top 500 twips above the true centre, and the
  // help line along the bottom. A form that lays itself out otherwise places msgPanel() itself.
  void SetMainFrame(QWidget* frame);

  // Esc (and closing the window) runs this choice. Without one, both are ignored: a screen is
  // left through its choices only, so a client at the keyboard cannot slip out of it.
  void SetEscapeChoice(int index) { escapeChoice_ = index; }

  // Runs the activation again after a child form has closed: choices reset, Activated().
  void Reactivate();

  void done(int result) override;

 protected:
  // Esc or the window's close button: runs the escape choice, if the form has one.
  virtual void EscapePressed();
  // A menu choice was made (click, Enter or Space on its button).
  virtual void cmdMenuChoice_Click(int index) { (void)index; }
  // Runs choice `index` as its button does. One Enter is one action: a choice made while another
  // is still at work (a key taken in the middle of a slow step) or once the form has closed
  // does nothing.
  void Choose(int index);
  // The form has become active: first shown, or back from a child form (Reactivate).
  virtual void Activated() {}

  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  AppState& state_;

 private:
  void RunActivation();

  FormConventions* conventions_;
  int escapeChoice_ = -1;
  bool shown_ = false;
  bool choosing_ = false;
  bool closed_ = false;
};

}  // namespace calyxen
