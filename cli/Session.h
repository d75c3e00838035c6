#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Output.h"
#include "engine/MathParser.h"
#include "runtime/Value.h"

namespace numora::cli {

// How each entry is written: the report block of the output box, or one JSON object per line.
enum class OutputFormat { Report, Json };

// Writes the token listing of each entry, as typed, straight as the members of the "tokens"
// array of its JSON line.
class JsonListing final : public TokenListing {
 public:
  void Show(std::span<const ListedToken> tokens) override;
  void Clear() { json_.clear(); }
  // The array's members, without its brackets.
  std::string_view json() const { return json_.view(); }

 private:
  Bytes json_;
};

// One run of the tool: every entry goes through the same parser, in order, as the entries typed
// into the window would, and each one's output is gathered as soon as it is evaluated.
class Session {
 public:
  Session(OutputFormat format, Output& out);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Evaluates each entry of a text given as UTF-8, one per line as EntryLines finds them, and
  // writes the output of each, as a text pasted into the input box is evaluated.
  void Evaluate(std::string_view text);

  // The same for a text already decoded.
  void EvaluateEntries(std::u16string_view text);

  // The same for a line of standard input, read up to its line break, so that it holds neither
  // CR nor LF, except that a line without any entry (empty, or nothing but blanks) is skipped:
  // it writes nothing and leaves the exit status as it is. `ascii`: the line holds ASCII only,
  // and so no other line break either.
  void EvaluateLine(std::u16string_view line, bool ascii);

  // Writes what the calculator reports for an entry longer than the longest it takes, for a line
  // that was too long to be kept: its JSON line has no input.
  void RejectTooLong();

  // From now on each entry's steps view stands in place of its report, a blank line between two
  // entries; a JSON line gains the member "steps".
  void ShowSteps() { showSteps_ = true; }

  // True while no entry so far reported an error.
  bool AllAccepted() const { return allAccepted_; }

 private:
  void RunEntries();
  // `kept`: the entry is the one given, which the JSON line shows as its input.
  void Run(std::u16string_view entry, bool kept);
  void WriteReportBlock(const Outcome& outcome);
  void WriteJsonLine(const Outcome& outcome, const std::u16string_view* input);
  void WriteStepsBlock();
  void WriteJsonSteps();
  void PutUtf8(std::u16string_view text);
  void PutUtf8(std::string_view ascii);
  void PutJsonString(std::u16string_view text);

  OutputFormat format_;
  Output& out_;
  JsonListing listing_;
  MathParser parser_;
  Answer answer_;         // what ans stands for in the next entry: the newest value of the run
  std::u16string input_;  // a text given as UTF-8, decoded
  std::vector<std::u16string_view> entries_;  // the entries of the text being evaluated
  std::u16string overlong_;  // an entry one code unit longer than the longest, made when needed
  bool allAccepted_ = true;
  bool showSteps_ = false;
  StepsView steps_;
  bool stepsWritten_ = false;  // a steps view was written, so the next one follows a blank line
};

}  // namespace numora::cli
