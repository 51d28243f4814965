#pragma once
// frmViewReport: the current client's report composed afresh and shown in the report font, to
// read, print or save as a PDF.
#include <string>

#include "app/calyxen_form.h"
#include "app/navigator.h"

class QPlainTextEdit;

namespace calyxen {

class frmViewReport : public CalyxenForm {
  Q_OBJECT
 public:
  frmViewReport(AppState& state, QWidget* parent = nullptr);

  // Shows the viewer modally for CurrentClient.
  static ReportViewOutcome Run(AppState& state, QWidget* parent);

  // Composes REPORT.PRN for CurrentClient and shows it; false (the failure shown, nothing to
  // print) when the report could not be made.
  bool LoadReport();

 protected:
  void Activated() override;
  void cmdMenuChoice_Click(int index) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SaveAsPdf();

  QPlainTextEdit* reportView_;
  // The report as composed: saved as a PDF without the form feeds raw printing appends to the file.
  std::string reportText_;
  bool made_ = false;
};

}  // namespace calyxen
