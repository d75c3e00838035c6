#include "runtime/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace numora {

namespace {

// Appends ASCII text to a 16-bit text.
void AppendAscii(std::u16string& out, const char* first, const char* last) {
  for (; first != last; ++first)
    out.push_back(static_cast<char16_t>(*first));
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

}  // namespace

ParsedNumber TextToNumber(std::u16string_view text) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  const bool negative = p != end && *p == u'-';
  p += negative;
  const char16_t* const start = p;
  std::uint64_t mantissa = 0;
  int digits = 0;
  int fractionDigits = 0;
  bool point = false;
  for (; p != end; ++p) {
    const char16_t c = *p;
    if (IsDigit(c)) {
      mantissa = mantissa * 10 + static_cast<unsigned>(c - u'0');  // exact while digits <= 19
      ++digits;
      fractionDigits += point;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  ParsedNumber parsed;
  if (digits == 0)
    return parsed;

  double value = 0;
  if (digits <= kExactDigits) {
    value = DecimalValue(mantissa, fractionDigits);
  } else {
    std::string number = "0";
    bool nonZeroWhole = false;
    bool inFraction = false;
    for (const char16_t* q = start; q != p; ++q) {
      inFraction = inFraction || *q == u'.';
      nonZeroWhole = nonZeroWhole || (!inFraction && *q != u'0');
      number.push_back(static_cast<char>(*q));
    }
    const auto [last, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                            std::chars_format::fixed);
    (void)last;
    if (ec == std::errc::result_out_of_range) {
      // Only a whole part with a non-zero digit can be too large; otherwise the number is too
      // small to tell from zero.
      parsed.overflow = nonZeroWhole;
      value = nonZeroWhole ? HUGE_VAL : 0.0;
    }
  }
  parsed.value = negative ? -value : value;
  return parsed;
}

std::u16string IntegerToText(std::int64_t number) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
  (void)ec;
  std::u16string out;
  AppendAscii(out, buffer, end);
  return out;
}

namespace {

// Most significant digits of a double's shortest text.
constexpr int kShortestDigits = 17;

// A magnitude's significant digits and its decimal exponent: d.ddd times ten to the exponent.
struct Significant {
  char digits[kShortestDigits + 1];
  int count = 0;
  int exponent = 0;
};

// Reads std::to_chars' scientific text, "d[.ddd]e" then a sign and the exponent.
Significant ReadScientific(const char* first, const char* last) {
  Significant s;
  for (; *first != 'e'; ++first) {
    if (*first != '.')
      s.digits[s.count++] = *first;
  }
  const bool negative = first[1] == '-';
  std::from_chars(first + 2, last, s.exponent);
  s.exponent = negative ? -s.exponent : s.exponent;
  return s;
}

// A positive, finite magnitude rounded to nearest, ties to even, to kDisplayDigits significant
// digits. A whole magnitude below 10^15 is its own digits. The shortest digits that read back as a
// normal double are its rounded digits themselves when they are no more than 15: a decimal of 15
// digits survives the trip through a double and back. Of 16 or 17 they round to the same 15 digits
// as the double does, unless they stop exactly halfway (16 digits ending in 5); then, and for
// subnormal magnitudes, std::to_chars rounds the exact value at the precision.
Significant RoundedDigits(double magnitude) {
  char text[32];
  if (magnitude < 1e15) {
    const auto whole = static_cast<std::uint64_t>(magnitude);
    if (static_cast<double>(whole) == magnitude) {
      Significant s;
      s.count = static_cast<int>(std::to_chars(s.digits, s.digits + kShortestDigits, whole).ptr -
                                 s.digits);
      s.exponent = s.count - 1;
      return s;
    }
  }
  if (magnitude >= std::numeric_limits<double>::min()) {
    const char* const end =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific).ptr;
    Significant s = ReadScientific(text, end);
    if (s.count <= kDisplayDigits)
      return s;
    if (s.count > kDisplayDigits + 1 || s.digits[kDisplayDigits] != '5') {
      const bool up = s.digits[kDisplayDigits] >= '5';
      s.count = kDisplayDigits;
      int at = kDisplayDigits - 1;
      for (; up && at >= 0 && s.digits[at] == '9'; --at)
        s.digits[at] = '0';
      if (up && at >= 0) {
        ++s.digits[at];
      } else if (up) {
        s.digits[0] = '1';  // 99...9 became 100...0
        ++s.exponent;
      }
      return s;
    }
  }
  const char* const end = std::to_chars(text, text + sizeof text, magnitude,
                                        std::chars_format::scientific, kDisplayDigits - 1)
                              .ptr;
  return ReadScientific(text, end);
}

}  // namespace

// The digits are laid out in fixed notation while the exponent lies from -4 to 14, else as one
// digit, the rest after a point and the exponent.
char* WriteDisplayText(const Value& value, char* out) {
  if (!value)
    return out;
  const double number = *value;
  *out++ = std::signbit(number) && number != 0 ? '-' : ' ';
  const double magnitude = std::fabs(number);
  if (std::isnan(magnitude))
    return std::copy_n("NAN", 3, out);
  if (std::isinf(magnitude))
    return std::copy_n("INF", 3, out);
  if (magnitude == 0) {
    *out++ = '0';
    return out;
  }
  Significant s = RoundedDigits(magnitude);
  while (s.count > 1 && s.digits[s.count - 1] == '0')
    --s.count;
  const char* const digits = s.digits;
  if (s.exponent >= -4 && s.exponent < kDisplayDigits) {
    if (s.exponent < 0) {
      out = std::copy_n("0.", 2, out);
      out = std::fill_n(out, -s.exponent - 1, '0');
      return std::copy_n(digits, s.count, out);
    }
    const int whole = s.exponent + 1;
    if (s.count <= whole) {
      out = std::copy_n(digits, s.count, out);
      return std::fill_n(out, whole - s.count, '0');
    }
    out = std::copy_n(digits, whole, out);
    *out++ = '.';
    return std::copy_n(digits + whole, s.count - whole, out);
  }
  *out++ = digits[0];
  if (s.count > 1) {
    *out++ = '.';
    out = std::copy_n(digits + 1, s.count - 1, out);
  }
  *out++ = 'E';
  *out++ = s.exponent < 0 ? '-' : '+';
  const int size = s.exponent < 0 ? -s.exponent : s.exponent;
  if (size < 10)
    *out++ = '0';
  return std::to_chars(out, out + 3, size).ptr;
}

// Written as ASCII, then widened.
char16_t* WriteDisplayText(const Value& value, char16_t* out) {
  char text[kMaxDisplayText];
  const char* const end = WriteDisplayText(value, text);
  return std::copy(static_cast<const char*>(text), end, out);
}

std::u16string DisplayText(const Value& value) {
  char16_t text[kMaxDisplayText];
  return {text, WriteDisplayText(value, text)};
}

}  // namespace numora
