#include "cli/Terminal.h"

#include <editline/readline.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace numora::cli {

namespace {

constexpr const char* kPrompt = "> ";

}  // namespace

// The characters of a line are told apart by the terminal's character set (LC_CTYPE), so that
// a character of several bytes moves and deletes as one; numbers never depend on the locale.
TerminalReader::TerminalReader() {
  std::setlocale(LC_CTYPE, "");
  rl_instream = stdin;
  rl_outstream = stderr;
  using_history();
}

TerminalReader::~TerminalReader() {
  clear_history();
}

// Every line that holds more than blanks goes into the history, a line typed again once more.
bool TerminalReader::Next(std::string& line) {
  const std::unique_ptr<char, decltype(&std::free)> typed(readline(kPrompt), &std::free);
  if (!typed) {
    return false;
  }
  line.assign(typed.get());
  if (line.find_first_not_of(' ') != std::string::npos) {
    add_history(typed.get());
  }
  return true;
}

}  // namespace numora::cli
