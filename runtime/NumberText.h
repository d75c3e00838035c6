#pragma once

#include <cstdint>
#include <optional>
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

// An integer as its decimal digits, "-" first when negative.
std::u16string IntegerToText(std::int64_t number);

// The text the calculator shows for a value: a blank before a value of 0 or more (minus zero
// counts as 0), "-" before a negative one, then the magnitude with up to 7 significant digits for
// a single and 15 for a double, without trailing zeros, with a leading zero below 1 and an
// exponent ("E", sign, two or more digits) when the decimal exponent is below -4 or reaches the
// digit count. A 16-bit integer is written as its digits; an empty value as the empty text.
std::u16string DisplayText(const Value& value);

// A value stored into a single-precision slot: the nearest single, or nothing when the value
// lies beyond the single-precision range.
inline std::optional<float> ToSingle(double value) {
  // Values from halfway between the largest single and 2^128 on round to infinity.
  constexpr double kRoundsToInfinity = 0x1.ffffffp+127;
  if (!(value < kRoundsToInfinity && value > -kRoundsToInfinity))
    return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace numora
