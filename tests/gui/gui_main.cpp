// main of the GUI tests: one QApplication for all of them, offscreen unless told otherwise, and
// a watchdog that closes a modal form left open, so a failing test ends instead of hanging.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/screen_conventions.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    std::string runtime = (std::filesystem::temp_directory_path() / "calyxen-gui-test-XXXXXX").string();
    if (::mkdtemp(runtime.data())) qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
  }
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  calyxen::ApplyProgramLook();
  ::testing::InitGoogleTest(&argc, argv);

  QPointer<QWidget> lastModal;
  QTimer watchdog;
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal == lastModal) {
      ADD_FAILURE() << "a modal form stayed open: " << modal->objectName().toStdString();
      // Screens ignore the window's close button, so a stuck one is ended directly.
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->done(QDialog::Rejected);
      } else {
        modal->close();
      }
      modal = nullptr;
    }
    lastModal = modal;
  });
  watchdog.start(15000);
  return RUN_ALL_TESTS();
}
