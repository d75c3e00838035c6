#pragma once

#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MathParser.h"
#include "engine/TokenListing.h"
#include "runtime/Value.h"
#include "tests/support/Support.h"

namespace numora::limits {

using Token = testing::KeptToken;
using testing::Escape;
using testing::KeptListing;
using testing::SameValue;

// One error row as the report shows it.
struct Row {
  std::u16string code;
  std::u16string message;
  std::u16string text;
  bool operator==(const Row&) const = default;
};

// Everything one Parse hands back, with the listing it showed.
struct Outcome {
  std::u16string text;
  Value value;
  std::vector<Row> rows;
  std::vector<Token> tokens;
  int shows = 0;
};

// Runs one entry through `parser`, whose listing must be `listing`, and gathers the outcome.
Outcome Enter(MathParser& parser, KeptListing& listing, std::u16string entry);

inline const std::u16string kNotDefined = u"Variable not defined or character out of place";
inline const std::u16string kBadExpression = u"Bad Expression";
inline const std::u16string kBadParentheses = u"Bad parentheses";
inline const std::u16string kInvalidNumber = u"Invalid Number";

// What differs between an outcome and the expected one, as readable text; empty when nothing.
std::string Differences(const Outcome& got, const Outcome& want);

// A code unit as U+XXXX.
std::string CodeUnitName(char16_t c);

}  // namespace numora::limits
