#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Value.h"

namespace numora {

// Outcome of reading a number from text.
struct ParsedNumber {
  double value = 0;
  bool overflow = false;  // the digits name a magnitude beyond the double range
};

// The leading decimal number of a text: an optional "-", digits and at most one "." as the
// decimal point. Any other character ends it ("," too); a text without digits reads as 0.
// The decimal point is "." whatever the user's locale.
ParsedNumber TextToNumber(std::u16string_view text);

// Most decimal digits whose value DecimalValue gives.
inline constexpr int kExactDigits = 15;

// The value of a decimal number of up to kExactDigits digits, given as the integer of its digits
// and how many of them follow the point: up to 15 digits make an exact integer, and dividing it by
// an exact power of ten rounds once, correctly.
inline double DecimalValue(std::uint64_t digits, int fractionDigits) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  return static_cast<double>(digits) / kPowersOfTen[fractionDigits];
}

// An integer as its decimal digits, "-" first when negative.
std::u16string IntegerToText(std::int64_t number);

// Most significant digits a display text shows.
inline constexpr int kDisplayDigits = 15;

// The most bytes a display text takes.
inline constexpr std::size_t kMaxDisplayText = 32;

// The text the calculator shows for a value, in ASCII: a blank before a value of 0 or more (minus
// zero counts as 0), "-" before a negative one, then the magnitude rounded to at most 15
// significant digits, without trailing zeros, with a leading zero below 1 and an exponent ("E",
// sign, two or more digits) when the decimal exponent is below -4 or reaches 15. No value gives the
// empty text. Written at `out`, which has room for kMaxDisplayText bytes; returns where it ends.
char* WriteDisplayText(const Value& value, char* out);

// The display text of a value (WriteDisplayText) as a 16-bit text.
std::u16string DisplayText(const Value& value);

// A display text as a value shows standing on its own (a step of the steps view, the result Copy
// Result copies, numora-eval's JSON value): without the blank before a value of 0 or more.
template <typename Char>
constexpr std::basic_string_view<Char> BareDisplayText(std::basic_string_view<Char> shown) {
  return !shown.empty() && shown.front() == Char{' '} ? shown.substr(1) : shown;
}

}  // namespace numora
