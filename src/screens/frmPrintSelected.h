#pragma once
// frmPrintSelected: tick any number of clients and print their reports in one batch.
#include "app/calyxen_form.h"

class QGroupBox;
class QListWidget;

namespace calyxen {

class frmPrintSelected : public CalyxenForm {
  Q_OBJECT
 public:
  frmPrintSelected(AppState& state, QWidget* parent = nullptr);

 protected:
  void Activated() override;
  void cmdMenuChoice_Click(int index) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdatePrintButton();

  QGroupBox* fraClient_;
  QListWidget* lbNameDisplay_;
};

// Shows the form modally (the caller has checked the access code and that there are clients).
void ShowPrintSelected(AppState& state, QWidget* parent);

}  // namespace calyxen
