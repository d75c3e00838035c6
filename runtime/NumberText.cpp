#include "runtime/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "runtime/Text.h"

namespace numora {

namespace {

// Appends ASCII text to a 16-bit text.
void AppendAscii(std::u16string& out, const char* first, const char* last) {
  for (; first != last; ++first)
    out.push_back(static_cast<char16_t>(*first));
}

// The decimal exponent of the first digit of the largest decimal, 9.999...E+6144.
constexpr int kGreatestFirstDigitExponent = kGreatestExponent + kDecimalDigits - 1;

// Writes the `count` digits of n, leading zeros included, ending at `end`.
void WriteDigits(std::uint64_t n, int count, char* end) {
  for (int i = 0; i < count; ++i) {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  }
}

}  // namespace

Decimal TextToNumber(std::u16string_view text) {
  const bool negative = !text.empty() && text.front() == u'-';
  const Decimal value = ReadNumber(text.data() + negative, text.data() + text.size()).value;
  return negative && !value.beyondRange() ? -value : value;
}

std::u16string IntegerToText(std::int64_t number) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
  (void)ec;
  std::u16string out;
  AppendAscii(out, buffer, end);
  return out;
}

// The coefficient is rounded to the form's digits, then written as text, the 64-bit halves of its
// digits apart, and its trailing zeros are left off; then the digits are laid out.
char* WriteNumber(Decimal value, const NumberForm& form, char* out) {
  const Decimal::Parts p = value.parts();
  if (p.negative)
    *out++ = '-';
  else if (form.blankBeforePositive)
    *out++ = ' ';
  if (p.coefficient == 0) {
    *out++ = '0';
    return out;
  }
  Uint128 coefficient = p.coefficient;
  int count = DigitCount(coefficient);
  int exponent = p.exponent + count - 1;  // of the first digit
  if (count > form.digits) {
    const Uint128 unit = kPowersOfTen[count - form.digits];
    const Uint128 kept = coefficient / unit;
    const Uint128 rest = coefficient - kept * unit;
    coefficient = kept + (rest >= unit / 2);
    count = form.digits;
    if (coefficient == kPowersOfTen[form.digits]) {
      coefficient = kPowersOfTen[form.digits - 1];
      ++exponent;
    }
    if (exponent > kGreatestFirstDigitExponent) {
      // Rounding up the largest values would show a number beyond the range, which reads back as
      // an overflow; they show the largest number of the form's digits instead.
      coefficient = kPowersOfTen[form.digits] - 1;
      exponent = kGreatestFirstDigitExponent;
    }
  }
  constexpr int kLowDigits = 19;
  char digits[kDecimalDigits];
  if (count <= kLowDigits) {
    WriteDigits(static_cast<std::uint64_t>(coefficient), count, digits + count);
  } else {
    const Uint128 unit = kPowersOfTen[kLowDigits];
    const Uint128 high = coefficient / unit;
    WriteDigits(static_cast<std::uint64_t>(coefficient - high * unit), kLowDigits, digits + count);
    WriteDigits(static_cast<std::uint64_t>(high), count - kLowDigits, digits + count - kLowDigits);
  }
  while (digits[count - 1] == '0')
    --count;

  if (exponent >= form.leastFixed && exponent <= form.mostFixed) {
    if (exponent < 0) {
      out = std::copy_n("0.", 2, out);
      out = std::fill_n(out, -exponent - 1, '0');
      return std::copy_n(digits, count, out);
    }
    const int whole = exponent + 1;
    if (count <= whole) {
      out = std::copy_n(digits, count, out);
      return std::fill_n(out, whole - count, '0');
    }
    out = std::copy_n(digits, whole, out);
    *out++ = '.';
    return std::copy_n(digits + whole, count - whole, out);
  }
  *out++ = digits[0];
  if (count > 1) {
    *out++ = '.';
    out = std::copy_n(digits + 1, count - 1, out);
  }
  *out++ = form.exponentLetter;
  *out++ = exponent < 0 ? '-' : '+';
  const int size = exponent < 0 ? -exponent : exponent;
  char text[8];
  const char* const end = std::to_chars(text, text + sizeof text, size).ptr;
  out = std::fill_n(out, std::max<std::ptrdiff_t>(0, form.exponentDigits - (end - text)), '0');
  return std::copy(static_cast<const char*>(text), end, out);
}

char* WriteDisplayText(const Value& value, char* out) {
  if (!value)
    return out;
  return WriteNumber(*value, kDisplayForm, out);
}

// Written as ASCII, then widened.
std::u16string DisplayText(const Value& value) {
  char text[kMaxDisplayText];
  const char* const end = WriteDisplayText(value, text);
  return {static_cast<const char*>(text), end};
}

}  // namespace numora
