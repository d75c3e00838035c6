#pragma once

#include <string>

namespace numora::cli {

// Loads the line editor (libedit) that TerminalReader reads with. Only a run at a terminal needs
// it, so a run on a file, a pipe or arguments never loads it or the libraries it needs. False,
// with the loader's reason in `failure`, when it cannot be loaded.
bool LoadLineEditor(std::string& failure);

// Reads the lines a user types at a terminal, with line editing and the history of the run
// (libedit, once LoadLineEditor has loaded it): a short prompt; Left and Right move in the line,
// Up and Down step through the lines typed before, Ctrl+R searches them. The prompt and the typed
// text are shown on standard error, so that standard output holds the answers alone, even when
// it goes to a file.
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
