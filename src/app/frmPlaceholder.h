#pragma once
// Stands in for a screen that is not built yet: says so plainly and returns to the caller.
#include <QDialog>
#include <QString>

namespace calyxen {

class frmPlaceholder : public QDialog {
  Q_OBJECT
 public:
  frmPlaceholder(const QString& caption, QWidget* parent = nullptr);
  int exec() override;
};

}  // namespace calyxen
