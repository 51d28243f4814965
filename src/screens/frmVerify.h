#pragma once
// frmVerify, "Test Data Input Verification": a second operator keys the current client's 140
// answers again from the paper sheet; items that differ from the stored answers are keyed a third
// time, and the result is saved and written to the verification log. The passes themselves are
// the core's (inventory/verification.h); the form shows them and handles the keys.
#include <string>

#include "app/calyxen_form.h"
#include "app/navigator.h"
#include "inventory/verification.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace calyxen {

class frmVerify : public CalyxenForm {
  Q_OBJECT
 public:
  // `limits`: the codes each item accepts, as the answer sheet keys them.
  frmVerify(AppState& state, const CodeLimits& limits, QWidget* parent = nullptr);

  // Verifies CurrentClient's answers; the codes each item accepts come from the question table.
  static VerifyOutcome Run(AppState& state, QWidget* parent);

 protected:
  void Activated() override;
  void cmdMenuChoice_Click(int index) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void KeyTyped(char key);
  void Backspace();
  void RefreshLabels();
  void PassEnded(VerifyStep step);
  // Saves the response string and logs the verification; false when the record could not be saved.
  bool SaveAndLog(const std::string& final);

  CodeLimits limits_;
  VerifySession session_;
  VerifyOutcome outcome_ = VerifyOutcome::Cancelled;
  QGroupBox* previousFrame_;
  QLabel* currentCaption_;
  QLineEdit* currentAnswer_;
  QLabel* previousCaption_;
  QLineEdit* previousAnswer_;
  QLabel* progress_;
};

// The box shown while the verified answers cannot be written to the data disk.
std::string NotSavedText();

}  // namespace calyxen
