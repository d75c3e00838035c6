#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/Evaluator.h"
#include "engine/MathParser.h"
#include "engine/Private.h"
#include "engine/Tokens.h"

namespace numora {

// What stands behind MathParser: the stages of one entry and the tables they reuse from entry to
// entry. Parse runs the stages in turn: the entry is split into tokens (Tokens), which the listing
// shows; an entry whose numbers are valid is evaluated (Evaluator); the outcome then holds the
// normalised entry and value, or the faults with the text of the tokens each concerns.
class Parser {
 public:
  static constexpr std::size_t kMaxEntryLength = MathParser::kMaxEntryLength;

  void SetListing(TokenListing* listing) { listing_ = listing; }

  // MathParser's Parse, ParseWithSteps and last.
  const Outcome& Parse(std::u16string_view entry, const Answer& answer);
  const Outcome& ParseWithSteps(std::u16string_view entry, StepsView& steps, const Answer& answer);
  const Outcome& last() const { return outcome_; }

 private:
  const Outcome& Reject(ErrorKind kind);
  void ShowListing();

  TokenListing* listing_ = nullptr;
  Tokens tokens_;
  Evaluator evaluator_;
  Outcome outcome_;
  std::vector<ListedToken> listed_;
  StepsView* steps_ = nullptr;  // while an entry is parsed with steps
};

}  // namespace numora
