#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Decimal.h"
#include "runtime/Text.h"
#include "runtime/Value.h"

namespace numora {

// What reading a number gives: its value (BeyondRange() beyond the range), how many code units
// it took, whether it holds a decimal point or an exponent, after which no point may follow, and
// whether its value was rounded (a 35th digit other than 0, or a number too small for a decimal).
struct NumberRead {
  Decimal value;
  std::size_t length = 0;
  bool pointOrExponent = false;
  bool rounded = false;
};

// A number's coefficient and exponent that are not a decimal's as they stand, rounded once
// (Decimal::Rounded). Never inlined: the reader of numbers seldom needs it, and inlined in the
// tokenizer, whose loop holds the reader, it took registers of that loop, whose values then went
// through memory; kept out, the tokenizer takes fewer instructions and less time on typical
// entries (bench/README, figure 9).
[[gnu::noinline]] inline Decimal RoundedNumber(Uint128 coefficient, std::int64_t exponent,
                                               Decimal::Tail tail, bool* inexact) {
  return Decimal::Rounded(coefficient, exponent, false, tail, inexact);
}

// Reads the number at the start of [first, last): digits with at most one "." as the decimal
// point, then, after at least one digit, an exponent when one follows: "E" or "e", an optional
// sign and one or more digits (1.5E+05, 2e3; in "2E" and "2E+" the number is "2"). Any other
// character ends it. Up to 34 significant digits are read exactly, more are rounded once to 34,
// ties to even; the value is 0 without digits. The decimal point is "." whatever the user's
// locale. Inline, for the tokenizer reads every number of an entry with it.
inline NumberRead ReadNumber(const char16_t* const first, const char16_t* const last) {
  // A far exponent gives a value beyond the range or 0 however large it is, so it stops growing.
  constexpr std::int64_t kFarExponent = 1'000'000'000'000;
  // The coefficient is gathered in 64 bits while it has at most 19 digits, and in 128 bits only
  // past them: numbers are mostly short, and a digit then costs far fewer instructions
  // (bench/README, figure 9, under callgrind).
  constexpr int kWordDigits = 19;
  std::uint64_t word = 0;   // the coefficient while it has at most kWordDigits digits
  Uint128 coefficient = 0;  // the coefficient once it has more
  int kept = 0;             // significant digits in the coefficient
  std::int64_t exponent = 0;
  bool more = false;  // a digit other than 0 past those the coefficient has room for
  bool point = false;
  const auto take = [&](unsigned d) {
    if (kept < kWordDigits) {
      // Leading zeros are not significant: a digit counts once the coefficient is no longer 0.
      word = word * 10 + d;
      kept += word != 0;
      exponent -= point;
    } else if (kept < kWideDigits) {
      // Past the 34th digit the coefficient takes up to four more, which the rounding drops.
      coefficient = (kept == kWordDigits ? Uint128{word} : coefficient) * 10 + d;
      ++kept;
      exponent -= point;
    } else {
      exponent += !point;
      more |= d != 0;
    }
  };
  // The digits before the point, then the point and the digits after it, each run in a loop of
  // its own, whose end the processor foresees better than that of one loop over both (paired runs
  // of typical entries, bench/README, figure 9).
  const char16_t* p = first;
  for (; p != last && IsDigit(*p); ++p)
    take(static_cast<unsigned>(*p - u'0'));
  bool digits = p != first;
  if (p != last && *p == u'.') {
    point = true;
    const char16_t* const fraction = ++p;
    for (; p != last && IsDigit(*p); ++p)
      take(static_cast<unsigned>(*p - u'0'));
    digits |= p != fraction;
  }
  if (kept <= kWordDigits)
    coefficient = word;
  if (digits && p != last && (*p | 0x20) == u'e') {
    const char16_t* q = p + 1;
    const bool negative = q != last && *q == u'-';
    q += q != last && (*q == u'-' || *q == u'+');
    if (q != last && IsDigit(*q)) {
      std::int64_t power = 0;
      for (; q != last && IsDigit(*q); ++q) {
        if (power < kFarExponent)
          power = power * 10 + (*q - u'0');
      }
      exponent += negative ? -power : power;
      point = true;
      p = q;
    }
  }
  // The rounding tells whether it dropped anything through a flag of its own, so that the value
  // read stays in registers.
  bool rounded = false;
  NumberRead read;
  read.length = static_cast<std::size_t>(p - first);
  read.pointOrExponent = point;
  read.value = kept <= kDecimalDigits && exponent >= kLeastExponent && exponent <= kGreatestExponent
                   ? Decimal::FromParts(coefficient, static_cast<int>(exponent), false)
                   : RoundedNumber(coefficient, exponent,
                                   more ? Decimal::Tail::BelowHalf : Decimal::Tail::None, &rounded);
  read.rounded = rounded;
  return read;
}

// The leading number of a text as ReadNumber reads it, after an optional "-" (BeyondRange()
// beyond the range).
Decimal TextToNumber(std::u16string_view text);

// An integer as its decimal digits, "-" first when negative.
std::u16string IntegerToText(std::int64_t number);

// How a number is laid out as text: its significant digits, rounded to at most `digits` with
// ties away from zero (as people round by hand) and without trailing zeros; fixed notation while
// the decimal exponent of the first digit lies from `leastFixed` to `mostFixed` (a leading zero
// below 1), otherwise one digit, the rest after a point, then the exponent letter, its sign and at
// least `exponentDigits` digits. "-" before a negative value, and a blank before any other when
// `blankBeforePositive`.
struct NumberForm {
  int digits;
  int leastFixed;
  int mostFixed;
  char exponentLetter;
  int exponentDigits;
  bool blankBeforePositive;
};

// Most significant digits the display shows of a value that is not exact.
inline constexpr int kDisplayDigits = 15;

// The calculator's display of a value that is not exact: 15 digits, fixed notation from 1E-06 up
// to below 1E+15 (0.000001, 100000000000000, 1E+15, 1E-07), a blank before a value of 0 or more.
inline constexpr NumberForm kDisplayForm{kDisplayDigits, -6, kDisplayDigits - 1, 'E', 2, true};

// The display of an exact value: the same, with every one of its digits (up to 34) and fixed
// notation up to below 1E+34.
inline constexpr NumberForm kExactDisplayForm{kDecimalDigits, -6, kDecimalDigits - 1, 'E', 2, true};

// A JSON number as JavaScript writes it: every digit of the value, fixed notation for magnitudes
// from 10^-6 up to below 10^21, otherwise e-notation (1.5e-7, 1e+309).
inline constexpr NumberForm kJsonForm{kDecimalDigits, -6, 20, 'e', 1, false};

// The most bytes a number's text takes in any form.
inline constexpr std::size_t kMaxNumberText = 48;

// Writes a value in a form at `out`, which has room for kMaxNumberText bytes; returns where it
// ends.
char* WriteNumber(Decimal value, const NumberForm& form, char* out);

// The most bytes a display text takes.
inline constexpr std::size_t kMaxDisplayText = kMaxNumberText;

// The text the calculator shows for a value, in ASCII, in the display form of an exact value or of
// one that is not; no value gives the empty text. Written at `out`, which has room for
// kMaxDisplayText bytes; returns where it ends.
char* WriteDisplayText(const Value& value, bool exact, char* out);

// The display text of a value (WriteDisplayText) as a 16-bit text.
std::u16string DisplayText(const Value& value, bool exact);

// A display text as a value shows standing on its own (a step of the steps view, the result Copy
// Result copies, numora-eval's JSON value): without the blank before a value of 0 or more.
template <typename Char>
constexpr std::basic_string_view<Char> BareDisplayText(std::basic_string_view<Char> shown) {
  return !shown.empty() && shown.front() == Char{' '} ? shown.substr(1) : shown;
}

}  // namespace numora
