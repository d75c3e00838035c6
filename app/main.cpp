#include <QApplication>
#include <QIcon>

#include "window/FormNumora.h"

// The program hands control to Qt, which shows the calculator's one window; closing it ends the
// program. The desktop entry's name ties the window to the installed entry and icon.
int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Numora"));
  QApplication::setApplicationVersion(QStringLiteral(NUMORA_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral(NUMORA_APP_ID));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(NUMORA_APP_ID)));
  numora::FormNumora form;
  form.show();
  return QApplication::exec();
}
