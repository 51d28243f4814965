#pragma once
// One running copy per program folder. The first copy holds a lock file and listens on a local
// socket beside it, both named after its program folder; a later copy for the same folder finds
// the lock taken, tells the first one to restore its window and ends without touching any file
// of the program or the data location. Copies for other program folders run side by side.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace calyxen {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // `programDir`: the program folder this copy works on. `folder`: where the lock and the socket
  // live; empty means the user's runtime folder.
  explicit SingleInstance(const QString& programDir, QString folder = {}, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this is the only running copy (it then answers later copies); false when another
  // copy already runs.
  bool BecomePrimary();
  // From a later copy: asks the running copy to restore and raise its window. True when the
  // message was delivered.
  bool NotifyPrimary();

  QString LockPath() const;
  QString SocketPath() const;

 signals:
  // A later copy asked this one to restore its window.
  void restoreRequested();

 private:
  void OnConnection();

  QString folder_;
  QString key_;  // stands for the program folder in the lock's and socket's names
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
};

// Brings this copy's window forward, as a later copy asks: the main window restored, raised and
// active, and a form open over it in front again. Before the main window is shown (during
// start-up) only the form in front is raised.
void RestoreProgramWindow();

}  // namespace calyxen
