#pragma once
// Stands in for a screen that is not built yet: says so plainly and returns to the caller.
#include "app/calyxen_form.h"

namespace calyxen {

class frmPlaceholder : public CalyxenForm {
  Q_OBJECT
 public:
  frmPlaceholder(AppState& state, const QString& caption, QWidget* parent = nullptr);

 protected:
  void Activated() override;
  void cmdMenuChoice_Click(int) override { accept(); }
};

void ShowPlaceholder(AppState& state, const QString& caption, QWidget* parent);

}  // namespace calyxen
