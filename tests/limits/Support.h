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

namespace numora::limits {

// One listed token, kept past the call.
struct Token {
  char16_t cls;
  std::u16string text;
  bool operator==(const Token&) const = default;
};

// A listing sink that keeps the tokens last shown.
class KeptListing final : public TokenListing {
 public:
  void Show(std::span<const ListedToken> tokens) override;
  int shows = 0;
  std::vector<Token> tokens;
};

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

// Same representation and the same bits.
bool SameValue(const Value& a, const Value& b);

// What differs between an outcome and the expected one, as readable text; empty when nothing.
std::string Differences(const Outcome& got, const Outcome& want);

// A text as printable ASCII in quotes, other code units as \uXXXX; long runs of one code unit
// are shortened to one and a count.
std::string Escape(std::u16string_view text);

// A code unit as U+XXXX.
std::string CodeUnitName(char16_t c);

}  // namespace numora::limits
