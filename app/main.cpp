#include <QApplication>
#include <optional>

#include "app/CommandLine.h"
#include "window/FormNumora.h"

// The program answers --help and --version itself, then hands control to Qt, which takes its own
// options and shows the calculator's one window, a private one that keeps no history with
// --private; closing it ends the program. The desktop entry's name ties the window to the
// installed entry and its icon. No icon is looked up in the icon theme here: that reads the whole
// index of the theme (hundreds of folders in hicolor's) before the window can appear.
int main(int argc, char* argv[]) {
  if (const std::optional<int> status = numora::AnswerBeforeWindowSystem(argc, argv)) {
    return *status;
  }
  numora::DisplayGuard guard;
  QApplication app(argc, argv);
  guard.Opened();
  numora::CommandLine options;
  if (const std::optional<int> status =
          numora::AnswerAfterWindowSystem(QApplication::arguments(), options)) {
    return *status;
  }
  QApplication::setApplicationName(QStringLiteral("Numora"));
  QApplication::setApplicationVersion(QStringLiteral(NUMORA_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral(NUMORA_APP_ID));
  numora::FormNumora::Options windowOptions;
  windowOptions.privateMode = options.privateSession;
  numora::FormNumora form(windowOptions);
  form.show();
  return QApplication::exec();
}
