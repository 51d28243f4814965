#pragma once
// frmMyInputBox: the general one-line input form; InputBox() shows it and returns what was
// typed, and Password(), the access-code prompt, is built on it.
#include <QString>
#include <cstdint>
#include <optional>

#include "app/calyxen_form.h"

class QLabel;
class QLineEdit;

namespace calyxen {

class frmMyInputBox : public CalyxenForm {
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
  void Activated() override;
  void cmdMenuChoice_Click(int index) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* lblHelpMsg_;
  QLineEdit* txtInput_;
};

// What the caller of the input box sets.
struct InputRequest {
  QString caption;
  QString help;
  std::int16_t length = 0;  // 0: no limit
  bool password = false;
};
// Shows the input box; the accepted text, or nothing when "Cancel Input" closed it.
std::optional<QString> InputBox(AppState& state, QWidget* parent, const InputRequest& request);

// Asks for the access code until the right one is typed (true) or the prompt is cancelled
// (false). The code is compared without regard to case.
bool Password(AppState& state, QWidget* parent = nullptr);

}  // namespace calyxen
