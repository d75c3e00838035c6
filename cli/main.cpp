#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/LineReader.h"
#include "cli/Output.h"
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

// Reads standard input one line per expression, CRs taken out. The last line counts even without
// a final LF, and an empty line is evaluated like an empty entry; a line longer than the longest
// entry is reported as too long without being kept. What was gathered is written before the tool
// waits for more input, so a caller feeding lines one by one sees each answer as soon as it is
// ready.
bool EvaluateLines(numora::cli::Output& out, numora::cli::Session& session) {
  using numora::cli::LineReader;
  LineReader reader(STDIN_FILENO, numora::MathParser::kMaxEntryLength, [&out] { out.Flush(); });
  std::u16string line;
  while (true) {
    switch (reader.Next(line)) {
      case LineReader::Result::Line:
        session.EvaluateLine(line);
        break;
      case LineReader::Result::TooLong:
        session.RejectTooLong();
        break;
      case LineReader::Result::End:
        return true;
      case LineReader::Result::Failed:
        return false;
    }
  }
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

// numora-eval [--json] [--steps] [EXPRESSION...]: evaluates each expression given, or each line of
// standard input when none is given, through one parser, and writes the calculator's report or a
// JSON line for each.
int main(int argc, char** argv) {
  CommandLine app{
      "Evaluates calculator expressions and writes the report the output box would show.",
      "numora-eval"};
  bool json = false;
  app.add_flag("--json", json,
               "Write one JSON object per expression: input, text, kind, value, number, errors, "
               "tokens");
  bool steps = false;
  app.add_flag("--steps", steps,
               "Write how each value came about, step by step, in place of the report; with "
               "--json, add the member steps");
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

  numora::cli::Output out(STDOUT_FILENO);
  numora::cli::Session session(
      json ? numora::cli::OutputFormat::Json : numora::cli::OutputFormat::Report, out);
  if (steps) {
    session.ShowSteps();
  }
  bool inputRead = true;
  if (expressions.empty()) {
    inputRead = EvaluateLines(out, session);
  } else {
    for (const std::string& expression : expressions) {
      session.Evaluate(expression);
    }
  }
  out.Flush();
  if (!inputRead) {
    std::fputs("numora-eval: cannot read standard input\n", stderr);
    return kUsageError;
  }
  if (out.failed()) {
    std::fputs("numora-eval: cannot write standard output\n", stderr);
    return kUsageError;
  }
  return session.AllAccepted() ? kAllAccepted : kSomeRejected;
}
