#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace numora::cli {

// What the tool was asked to do.
struct CommandLine {
  bool help = false;
  bool version = false;
  bool json = false;
  bool steps = false;
  std::vector<std::string_view> texts;  // of expressions, one per line, in the order given
  std::string usageError;               // empty when the command line is sound
};

// Reads the arguments after the program's name. Before the first "--", an argument that begins
// with a minus sign and a letter, or with two minus signs, is an option; every other argument,
// and every one after that "--", is a text of expressions exactly as given ("-1", "[1,2]", "-").
CommandLine ReadCommandLine(std::span<const char* const> args);

// The usage, the options and the exit statuses, as --help shows them.
std::string HelpText();

}  // namespace numora::cli
