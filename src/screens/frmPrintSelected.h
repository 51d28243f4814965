#pragma once
// frmPrintSelected: tick any number of clients and print their reports in one batch.
#include "app/calyxen_form.h"
#include "app/print_report.h"

class QListWidget;

namespace calyxen {

class frmPrintSelected : public CalyxenForm {
  Q_OBJECT
 public:
  frmPrintSelected(AppState& state, QWidget* parent = nullptr);

  // Shows the form modally (the caller has checked the access code and that there are
  // clients); what was printed.
  static BatchOutcome Run(AppState& state, QWidget* parent);

 protected:
  void Activated() override;
  void cmdMenuChoice_Click(int index) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdatePrintButton();

  QListWidget* clientList_;
  BatchOutcome printed_;
};

}  // namespace calyxen
