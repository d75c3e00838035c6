#include "runtime/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

#include "runtime/Text.h"

namespace numora {

namespace {

// Appends ASCII text to a 16-bit text.
void AppendAscii(std::u16string& out, const char* first, const char* last) {
  for (; first != last; ++first)
    out.push_back(static_cast<char16_t>(*first));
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

// A magnitude's significant digits and its decimal exponent: d.ddd times ten to the exponent.
struct Significant {
  char digits[kDisplayDigits + 1];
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

// The powers of ten that a double holds exactly.
constexpr int kExactPowers = 22;
constexpr auto kPowersOfTen = [] {
  std::array<double, kExactPowers + 1> powers{};
  double power = 1;
  for (double& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// Digits held in a word, digit k in byte k (bits 8k to 8k + 7), the order they have in memory on
// a little-endian machine: the kDisplayDigits digits of a display text are the words of digits 0
// to 7 and 7 to 14.
struct DigitWords {
  std::uint64_t first;
  std::uint64_t last;
};

// A word as it is stored so that byte k comes k-th in memory.
std::uint64_t InMemoryOrder(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big)
    return __builtin_bswap64(word);
  return word;
}

// The two-digit texts "00" to "99" as words of two digits.
constexpr auto kDigitPairs = [] {
  std::array<std::uint16_t, 100> pairs{};
  for (int i = 0; i < 100; ++i)
    pairs[i] = static_cast<std::uint16_t>(('0' + i / 10) | ('0' + i % 10) << 8);
  return pairs;
}();

// The four digits of a number below 10,000, leading zeros included.
std::uint32_t FourDigits(std::uint32_t n) {
  const std::uint32_t high = n / 100;
  return kDigitPairs[high] | static_cast<std::uint32_t>(kDigitPairs[n - 100 * high]) << 16;
}

// The kDisplayDigits digits of an integer from 10^14 up to 10^15: the first three, then three
// groups of four, put together in registers.
DigitWords DisplayDigitWords(std::uint64_t n) {
  const auto low = static_cast<std::uint32_t>(n % 100000000);
  const auto high = static_cast<std::uint32_t>(n / 100000000);  // seven digits
  const std::uint32_t top = high / 10000;                       // three digits
  const std::uint64_t first3 = static_cast<std::uint64_t>('0' + top / 100) |
                               static_cast<std::uint64_t>(kDigitPairs[top % 100]) << 8;
  const std::uint64_t middle = FourDigits(high % 10000);
  const std::uint64_t third = FourDigits(low / 10000);
  const std::uint64_t fourth = FourDigits(low % 10000);
  return {first3 | middle << 24 | (third & 0xFF) << 56, third | fourth << 32};
}

void StoreDigits(const DigitWords& words, char* out) {
  const std::uint64_t first = InMemoryOrder(words.first);
  const std::uint64_t last = InMemoryOrder(words.last);
  std::memcpy(out, &first, sizeof first);
  std::memcpy(out + 7, &last, sizeof last);
}

DigitWords LoadDigits(const char* digits) {
  DigitWords words{};
  std::memcpy(&words.first, digits, sizeof words.first);
  std::memcpy(&words.last, digits + 7, sizeof words.last);
  return {InMemoryOrder(words.first), InMemoryOrder(words.last)};
}

// How many of the kDisplayDigits digits, the first not 0, are left without their trailing zeros:
// the last digit other than 0 is the highest byte that differs from "0", in the last word or else
// in the first.
int WithoutTrailingZeros(const DigitWords& words) {
  static_assert(kDisplayDigits == 15);
  constexpr std::uint64_t kZeros = 0x3030303030303030;
  const std::uint64_t last = words.last ^ kZeros;
  if (last != 0)
    return kDisplayDigits - std::countl_zero(last) / 8;
  return 8 - std::countl_zero(words.first ^ kZeros) / 8;
}

// The integer nearest to a value from 0 up to 2^52, ties to even. Where every operation on doubles
// is rounded to a double, adding 2^52 and taking it away again does it, since from 2^52 on the
// doubles are the integers.
double NearestInteger(double x) {
  if constexpr (FLT_EVAL_METHOD == 0)
    return (x + 0x1p52) - 0x1p52;
  return std::nearbyint(x);
}

// The integers of kDisplayDigits digits lie from 10^14 up to 10^15.
constexpr double kLeastDigits = 1e14;
constexpr double kTooManyDigits = 1e15;

// The common case, by scaling. The magnitude times an exact power of ten is rounded once, and
// rounding keeps order: between 10^14 and 10^15 the halves d + 1/2 are doubles, so the product
// lies above one exactly when the exact product does and rounds to the same integer, unless it is
// such a half itself. A product of exactly 10^14 may stand for an exact one just below it, whose
// text is the same. Returns false where it does not apply: near 10^15, and far from the
// exponents of everyday results.
bool ScaledDigits(double magnitude, Significant& s) {
  // The decimal exponent from the binary one, log10(2) being about 78913 / 2^18: the estimate is
  // the exponent or one less. The binary exponent of a subnormal magnitude reads as that of the
  // least normal one, which is far from every exponent scaled here.
  const int binary = static_cast<int>(std::bit_cast<std::uint64_t>(magnitude) >> 52) - 1023;
  int exponent = (binary * 78913) >> 18;
  const auto scale = [magnitude](int shift) {
    return shift >= 0 ? magnitude * kPowersOfTen[shift] : magnitude / kPowersOfTen[-shift];
  };
  int shift = kDisplayDigits - 1 - exponent;
  if (shift <= -kExactPowers || shift > kExactPowers)
    return false;
  double scaled = scale(shift);
  if (scaled >= kTooManyDigits) {
    ++exponent;
    scaled = scale(--shift);
  }
  if (scaled < kLeastDigits || scaled >= kTooManyDigits - 0.5)
    return false;
  // The product is below 10^15 - 1/2, so the nearest integer is too.
  const double nearest = NearestInteger(scaled);
  if (std::fabs(scaled - nearest) == 0.5)
    return false;
  const DigitWords words = DisplayDigitWords(static_cast<std::uint64_t>(nearest));
  StoreDigits(words, s.digits);
  s.count = WithoutTrailingZeros(words);
  s.exponent = exponent;
  return true;
}

// A positive, finite magnitude rounded to nearest, ties to even, to kDisplayDigits significant
// digits, of which `count` are left without trailing zeros: by scaling where that is sure to round
// as the exact value does, otherwise by std::to_chars, which rounds the exact value at the
// precision.
Significant RoundedDigits(double magnitude) {
  Significant s;
  if (ScaledDigits(magnitude, s))
    return s;
  char text[32];
  const char* const end = std::to_chars(text, text + sizeof text, magnitude,
                                        std::chars_format::scientific, kDisplayDigits - 1)
                              .ptr;
  s = ReadScientific(text, end);
  s.count = WithoutTrailingZeros(LoadDigits(s.digits));
  return s;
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
  const Significant s = RoundedDigits(magnitude);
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
std::u16string DisplayText(const Value& value) {
  char text[kMaxDisplayText];
  const char* const end = WriteDisplayText(value, text);
  return {static_cast<const char*>(text), end};
}

}  // namespace numora
