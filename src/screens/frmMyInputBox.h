#pragma once
// frmMyInputBox: the general one-line input form; Ask() shows it and returns what was typed,
// and Password(), the access-code prompt, is built on it.
#include <QString>
#include <cstdint>
#include <optional>

#include "app/calyxen_form.h"
#include "app/navigator.h"

class QLabel;
class QLineEdit;

namespace calyxen {

class frmMyInputBox : public CalyxenForm {
  Q_OBJECT
 public:
  frmMyInputBox(AppState& state, QWidget* parent = nullptr);

  // Shows the input box as the caller asks; the accepted text, or nothing when "Cancel Input"
  // closed it.
  static std::optional<QString> Ask(AppState& state, QWidget* parent, const InputRequest& request);
  // Asks for the access code until the right one is typed (true) or the prompt is cancelled
  // (false). The code is compared without regard to case.
  static bool Password(AppState& state, QWidget* parent);

  // Set before showing.
  bool PasswordInput = false;    // echo "*" for every character
  std::int16_t InputLength = 0;  // the most characters the field takes (0: no limit)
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
  QLabel* helpLabel_;
  QLineEdit* inputField_;
};

}  // namespace calyxen
