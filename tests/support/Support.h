#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TokenListing.h"
#include "runtime/Value.h"

namespace numora::testing {

// One listed token, kept past the call.
struct KeptToken {
  char16_t cls;
  std::u16string text;
  bool operator==(const KeptToken&) const = default;
};

// A token listing that keeps the tokens it was last shown, their listing text, and how often it
// was shown.
class KeptListing final : public TokenListing {
 public:
  void Show(std::span<const ListedToken> tokens) override;

  int shows = 0;
  std::vector<KeptToken> tokens;
  std::u16string formatted;
};

// Same representation and the same bits.
bool SameValue(const Value& a, const Value& b);

// The representation of a value, by name: empty, integer, single or double.
std::string KindName(const Value& value);

// A number as hexadecimal digits, at least `width` of them.
std::string Hex(std::uint32_t value, int width = 4);

// A number as decimal digits.
std::string Decimal(std::size_t value);

// A text as one line of printable ASCII inside double quotes: printable characters stay, a
// backslash and a quote are escaped, every other code unit is written \uXXXX. A code unit
// repeated more than eight times in a row is written once with its count, {x16000}, so that a
// long entry stays readable.
std::string Escape(std::u16string_view text);

}  // namespace numora::testing
