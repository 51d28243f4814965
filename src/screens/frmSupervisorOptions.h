#pragma once
// frmSupervisorOptions: the staff operations on three tabs (reports, verification, name
// deletion), each started with "Execute Selection"; reports ask for the access code first.
#include "app/calyxen_form.h"
#include "app/navigator.h"

class QLabel;
class QRadioButton;
class QTabWidget;

namespace calyxen {

class frmSupervisorOptions : public CalyxenForm {
  Q_OBJECT
 public:
  frmSupervisorOptions(AppState& state, QWidget* parent = nullptr);

  // Shows the form modally; with no clients on the data disk it says so and returns at once.
  static SupervisorOutcome Run(AppState& state, QWidget* parent);

 protected:
  void Activated() override;
  void cmdMenuChoice_Click(int index) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void TabShown(int tab);
  void ExecuteSelection();
  void PrintAllReports();
  QString CurrentClientName() const;

  QTabWidget* operationTabs_;
  QLabel* clientName_;
  QRadioButton* printOptions_[3];
  int lastTab_ = 0;
  int printOption_ = 0;
};

}  // namespace calyxen
