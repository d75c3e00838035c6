#include "runtime/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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
  // Whole numbers of up to 15 digits, by far the most common, are read in one short loop.
  if (!text.empty() && text.size() <= 15) {
    std::uint64_t whole = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
      const unsigned digit = static_cast<unsigned>(text[i]) - u'0';
      if (digit > 9)
        break;
      whole = whole * 10 + digit;
    }
    if (i == text.size())
      return {static_cast<double>(whole), false};
  }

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

// The magnitude is written by std::to_chars in its general notation, which rounds exactly to the
// nearest, ties to even, and lays the digits out as the calculator does; its exponent letter and
// the names of the infinities and NaN are then written in capitals.
char* WriteDisplayText(const Value& value, char* out) {
  if (!value)
    return out;
  const double number = *value;
  *out++ = std::signbit(number) && number != 0 ? '-' : ' ';
  char* const magnitude = out;
  out = std::to_chars(magnitude, magnitude + (kMaxDisplayText - 1), std::fabs(number),
                      std::chars_format::general, kDisplayDigits)
            .ptr;
  for (char* c = magnitude; c != out; ++c) {
    if (*c >= 'a' && *c <= 'z')
      *c = static_cast<char>(*c - 'a' + 'A');
  }
  return out;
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
