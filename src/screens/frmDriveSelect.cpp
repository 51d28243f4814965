#include "screens/frmDriveSelect.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <optional>
#include <set>

#include "app/app_state.h"
#include "app/error_boundary.h"
#include "app/screen_conventions.h"
#include "store/data_location.h"
#include "store/file_error.h"
#include "store/settings.h"
#include "store/site_files.h"

namespace calyxen {
namespace {

bool IsPseudoFileSystem(const QByteArray& type) {
  static const std::set<QByteArray> pseudo = {
      "proc",       "sysfs",       "devtmpfs",  "devpts",      "tmpfs",          "cgroup",     "cgroup2",
      "securityfs", "pstore",      "debugfs",   "tracefs",     "mqueue",         "hugetlbfs",  "configfs",
      "fusectl",    "binfmt_misc", "autofs",    "bpf",         "nsfs",           "rpc_pipefs", "efivarfs",
      "ramfs",      "squashfs",    "selinuxfs", "fuse.portal", "fuse.gvfsd-fuse"};
  return pseudo.count(type) > 0;
}

bool IsSystemFolder(const QString& root) {
  for (const char* prefix : {"/proc", "/sys", "/dev", "/boot", "/snap", "/var/lib", "/etc"})
    if (root == QLatin1String(prefix) || root.startsWith(QLatin1String(prefix) + '/')) return true;
  return root.startsWith(QLatin1String("/run")) && !root.startsWith(QLatin1String("/run/media"));
}

// The path as typed, without a trailing separator (the root stays "/").
std::string NormalisedPath(const QString& path) {
  QString p = path.trimmed();
  if (p.isEmpty()) return QDir::rootPath().toStdString();  // the root of the current drive
  while (p.size() > 1 && p.endsWith('/')) p.chop(1);
  return p.toStdString();
}

}  // namespace

std::vector<DriveEntry> ListDataDrives() {
  std::vector<DriveEntry> drives;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    if (IsPseudoFileSystem(volume.fileSystemType()) || IsSystemFolder(volume.rootPath())) continue;
    QString label = volume.displayName();
    if (label.isEmpty() || label == volume.rootPath()) label = QFileInfo(volume.rootPath()).fileName();
    if (label.isEmpty()) label = volume.rootPath();
    drives.push_back({label + QStringLiteral("  (") + volume.rootPath() + QStringLiteral(")"), volume.rootPath()});
  }
  drives.push_back({QStringLiteral("Home folder  (") + QDir::homePath() + QStringLiteral(")"), QDir::homePath()});
  return drives;
}

frmDriveSelect::frmDriveSelect(AppState& state, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmDriveSelect"), QStringLiteral("Select Drive"), parent) {
  auto* prompt =
      new QLabel(QStringLiteral(" Choose the drive associated with the data disk. (Usually A: or F:)"), this);
  prompt->setObjectName(QStringLiteral("Label1"));
  SetFontSize(prompt, 11);

  driveList_ = new QComboBox(this);
  driveList_->setObjectName(QStringLiteral("drDrive"));
  driveList_->setMinimumWidth(Twips(6000));
  SetFontSize(driveList_, 11);
  for (const DriveEntry& d : ListDataDrives()) driveList_->addItem(d.label, d.path);
  const QString current = QString::fromStdString(state_.Location.DataPath);
  if (!current.isEmpty() && driveList_->findData(current) < 0)
    driveList_->addItem(QStringLiteral("Current data disk  (%1)").arg(current), current);
  driveList_->setCurrentIndex(-1);
  driveList_->setPlaceholderText(QStringLiteral("(choose a drive or folder)"));
  connect(driveList_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) chosen_ = driveList_->itemData(i).toString();
  });

  auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
  browse->setObjectName(QStringLiteral("cmdBrowse"));
  browse->setFont(driveList_->font());
  // Enter in the drive list must not open the folder chooser: no button here is a default.
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this, &frmDriveSelect::Browse);

  auto* done =
      AddChoice(0, QStringLiteral("Done"), QStringLiteral("Use the drive or folder chosen above as the data disk."),
                this, {.buttonName = QStringLiteral("cmdDone")});
  auto* help = AddChoice(1, QStringLiteral("Help"), QStringLiteral("How to choose the data disk."), this,
                         {.buttonName = QStringLiteral("cmdhelp")});
  for (MenuChoice* c : {done, help}) c->setMinimumWidth(Twips(2400));
  AttachHelp(driveList_, QStringLiteral("Use up or down arrow keys to choose the drive or folder."));
  AttachHelp(browse, QStringLiteral("Choose any folder as the data disk."));

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(Twips(300), Twips(300), Twips(300), Twips(150));
  grid->setVerticalSpacing(Twips(200));
  grid->addWidget(prompt, 0, 0, 1, 2);
  grid->addWidget(driveList_, 1, 0);
  grid->addWidget(browse, 1, 1);
  auto* choices = new QHBoxLayout;
  choices->addStretch();
  choices->addWidget(done);
  choices->addSpacing(Twips(300));
  choices->addWidget(help);
  choices->addStretch();
  grid->addLayout(choices, 2, 0, 1, 2);
  grid->addWidget(msgPanel(), 3, 0, 1, 2);
  setTabOrder(driveList_, browse);
  setTabOrder(browse, done->button());
  setTabOrder(done->button(), help->button());
  adjustSize();
}

