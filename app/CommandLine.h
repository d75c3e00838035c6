#pragma once

#include <optional>

namespace numora {

// What the numora program makes of its command line before it opens a window: --help and
// --version are answered on standard output, an argument that neither numora nor Qt takes is a
// usage error, and a session without a display to open is told so in one line. Returns the exit
// status when the program is to end here, nothing when the window is to open.
std::optional<int> AnswerCommandLine(int argc, char** argv);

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
