#include "cli/Terminal.h"

#include <dlfcn.h>
#include <editline/readline.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace numora::cli {

namespace {

constexpr const char* kPrompt = "> ";

// The line editor's library by its run-time name (Debian: libedit2).
constexpr const char* kLineEditorLibrary = "libedit.so.2";

// The line editor's functions and streams, as its header declares them, found in the library
// once it is loaded. Loading it at start-up, with the four libraries it needs, would add to the
// start of every run of numora-eval, most of which never read a terminal (bench/README, figure 6).
struct LineEditor {
  decltype(&::readline) readline = nullptr;
  decltype(&::add_history) addHistory = nullptr;
  decltype(&::using_history) usingHistory = nullptr;
  decltype(&::clear_history) clearHistory = nullptr;
  decltype(&::rl_instream) instream = nullptr;
  decltype(&::rl_outstream) outstream = nullptr;
};

LineEditor editor;

// A name of the library, as the pointer its declaration makes it.
template <typename Pointer>
bool Find(void* library, const char* name, Pointer& found) {
  void* const address = ::dlsym(library, name);
  std::memcpy(&found, &address, sizeof found);
  return address != nullptr;
}

// What the loader said went wrong, or the library's name when it said nothing.
std::string LoaderFailure() {
  const char* const said = ::dlerror();
  return said != nullptr ? said : kLineEditorLibrary;
}

}  // namespace

bool LoadLineEditor(std::string& failure) {
  if (editor.readline != nullptr)
    return true;
  void* const library = ::dlopen(kLineEditorLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    failure = LoaderFailure();
    return false;
  }
  LineEditor found;
  if (!Find(library, "readline", found.readline) ||
      !Find(library, "add_history", found.addHistory) ||
      !Find(library, "using_history", found.usingHistory) ||
      !Find(library, "clear_history", found.clearHistory) ||
      !Find(library, "rl_instream", found.instream) ||
      !Find(library, "rl_outstream", found.outstream)) {
    failure = LoaderFailure();
    ::dlclose(library);
    return false;
  }
  editor = found;
  return true;
}

// The characters of a line are told apart by the terminal's character set (LC_CTYPE), so that
// a character of several bytes moves and deletes as one; numbers never depend on the locale.
TerminalReader::TerminalReader() {
  std::setlocale(LC_CTYPE, "");
  *editor.instream = stdin;
  *editor.outstream = stderr;
  editor.usingHistory();
}

TerminalReader::~TerminalReader() {
  editor.clearHistory();
}

// Every line that holds more than blanks goes into the history, a line typed again once more.
bool TerminalReader::Next(std::string& line) {
  const std::unique_ptr<char, decltype(&std::free)> typed(editor.readline(kPrompt), &std::free);
  if (!typed) {
    return false;
  }
  line.assign(typed.get());
  if (line.find_first_not_of(' ') != std::string::npos) {
    editor.addHistory(typed.get());
  }
  return true;
}

}  // namespace numora::cli
