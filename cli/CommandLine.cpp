#include "cli/CommandLine.h"

#include <algorithm>
#include <array>

namespace numora::cli {

namespace {

// An option of the tool; none takes a value. The help lists them in this order.
struct Option {
  std::string_view shortName;  // empty when the option has none
  std::string_view longName;
  bool CommandLine::*setting;
  std::string_view description;
};

constexpr std::array kOptions = {
    Option{"-h", "--help", &CommandLine::help, "Print this help message and exit"},
    Option{"", "--json", &CommandLine::json,
           "Write one JSON object per expression: input, text, value, number, errors, "
           "tokens"},
    Option{"", "--steps", &CommandLine::steps,
           "Write how each value came about, step by step, in place of the report; with --json, "
           "add the member steps"},
    Option{"", "--version", &CommandLine::version, "Display program version information and exit"},
};

constexpr std::string_view kEndOfOptions = "--";

constexpr bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// An argument before "--" is an option when it begins with "--" or with "-" and a letter; a
// minus sign before anything else starts an expression.
bool LooksLikeOption(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-' && (arg[1] == '-' || IsLetter(arg[1]));
}

// The usage error for an option argument that names no option exactly. One that gives an option
// a value ("--json=false", "--help=", or "-hx" after a short name) says that it takes none.
std::string UsageError(std::string_view arg) {
  for (const Option& option : kOptions) {
    const bool longWithValue =
        arg.starts_with(option.longName) && arg.substr(option.longName.size()).starts_with('=');
    const bool shortWithValue = !option.shortName.empty() && arg.starts_with(option.shortName);
    if (longWithValue || shortWithValue) {
      const std::string_view name = longWithValue ? option.longName : option.shortName;
      return "option " + std::string(name) + " takes no value: " + std::string(arg);
    }
  }
  return "unknown option: " + std::string(arg);
}

}  // namespace

// Options may stand anywhere before "--", in any order and more than once; the first argument
// that is no option the tool has makes the whole command line a usage error.
CommandLine ReadCommandLine(std::span<const char* const> args) {
  CommandLine line;
  bool optionsEnded = false;
  for (const char* const word : args) {
    const std::string_view arg(word);
    if (optionsEnded || !LooksLikeOption(arg)) {
      line.texts.push_back(arg);
      continue;
    }
    if (arg == kEndOfOptions) {
      optionsEnded = true;
      continue;
    }
    const auto option = std::find_if(kOptions.begin(), kOptions.end(), [arg](const Option& o) {
      return arg == o.shortName || arg == o.longName;
    });
    if (option == kOptions.end()) {
      if (line.usageError.empty()) {
        line.usageError = UsageError(arg);
      }
      continue;
    }
    line.*(option->setting) = true;
  }
  return line;
}

// The options in two columns, the names padded to a common width.
std::string HelpText() {
  static constexpr std::size_t kNameWidth = 28;
  std::string text =
      "Evaluates calculator expressions and writes the report the output box would show.\n"
      "Usage: numora-eval [OPTIONS] [--] [TEXT...]\n"
      "\n"
      "Positionals:\n";
  const auto column = [&text](std::string names, std::string_view description) {
    names.resize(std::max(kNameWidth, names.size() + 1), ' ');
    text += "  " + names + std::string(description) + "\n";
  };
  column("TEXT ...",
         "Expressions to evaluate, one per line of each text, in order; without any, standard "
         "input is read line by line; put -- before them if one could be taken for an option");
  text += "\nOptions:\n";
  for (const Option& option : kOptions) {
    const std::string names = option.shortName.empty() ? std::string(option.longName)
                                                       : std::string(option.shortName) + "," +
                                                             std::string(option.longName);
    column(names, option.description);
  }
  text +=
      "\n"
      "Exit status:\n"
      "  0  every expression was accepted\n"
      "  1  at least one expression reported an error\n"
      "  2  usage error, or standard input or output failed\n";
  return text;
}

}  // namespace numora::cli
