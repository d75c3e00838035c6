#include "engine/StepsView.h"

#include <iterator>

#include "engine/Functions.h"
#include "engine/Report.h"
#include "engine/StepRecord.h"
#include "engine/Tokens.h"
#include "runtime/NumberText.h"

namespace numora {

namespace {

// A value as the steps view shows it, by the display's rule for an exact value or one that is not.
std::u16string ShownValue(const Value& value, bool exact) {
  return std::u16string(BareDisplayText(std::u16string_view(DisplayText(value, exact))));
}

// The line that stands for the steps left out.
std::u16string LeftOut(std::size_t count) {
  return u"\u2026 and " + IntegerToText(static_cast<std::int64_t>(count)) +
         (count == 1 ? u" more step" : u" more steps");
}

// Makes the lines of one entry's view from its tokens and steps. A settled range stands as its
// value, and so do the bracket pairs that hold nothing else (the evaluator took each such pair off
// the range before settling it), except the brackets of a function's argument: cos(0), not cos0.
// Since every settled range lies inside the ranges settled after it, a line is made by walking the
// tokens and stepping over each range that stands as a value.
class LineMaker {
 public:
  LineMaker(std::u16string_view entry, std::span<const std::uint32_t> starts,
            std::span<const Symbol> symbols, const std::vector<bool>& known,
            const std::vector<StepRecord>& records)
      : entry_(entry),
        starts_(starts),
        symbols_(symbols),
        known_(known),
        records_(records),
        count_(static_cast<int>(symbols.size()) - 1),
        ends_(symbols.size() + 1, 0),
        standing_(ends_.size(), 0),
        values_(records.size()) {}

  // From now on the range of step `i` stands as its value.
  void Settle(std::size_t i) {
    int first = records_[i].first;
    int last = records_[i].last;
    while (first > 1 && last < count_ && symbols_[first - 1] == Symbol::Open &&
           symbols_[last + 1] == Symbol::Close && !(first > 2 && Called(first - 2))) {
      --first;
      ++last;
    }
    ends_[static_cast<std::size_t>(first)] = last;
    standing_[static_cast<std::size_t>(first)] = i;
  }

  // The entry as it stands now; after a step that is a fault, the fault's offending text, code and
  // message, and that its range counts as 1.
  std::u16string_view Make(const StepRecord* step = nullptr) {
    line_.clear();
    for (int k = 1; k <= count_;) {
      const int end = ends_[static_cast<std::size_t>(k)];
      if (end == 0) {
        AppendToken(k++, true);
        continue;
      }
      const std::u16string& value = ValueOf(standing_[static_cast<std::size_t>(k)]);
      // A negative value within the entry stands in brackets, so that its sign is not read as an
      // operator.
      const bool bracketed = value.starts_with(u'-') && !(k == 1 && end == count_);
      if (bracketed)
        line_ += u'(';
      line_ += value;
      if (bracketed)
        line_ += u')';
      k = end + 1;
    }
    if (step != nullptr && step->fault) {
      line_ += u"      ";
      for (int k = step->first; k <= step->last; ++k)
        AppendToken(k, false);
      line_ += u": ";
      line_ += ErrorCode(*step->fault);
      line_ += u' ';
      line_ += ErrorMessage(*step->fault);
      line_ += u", counts as 1";
    }
    return line_;
  }

 private:
  // A token as the normalised entry shows it (`spaced`) or as an offending text does.
  void AppendToken(int k, bool spaced) {
    const std::size_t at = starts_[static_cast<std::size_t>(k)];
    const std::u16string_view text =
        entry_.substr(at, starts_[static_cast<std::size_t>(k) + 1] - at);
    if (spaced) {
      WriteNormalised(symbols_[static_cast<std::size_t>(k)], text, std::back_inserter(line_));
    } else {
      line_ += text;
    }
  }

  // Whether token k is a name called as a function (or read as a constant or ans, which no
  // bracket follows in a settled range).
  bool Called(int k) const { return known_[static_cast<std::size_t>(k)]; }

  // The shown value of step i, made once.
  const std::u16string& ValueOf(std::size_t i) {
    if (values_[i].empty())
      values_[i] = ShownValue(records_[i].value, records_[i].exact);
    return values_[i];
  }

  std::u16string_view entry_;
  std::span<const std::uint32_t> starts_;
  std::span<const Symbol> symbols_;
  const std::vector<bool>& known_;
  const std::vector<StepRecord>& records_;
  int count_;
  std::vector<int> ends_;               // by token: the last token of the range standing from it
  std::vector<std::size_t> standing_;   // by token: the step whose value stands from it
  std::vector<std::u16string> values_;  // by step: its shown value, once made
  std::u16string line_;
};

}  // namespace

// The normalised entry, each step (the first kMaxShownSteps, and the last), then the error lines
// of a faulty entry. An entry that settles with no step (a number, in brackets or not) shows its
// value as its one step line.
void StepsView::Write(StepsSink& sink) const {
  if (!parsed_)
    return;
  const Outcome& outcome = outcome_;
  if (evaluated_) {
    LineMaker lines(entry_, starts_, symbols_, known_, records_);
    if (answer_) {
      std::u16string line(lines.Make());
      line += u"      ";
      line += kAnswerName;
      line += u" = ";
      line += ShownValue(answer_->value, answer_->exact);
      sink.Line(StepsLine::Entry, line);
    } else {
      sink.Line(StepsLine::Entry, lines.Make());
    }
    const std::size_t count = records_.size();
    if (count == 0 && outcome.accepted())
      sink.Line(StepsLine::Step, ShownValue(outcome.value, outcome.exact));
    const bool cut = count > kMaxShownSteps + 1;
    for (std::size_t i = 0; i < count; ++i) {
      lines.Settle(i);
      const bool last = i + 1 == count;
      if (cut && i >= kMaxShownSteps && !last)
        continue;
      if (cut && last)
        sink.Line(StepsLine::More, LeftOut(count - kMaxShownSteps - 1));
      sink.Line(StepsLine::Step, lines.Make(&records_[i]));
    }
  }
  if (outcome.accepted())
    return;
  const ErrorList& errors = outcome.errors;
  sink.Line(StepsLine::Error, kErrorHeading);
  std::u16string line;
  for (std::size_t i = 0; i < errors.size(); ++i) {
    line.clear();
    WriteErrorRow(errors, i, [&line](std::u16string_view piece) { line += piece; });
    sink.Line(StepsLine::Error, line);
  }
}

StepsView::StepsView() = default;
StepsView::~StepsView() = default;

std::size_t StepsView::stepCount() const {
  return records_.size();
}

void StepsView::Begin() {
  parsed_ = true;
  evaluated_ = false;
  records_.clear();
}

void StepsView::Keep(const Outcome& outcome, const Tokens& tokens,
                     const std::vector<int>& knownNames, const Answer* answer) {
  outcome_ = outcome;
  answer_.reset();
  if (answer != nullptr)
    answer_ = *answer;
  if (!evaluated_)
    return;
  const int count = tokens.count();
  entry_.assign(tokens.entry());
  starts_.resize(static_cast<std::size_t>(count) + 2);
  for (int k = 1; k <= count + 1; ++k)
    starts_[static_cast<std::size_t>(k)] = tokens.Start(k);
  const std::span<const Symbol> symbols = tokens.symbols();
  symbols_.assign(symbols.begin(), symbols.end());
  known_.assign(symbols.size(), false);
  for (const int k : knownNames)
    known_[static_cast<std::size_t>(k)] = true;
}

}  // namespace numora
