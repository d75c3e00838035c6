#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace numora {

// numora's own options, as read from a command line.
struct CommandLine {
  bool help = false;
  bool version = false;
  bool privateSession = false;  // --private: the window reads and saves no history
  QString usageError;           // empty when every argument is one of numora's options
};

// Reads `arguments` (the program's name first) for numora's own options. Any other argument is
// a usage error, so this is the whole answer only for what Qt has left of the command line.
CommandLine ReadCommandLine(const QStringList& arguments);

// What the numora program makes of its command line before Qt opens the window system: --help
// and --version are answered on standard output, wherever they stand; a window-system option in
// a form Qt does not read is a usage error; and a session without a display to open is told so
// in one line. Returns the exit status when the program is to end here, nothing when Qt is to
// go on.
std::optional<int> AnswerBeforeWindowSystem(int argc, char** argv);

// What the numora program makes of the arguments Qt has left once it has taken its own: a usage
// error ends the program with status 2 before the window opens. Returns the exit status when the
// program is to end here, nothing when the window is to open with `options`.
std::optional<int> AnswerAfterWindowSystem(const QStringList& arguments, CommandLine& options);

// Stands guard while Qt opens the window system: should Qt fail to reach a display, the program
// ends with status 1 and one line on standard error instead of Qt's report and an abort. What Qt
// reports on the way is held back and passed on once the display is open.
class DisplayGuard {
 public:
  DisplayGuard();
  ~DisplayGuard();
  DisplayGuard(const DisplayGuard&) = delete;
  DisplayGuard& operator=(const DisplayGuard&) = delete;

  // The display is open: Qt's messages go their usual way again, the held ones first.
  void Opened();
};

}  // namespace numora