int frmDriveSelect::exec() {
  adjustSize();
  return CalyxenForm::exec();
}

void frmDriveSelect::Activated() { driveList_->setFocus(Qt::OtherFocusReason); }

void frmDriveSelect::cmdMenuChoice_Click(int index) {
  if (index == 0) {
    accept();
  } else {
    ShowHelp();
  }
}

void frmDriveSelect::ChooseFolder(const QString& path) {
  int i = driveList_->findData(path);
  if (i < 0) {
    driveList_->addItem(QStringLiteral("Folder  (%1)").arg(path), path);
    i = driveList_->count() - 1;
  }
  driveList_->setCurrentIndex(i);
}

void frmDriveSelect::Browse() {
  const std::string start = chosen_.isEmpty() ? state_.Location.DataPath : chosen_.toStdString();
  if (const auto folder = state_.files.ExistingFolder(this, "Data disk folder", start))
    ChooseFolder(QString::fromStdString(*folder));
}

void frmDriveSelect::ShowHelp() {
  state_.messages.Show("",
                       "Use the dropdown box to select the drive that the floppy data \r\n"
                       "diskette or USB Flash Drive is in. Floppy drives are usually A: or\r\n"
                       "B: and USB drives are usually F: or G:",
                       MsgIcon::None, MsgButtons::Ok);
}

namespace {

enum class Attempt { Accepted, NotCalyxen };

// Makes `path` the data location, working on copies so that the state changes only when it is
// accepted: a failed attempt leaves the previous location and its clients in place. An accepted
// location chosen by the user is remembered in CX.ini; the way back to the previous one is not.
bool AcceptLocation(AppState& state, const std::string& path, bool remember) {
  DataLocation location = state.Location;
  ClientTable table = state.Table;
  const bool ok = SetDataLocation(
      location, table, path,
      [&] { state.messages.Show(kDataDiskErrorTitle, kNotCalyxenDiskText, MsgIcon::Critical, MsgButtons::Ok); },
      state.fs);
  if (!ok) return false;
  // A folder whose name CX.ini cannot hold (a line break in it would write lines of its own) is
  // used for this run but not remembered; staff are told so that the next start does not surprise.
  if (remember && !ProfileEntryProblem("Path", "FilePath", path).empty())
    state.messages.Show("", FolderNotRememberedText(path), MsgIcon::Information, MsgButtons::Ok);
  else if (remember)
    SaveFilePath(state.SettingsFile, path, state.fs);
  LoadClients(table, location.DataFile, state.fs);
  state.Location = location;
  state.Table = table;
  return true;
}

// Tries `path` as the data location.
Attempt TryLocation(AppState& state, const std::string& path) {
  ReadFirstField(JoinPath(path, "RUN"), state.fs);  // is there test information at all?
  return AcceptLocation(state, path, true) ? Attempt::Accepted : Attempt::NotCalyxen;
}

DriveSelectResult BackToPrevious(AppState& state, const std::string& previous) {
  try {
    if (!previous.empty() && AcceptLocation(state, previous, false)) return DriveSelectResult::Unchanged;
  } catch (const FileError&) {
  }
  state.messages.Show("", kReloadFailedText, MsgIcon::None, MsgButtons::Ok);
  return DriveSelectResult::EndProgram;
}

}  // namespace

DriveSelectResult frmDriveSelect::DriveSelect(AppState& state, bool atStartup, QWidget* parent) {
  const std::string previous = state.Location.DataPath;
  // Without an accepted location to fall back on, giving up means ending the program.
  const auto giveUp = [&] { return atStartup ? DriveSelectResult::EndProgram : BackToPrevious(state, previous); };
  bool firstPass = true;
  for (;;) {
    std::string path;
    if (atStartup && firstPass) {
      path = GetFilePath(state.SettingsFile, state.fs);
    } else {
      frmDriveSelect dialog(state, parent);
      // Esc: no new location. From the menu the current one stays; at start-up there is none to
      // keep, as when staff answer that they do not want to try again.
      if (dialog.exec() != QDialog::Accepted)
        return atStartup ? DriveSelectResult::EndProgram : DriveSelectResult::Unchanged;
      path = NormalisedPath(dialog.Chosen());
    }
    firstPass = false;

    // A write-protected medium is retried on the same path; a missing one asks for another.
    std::optional<bool> tryAnother;
    Attempt attempt = Attempt::NotCalyxen;
    const bool tried = RunDiskStep(
        state, [&] { attempt = TryLocation(state, path); },
        [&](const FileError&) {
          tryAnother =
              state.messages.Show("", NoTestInformationText(path), MsgIcon::None, MsgButtons::YesNo) == MsgResult::Yes;
          return false;
        });
    if (tried) {
      if (attempt == Attempt::Accepted) return DriveSelectResult::Accepted;
      tryAnother =
          state.messages.Show("", kDriveSelectUnsuccessfulText, MsgIcon::None, MsgButtons::YesNo) == MsgResult::Yes;
    }
    if (!tryAnother) return atStartup ? DriveSelectResult::EndProgram : DriveSelectResult::Unchanged;
    if (!*tryAnother) return giveUp();
  }
}

}  // namespace calyxen
