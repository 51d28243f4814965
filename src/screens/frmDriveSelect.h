#pragma once
// frmDriveSelect: choosing the data location (a mounted medium or any folder), and
// DriveSelect(), which accepts the chosen location or goes back to the previous one.
#include <QString>
#include <string>
#include <vector>

#include "app/calyxen_form.h"
#include "app/navigator.h"

class QComboBox;

namespace calyxen {

// A place offered as a data location.
struct DriveEntry {
  QString label;
  QString path;
};
// Removable media, the user's mounts and the home folder; pseudo file systems are left out.
std::vector<DriveEntry> ListDataDrives();

class frmDriveSelect : public CalyxenForm {
  Q_OBJECT
 public:
  frmDriveSelect(AppState& state, QWidget* parent = nullptr);

  // Chooses and accepts a data location. At start-up the location of CX.ini is tried first;
  // otherwise, and after a failure, the dialog asks. A location is taken on whole or not at all:
  // the client table and the paths change only once it is accepted.
  static DriveSelectResult DriveSelect(AppState& state, bool atStartup, QWidget* parent);

  // The location last chosen in drDrive; empty while the selection was never changed. Only
  // meaningful when exec() returned Accepted ("Done"); Esc gives Rejected.
  QString Chosen() const { return chosen_; }
  // Adds a folder to the list (when new) and chooses it.
  void ChooseFolder(const QString& path);

  int exec() override;

 protected:
  void Activated() override;
  void cmdMenuChoice_Click(int index) override;
  // Esc leaves the dialog without a choice: the data location stays as it is.
  void EscapePressed() override { reject(); }

 private:
  void Browse();
  void ShowHelp();

  QComboBox* driveList_;
  QString chosen_;
};

}  // namespace calyxen
