#pragma once

#include <string>

namespace numora::cli {

// Reads the lines a user types at a terminal, with line editing and the history of the run
// (libedit): a short prompt; Left and Right move in the line, Up and Down step through the lines
// typed before, Ctrl+R searches them. The prompt and the typed text are shown on standard error,
// so that standard output holds the answers alone, even when it goes to a file.
class TerminalReader {
 public:
  TerminalReader();
  ~TerminalReader();
  TerminalReader(const TerminalReader&) = delete;
  TerminalReader& operator=(const TerminalReader&) = delete;

  // The next line typed, in UTF-8 and without its line break; false at the end of the input
  // (Ctrl+D on an empty line).
  bool Next(std::string& line);
};

}  // namespace numora::cli
