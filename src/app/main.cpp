#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Calyxen");
  window.setCentralWidget(new QLabel("Calyxen", &window));
  window.resize(800, 600);
  window.show();
  return QApplication::exec();
}
