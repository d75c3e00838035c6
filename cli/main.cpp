#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "cli/CommandLine.h"
#include "cli/LineReader.h"
#include "cli/Output.h"
#include "cli/Session.h"
#include "cli/Terminal.h"
#include "cli/Utf8.h"

namespace {

constexpr int kAllAccepted = 0;
constexpr int kSomeRejected = 1;
constexpr int kUsageError = 2;

// Reads standard input one line at a time, each line a text of entries as an argument is, and
// evaluates it. A line longer than the longest entry is reported as too long without being kept.
// What was gathered is written before the tool waits for more input, so a caller feeding lines
// one by one sees each answer as soon as it is ready. False when reading failed.
bool EvaluateLines(numora::cli::Output& out, numora::cli::Session& session) {
  using numora::cli::LineReader;
  LineReader reader(STDIN_FILENO, numora::MathParser::kMaxEntryLength, [&out] { out.Flush(); });
  std::u16string_view line;
  while (true) {
    switch (reader.Next(line)) {
      case LineReader::Result::Line:
        session.EvaluateLine(line, reader.lineIsAscii());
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

// Reads the lines typed at a terminal, with line editing and history, each taken as a line of
// standard input is. Each answer is written before the next line is asked for.
void EvaluateTypedLines(numora::cli::Output& out, numora::cli::Session& session) {
  numora::cli::TerminalReader terminal;
  std::string typed;
  while (true) {
    out.Flush();
    if (!terminal.Next(typed)) {
      return;
    }
    session.EvaluateLine(numora::cli::FromUtf8(typed), false);
  }
}

// Whether lines typed at the terminal can be edited. Without the line editor they are read as
// from a file, in the terminal's own line editing, after a word on standard error.
bool LineEditorLoaded() {
  std::string failure;
  if (numora::cli::LoadLineEditor(failure)) {
    return true;
  }
  std::fprintf(stderr, "numora-eval: no line editing (%s)\n", failure.c_str());
  return false;
}

// Does what the command line asks, writing through `out`; returns the exit status.
int Run(const numora::cli::CommandLine& line, numora::cli::Output& out) {
  if (line.version) {
    out.Put(std::string("numora-eval ") + NUMORA_VERSION + "\n");
    out.Flush();
    return kAllAccepted;
  }
  if (line.help) {
    out.Put(numora::cli::HelpText());
    out.Flush();
    return kAllAccepted;
  }
  numora::cli::Session session(
      line.json ? numora::cli::OutputFormat::Json : numora::cli::OutputFormat::Report, out);
  if (line.steps) {
    session.ShowSteps();
  }
  bool inputRead = true;
  if (!line.texts.empty()) {
    for (const std::string_view text : line.texts) {
      session.Evaluate(text);
    }
  } else if (::isatty(STDIN_FILENO) && LineEditorLoaded()) {
    EvaluateTypedLines(out, session);
  } else {
    inputRead = EvaluateLines(out, session);
  }
  out.Flush();
  if (!inputRead) {
    std::fputs("numora-eval: cannot read standard input\n", stderr);
    return kUsageError;
  }
  return session.AllAccepted() ? kAllAccepted : kSomeRejected;
}

}  // namespace

// numora-eval [--json] [--steps] [--] [TEXT...]: evaluates each expression of each text given, one
// per line, or of each line of standard input when none is given, through one parser, and writes
// the calculator's report or a JSON line for each. The first write that fails ends the run with
// status 2, whether the output is full, broken or a pipe that was closed.
int main(int argc, char** argv) {
  // A closed pipe then fails the write like any other output, instead of ending the tool
  // without a word; a caller that ignores the signal gets the same.
  std::signal(SIGPIPE, SIG_IGN);
  const numora::cli::CommandLine line = numora::cli::ReadCommandLine(
      std::span<const char* const>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (!line.usageError.empty()) {
    std::fprintf(stderr, "numora-eval: %s\nRun numora-eval --help for the usage.\n",
                 line.usageError.c_str());
    return kUsageError;
  }
  numora::cli::Output out(STDOUT_FILENO);
  try {
    return Run(line, out);
  } catch (const numora::cli::OutputFailed& failure) {
    std::fprintf(stderr, "numora-eval: %s\n", failure.what());
    return kUsageError;
  }
}
