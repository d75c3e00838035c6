// The smallest Qt Widgets program with one window, of the calculator's size: the yardstick for
// the calculator's start-up time. With --with-label the window also shows one line of text, which
// tells how much of a start-up goes into setting up fonts for the first text drawn.

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.resize(711, 468);
  if (argc > 1 && std::strcmp(argv[1], "--with-label") == 0) {
    new QLabel(QStringLiteral("Input"), &window);
  }
  window.show();
  return QApplication::exec();
}
