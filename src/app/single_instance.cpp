/*
 * Keeps one running copy per program folder. The constructor hashes the folder's canonical path
 * into a key that names a lock file and a local socket in a shared folder. BecomePrimary must be
 * called first: if it wins the lock, it listens on the socket, and each "restore" line that
 * arrives emits restoreRequested. A copy that loses the lock calls NotifyPrimary to send that line
 * instead.
 */
#include "app/single_instance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMainWindow>
#include <QStandardPaths>

namespace calyxen {

namespace {
constexpr char kRestoreMessage[] = "restore\n";
}

SingleInstance::SingleInstance(const QString& programDir, QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {
  if (folder_.isEmpty()) folder_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder_.isEmpty()) folder_ = QDir::tempPath();
  // The same folder reached by another spelling (a link, a trailing "/") is the same program.
  QString canonical = QFileInfo(programDir).canonicalFilePath();
  // canonicalFilePath is empty for a folder that does not exist, so a cleaned absolute path names
  // it instead.
  if (canonical.isEmpty()) canonical = QDir::cleanPath(QDir(programDir).absolutePath());
  // The first 16 hex digits of the SHA-256 keep the file names short, and one folder always gives
  // the same key.
  key_ = QString::fromLatin1(QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
}

SingleInstance::~SingleInstance() {
  server_.close();
  if (lock_) lock_->unlock();
}

QString SingleInstance::LockPath() const { return QDir(folder_).filePath(QStringLiteral("calyxen-%1.lock").arg(key_)); }
QString SingleInstance::SocketPath() const {
  return QDir(folder_).filePath(QStringLiteral("calyxen-%1.socket").arg(key_));
}

bool SingleInstance::BecomePrimary() {
  QDir().mkpath(folder_);
  lock_ = std::make_unique<QLockFile>(LockPath());
  // Only a dead owner makes the lock stale, never its age: a copy may run for days.
  lock_->setStaleLockTime(0);
  // tryLock(0) answers at once; dropping lock_ on failure keeps the destructor from unlocking a
  // lock this copy does not hold.
  if (!lock_->tryLock(0)) {
    lock_.reset();
    return false;
  }
  // A socket left by a copy that crashed would make listen() fail.
  QLocalServer::removeServer(SocketPath());
  // Only this user's processes may connect.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  server_.listen(SocketPath());
  return true;
}

bool SingleInstance::NotifyPrimary() {
  QLocalSocket socket;
  socket.connectToServer(SocketPath());
  if (!socket.waitForConnected(2000)) return false;
  socket.write(kRestoreMessage);
  const bool sent = socket.waitForBytesWritten(2000);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
  return sent;
}

void SingleInstance::OnConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Reads only whole lines; a partial line waits for the next readyRead.
    auto readMessages = [this, socket] {
      while (socket->canReadLine())
        if (socket->readLine().trimmed() == "restore") emit restoreRequested();
    };
    connect(socket, &QLocalSocket::readyRead, this, readMessages);
    // Lines that arrived before readyRead was connected are read now.
    readMessages();
  }
}

void RestoreProgramWindow() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* main = qobject_cast<QMainWindow*>(window);
    // A hidden main window that is not minimized, as before start-up shows it, is left alone.
    if (!main || (!main->isVisible() && !main->isMinimized())) continue;
    if (main->isMinimized()) main->showNormal();
    main->show();
    main->raise();
    main->activateWindow();
  }
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->raise();
    modal->activateWindow();
  }
}

}  // namespace calyxen
