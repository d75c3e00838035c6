#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Outcome.h"

namespace numora {

class Tokens;
struct StepRecord;
enum class Symbol : std::uint8_t;

// The kinds of line of a steps view.
enum class StepsLine : std::uint8_t {
  Entry,  // the normalised entry
  Step,   // the entry with every range settled so far standing as its value
  More,   // how many steps are left out before the last one
  Error,  // "Error" and the rows of a faulty entry
};

// Receives a steps view one line at a time, as it is written. The text is only valid during the
// call; it holds no line end, and a step line is given without the "= " that shows it.
class StepsSink {
 public:
  virtual ~StepsSink() = default;
  virtual void Line(StepsLine kind, std::u16string_view text) = 0;
};

// How an entry's value came about: the normalised entry (beside it, when the entry reads ans, the
// value ans stands for: `ans = 42`), then one line per step in the order the
// evaluator settled them (left part before right part, by the rules of evaluation at the head of
// engine/Evaluator.cpp), each the entry with every range settled so far standing as its value (a
// sign is no step of its own: it goes with the step that settles its operand); a faulty entry
// ends with its report's error lines. An entry turned away before evaluation (too
// long, an invalid number, empty) shows its report's lines only.
//
// MathParser::ParseWithSteps fills a view, which keeps what it needs of the entry, so it describes
// that entry whatever the parser takes next. The lines are made as they are written, so a long
// entry's view is never held whole.
class StepsView {
 public:
  // Step lines shown before the rest is cut: when two or more steps follow them, one line tells
  // how many are left out and the last step comes after it; a single one is shown as it is.
  static constexpr std::size_t kMaxShownSteps = 1000;

  StepsView();
  ~StepsView();
  StepsView(const StepsView&) = delete;
  StepsView& operator=(const StepsView&) = delete;

  // Writes the view, line by line; nothing before an entry was parsed with steps.
  void Write(StepsSink& sink) const;

  // How many steps the evaluation settled; the view shows at most kMaxShownSteps + 1 of them.
  std::size_t stepCount() const;

 private:
  friend class Parser;

  // A new entry: no steps yet, and not evaluated unless Evaluated follows.
  void Begin();
  void Evaluated() { evaluated_ = true; }
  // The entry's outcome and, when it was evaluated, its tokens, with the names called as
  // functions or read as constants or ans, and what ans stood for when it was read (else null).
  void Keep(const Outcome& outcome, const Tokens& tokens, const std::vector<int>& knownNames,
            const Answer* answer);

  bool parsed_ = false;
  bool evaluated_ = false;
  Outcome outcome_;
  std::u16string entry_;               // blank-stripped
  std::vector<std::uint32_t> starts_;  // where token k starts in entry_, from 1; then its end
  std::vector<Symbol> symbols_;        // by token, from 1
  std::vector<bool> known_;            // by token, from 1: a name called or read
  std::optional<Answer> answer_;       // what ans stood for, when the entry read it
  std::vector<StepRecord> records_;
};

// Writes a steps view as text: each step line after "= ", `newline` between the lines.
template <typename Append>
void WriteStepsText(const StepsView& view, std::u16string_view newline, Append&& append) {
  class TextSink final : public StepsSink {
   public:
    TextSink(std::u16string_view newline, Append& append) : newline_(newline), append_(append) {}
    void Line(StepsLine kind, std::u16string_view text) override {
      if (!first_)
        append_(newline_);
      first_ = false;
      if (kind == StepsLine::Step)
        append_(std::u16string_view(u"= "));
      append_(text);
    }

   private:
    std::u16string_view newline_;
    Append& append_;
    bool first_ = true;
  };
  TextSink sink(newline, append);
  view.Write(sink);
}

}  // namespace numora
