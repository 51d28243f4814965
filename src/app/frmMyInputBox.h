#pragma once
// frmMyInputBox: the general one-line input form, configured by its caller through properties
// that stay readable after it closes; and Password(), the access-code prompt built on it.
#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;

namespace calyxen {

struct AppState;
class MenuChoice;

class frmMyInputBox : public QDialog {
  Q_OBJECT
 public:
  frmMyInputBox(AppState& state, QWidget* parent = nullptr);

  // Set before showing.
  bool PasswordInput = false;     // echo "*" for every character
  std::int16_t InputLength = 0;   // the most characters the field takes (0: no limit)
  QString HelpMessage;
  // Read after it closes.
  QString InputValue;
  bool Cancelled = false;

  int exec() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void cmdMenuChoice_Click(int index);

  AppState& state_;
  QLabel* lblHelpMsg_;
  QLineEdit* txtInput_;
  MenuChoice* choices_[2];
  bool closing_ = false;
};

// Asks for the access code until the right one is typed (true) or the prompt is cancelled
// (false). The code is compared without regard to case.
bool Password(AppState& state, QWidget* parent = nullptr);

}  // namespace calyxen
