#include "engine/Parser.h"

#include "engine/StepRecord.h"
#include "runtime/Text.h"

namespace numora {

namespace {

// People end a sum with "=" out of habit: an entry whose last character, blanks aside, is "=" asks
// for the value of what stands before it. Only the one "=" is taken off, so "2+2==" stays faulty.
std::u16string_view WithoutClosingEquals(std::u16string_view entry) {
  std::size_t end = entry.size();
  while (end > 0 && IsBlank(entry[end - 1]))
    --end;
  return end > 0 && entry[end - 1] == u'=' ? entry.substr(0, end - 1) : entry;
}

}  // namespace

// The stages in turn: tokens, listing, evaluation, then the normalised entry or the faults with the
// text of the tokens each concerns.
const Outcome& Parser::Parse(std::u16string_view entry, const Answer& answer) {
  outcome_.text.clear();
  outcome_.value.reset();
  outcome_.exact = false;
  if (entry.size() > kMaxEntryLength) {
    // An entry that is not tokenized leaves no tokens and an empty listing.
    tokens_.Clear();
    if (listing_)
      ShowListing();
    return Reject(ErrorKind::TooLong);
  }
  tokens_.Tokenize(WithoutClosingEquals(entry));
  if (listing_)
    ShowListing();
  if (tokens_.empty())
    return Reject(ErrorKind::BadExpression);
  // A number with a second decimal point or a comma is not read at all; its row names it.
  if (!tokens_.numbersValid()) {
    outcome_.errors.Reset(tokens_.entry());
    outcome_.errors.Add(ErrorKind::InvalidNumber, tokens_.invalidStart(), tokens_.invalidLength());
    return outcome_;
  }

  if (steps_ != nullptr)
    steps_->Evaluated();
  outcome_.value = evaluator_.Evaluate(tokens_, answer);
  outcome_.exact = evaluator_.exact();
  tokens_.LowerCaseNames(evaluator_.knownNames());
  const std::vector<Evaluator::Fault>& faults = evaluator_.faults();
  if (faults.empty()) {
    tokens_.WriteNormalised(outcome_.text);
    outcome_.errors.Clear();
    return outcome_;
  }

  // Offending texts are slices of one copy of the entry.
  outcome_.errors.Reset(tokens_.entry());
  for (const Evaluator::Fault& fault : faults) {
    if (fault.first == 0) {
      outcome_.errors.Add(fault.kind);
      continue;
    }
    const std::uint32_t begin = tokens_.Start(fault.first);
    outcome_.errors.Add(fault.kind, begin, tokens_.Start(fault.last + 1) - begin);
  }
  return outcome_;
}

// The evaluator records each step it settles into the view while the entry is parsed; the view
// then keeps what it needs of the entry.
const Outcome& Parser::ParseWithSteps(std::u16string_view entry, StepsView& steps,
                                      const Answer& answer) {
  struct Recording {
    Parser& parser;
    ~Recording() {
      parser.evaluator_.RecordSteps(nullptr);
      parser.steps_ = nullptr;
    }
  };
  steps.Begin();
  steps_ = &steps;
  evaluator_.RecordSteps(&steps.records_);
  const Recording recording{*this};
  Parse(entry, answer);
  steps.Keep(outcome_, tokens_, evaluator_.knownNames(),
             evaluator_.readAnswer() ? &answer : nullptr);
  return outcome_;
}

// An entry too long or empty is turned away with one row, without offending text.
const Outcome& Parser::Reject(ErrorKind kind) {
  outcome_.errors.Clear();
  outcome_.errors.Add(kind);
  return outcome_;
}

// The token listing shows the tokens of the entry as typed.
void Parser::ShowListing() {
  listed_.clear();
  for (int k = 1; k <= tokens_.count(); ++k)
    listed_.push_back({tokens_.ClassOf(k), tokens_.Text(k)});
  listing_->Show(listed_);
}

}  // namespace numora
