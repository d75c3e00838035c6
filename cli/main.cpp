#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/Session.h"

namespace {

constexpr int kAllAccepted = 0;
constexpr int kSomeRejected = 1;
constexpr int kUsageError = 2;

constexpr const char* kExitStatus =
    "Exit status:\n"
    "  0  every expression was accepted\n"
    "  1  at least one expression reported an error\n"
    "  2  usage error, or standard input or output failed";

// Reads standard input one line per expression; the session takes out the CR of a CR LF line end
// with any other line break. The last line counts even without a final LF, and an empty line is
// evaluated like an empty entry. What was written is flushed before the tool waits for more
// input, so a caller feeding lines one by one sees each answer as soon as it is ready.
bool EvaluateLines(std::istream& in, std::ostream& out, numora::cli::Session& session) {
  std::string line;
  while (true) {
    if (in.rdbuf()->in_avail() <= 0) {
      out.flush();
    }
    if (!std::getline(in, line)) {
      break;
    }
    session.Evaluate(line);
  }
  return !in.bad();
}

// The tool's command line. The expressions are the arguments that are not options, taken exactly
// as given: handed to a positional option, CLI11 would read an argument in square brackets such
// as "[1,2]" as a list of two values.
class CommandLine final : public CLI::App {
 public:
  using CLI::App::App;

  // After parsing: the expressions, in order; the first "--" only ends the options. An argument
  // that CLI11 took for an option it does not know is a usage error.
  std::vector<std::string> Expressions() const {
    std::vector<std::string> expressions;
    std::vector<std::string> unknown;
    for (const auto& [kind, text] : missing_) {
      if (kind == CLI::detail::Classifier::NONE) {
        expressions.push_back(text);
      } else if (kind != CLI::detail::Classifier::POSITIONAL_MARK) {
        unknown.push_back(text);
      }
    }
    if (!unknown.empty()) {
      throw CLI::ExtrasError(get_name(), unknown);
    }
    return expressions;
  }
};

}  // namespace

// numora-eval [--json] [EXPRESSION...]: evaluates each expression given, or each line of standard
// input when none is given, through one parser, and writes the calculator's report or a JSON line
// for each.
int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);

  CommandLine app{
      "Evaluates calculator expressions and writes the report the output box would show.",
      "numora-eval"};
  bool json = false;
  app.add_flag("--json", json,
               "Write one JSON object per expression: input, text, kind, value, number, errors, "
               "tokens");
  // Listed in the help only: it takes no value itself, the expressions come from Expressions().
  app.add_option("EXPRESSION")
      ->description(
          "Expressions to evaluate, in order; without any, standard input is read, one "
          "expression per line; put -- before them if one could be taken for an option")
      ->type_name("TEXT")
      ->allow_extra_args(false)
      ->expected(0, CLI::detail::expected_max_vector_size);
  app.allow_extras();
  app.set_version_flag("--version", std::string("numora-eval ") + NUMORA_VERSION);
  app.footer(kExitStatus);
  std::vector<std::string> expressions;
  try {
    app.parse(argc, argv);
    expressions = app.Expressions();
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kAllAccepted : kUsageError;
  }

  numora::cli::Session session(
      json ? numora::cli::OutputFormat::Json : numora::cli::OutputFormat::Report, std::cout);
  bool inputRead = true;
  if (expressions.empty()) {
    inputRead = EvaluateLines(std::cin, std::cout, session);
  } else {
    for (const std::string& expression : expressions) {
      session.Evaluate(expression);
    }
  }
  std::cout.flush();
  if (!inputRead) {
    std::cerr << "numora-eval: cannot read standard input\n";
    return kUsageError;
  }
  if (!std::cout) {
    std::cerr << "numora-eval: cannot write standard output\n";
    return kUsageError;
  }
  return session.AllAccepted() ? kAllAccepted : kSomeRejected;
}
