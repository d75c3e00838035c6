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

// Reads standard input one line per expression, a CR before the LF dropped; the last line counts
// even without a final LF, and an empty line is evaluated like an empty entry. What was written is
// flushed before the tool waits for more input, so a caller feeding lines one by one sees each
// answer as soon as it is ready.
bool EvaluateLines(std::istream& in, std::ostream& out, numora::cli::Session& session) {
  std::string line;
  while (true) {
    if (in.rdbuf()->in_avail() <= 0) {
      out.flush();
    }
    if (!std::getline(in, line)) {
      break;
    }
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    session.Evaluate(line);
  }
  return !in.bad();
}

}  // namespace

// numora-eval [--json] [EXPRESSION...]: evaluates each expression given, or each line of standard
// input when none is given, through one parser, and writes the calculator's report or a JSON line
// for each.
int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);

  CLI::App app{"Evaluates calculator expressions and writes the report the output box would show.",
               "numora-eval"};
  bool json = false;
  std::vector<std::string> expressions;
  app.add_flag("--json", json,
               "Write one JSON object per expression: input, text, kind, value, number, errors, "
               "tokens");
  app.add_option("EXPRESSION", expressions,
                 "Expressions to evaluate, in order; without any, standard input is read, one "
                 "expression per line");
  app.set_version_flag("--version", std::string("numora-eval ") + NUMORA_VERSION);
  app.footer(kExitStatus);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kAllAccepted : kUsageError;
  }

  numora::cli::Session session(
      json ? numora::cli::OutputFormat::Json : numora::cli::OutputFormat::Report, std::cout);
  bool inputRead = true;
  if (app.count("EXPRESSION") == 0) {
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
