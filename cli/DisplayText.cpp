#include "cli/DisplayText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "cli/Utf8.h"
#include "runtime/NumberText.h"

namespace numora::cli {

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr int kMaxPower = 38;  // 10^38 < 2^127

constexpr std::array<Wide, kMaxPower + 1> kPowersOfTen = [] {
  std::array<Wide, kMaxPower + 1> powers{};
  Wide p = 1;
  for (Wide& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}();

// The number of bits up to the highest one set; 0 for 0.
int BitWidth(Wide x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? 128 - std::countl_zero(high)
                   : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// What is left of a number below its integer part.
enum class Fraction { Zero, BelowHalf, Half, AboveHalf };

// What rest / divisor is, for a rest below the divisor.
Fraction FractionOf(Wide rest, Wide divisor) {
  if (rest == 0) {
    return Fraction::Zero;
  }
  const Wide twice = rest * 2;
  return twice < divisor    ? Fraction::BelowHalf
         : twice == divisor ? Fraction::Half
                            : Fraction::AboveHalf;
}

// m·2^q·10^k, exactly: its integer part and what is left below it. False when the numbers
// involved do not fit in 128 bits.
bool Scale(std::uint64_t m, int q, int k, Wide& whole, Fraction& fraction) {
  const int up = k > 0 ? k : 0;
  const int down = k < 0 ? -k : 0;
  const int left = q > 0 ? q : 0;
  const int right = q < 0 ? -q : 0;
  if (up > kMaxPower || down > kMaxPower) {
    return false;
  }
  const int width = 64 - std::countl_zero(m);
  if (up <= 19 && down <= 19 && width + 4 * up + left <= 64 && right < 64) {
    // Many doubles need no more than 64 bits, whose arithmetic is much the cheaper:
    // 10^k takes less than 4·k bits.
    const std::uint64_t numerator =
        (m * static_cast<std::uint64_t>(kPowersOfTen[static_cast<std::size_t>(up)])) << left;
    if (down == 0) {
      whole = numerator >> right;
      fraction = FractionOf(numerator & ((std::uint64_t{1} << right) - 1), Wide{1} << right);
      return true;
    }
    if (right == 0) {
      const auto divisor = static_cast<std::uint64_t>(kPowersOfTen[static_cast<std::size_t>(down)]);
      whole = numerator / divisor;
      fraction = FractionOf(numerator % divisor, divisor);
      return true;
    }
  }
  const Wide factor = kPowersOfTen[static_cast<std::size_t>(up)];
  if (BitWidth(m) + BitWidth(factor) + left > 126) {
    return false;
  }
  const Wide numerator = (Wide{m} * factor) << left;
  if (down == 0) {
    if (right >= 126) {
      return false;
    }
    whole = numerator >> right;
    fraction = FractionOf(numerator & ((Wide{1} << right) - 1), Wide{1} << right);
    return true;
  }
  const Wide divisor = kPowersOfTen[static_cast<std::size_t>(down)];
  if (BitWidth(divisor) + right > 126) {
    return false;
  }
  const Wide denominator = divisor << right;
  if ((numerator >> 64) == 0) {
    // Numbers that fit in 64 bits are divided in 64 bits, much the cheaper.
    const auto n = static_cast<std::uint64_t>(numerator);
    const auto d = static_cast<std::uint64_t>(denominator);
    whole = n / d;
    fraction = FractionOf(n % d, d);
  } else {
    whole = numerator / denominator;
    fraction = FractionOf(numerator % denominator, denominator);
  }
  return true;
}

// Writes the `count` decimal digits of `number`, which has that many, two at a time.
void WriteDigits(std::uint64_t number, int count, char* out) {
  static constexpr auto kPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
      pairs[2 * i] = static_cast<char>('0' + i / 10);
      pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
  }();
  int at = count;
  while (at >= 2) {
    const auto pair = static_cast<std::size_t>(number % 100) * 2;
    number /= 100;
    at -= 2;
    out[at] = kPairs[pair];
    out[at + 1] = kPairs[pair + 1];
  }
  if (at == 1) {
    out[0] = static_cast<char>('0' + number);
  }
}

// A positive, finite, normal magnitude with `precision` significant digits, in the general
// notation of C's "%.*g" with "E" for the exponent: rounded to nearest, ties to even; fixed
// notation when the decimal exponent lies from -4 to below the precision, else one digit, the
// fraction and a signed exponent of at least two digits; trailing zeros of the fraction and a
// bare point dropped. Null when the magnitude is beyond what 128 bits handle exactly.
char* WriteMagnitude(double magnitude, int precision, char* out) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0 || biased >= 0x7FF) {
    return nullptr;
  }
  std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  int q = biased - 1075;
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  q += zeros;

  // The magnitude lies in [2^e, 2^(e+1)) for e = biased - 1023, so its decimal exponent is
  // floor(e·log10(2)) or one more, which the number of digits of the scaled magnitude tells.
  // 78913 / 2^18 stands for log10(2); where it puts the estimate one off the other way, the
  // scaled magnitude has a digit too few or too many and the runtime writes the value instead.
  int exponent = ((biased - 1023) * 78913) >> 18;
  Wide scaled = 0;
  Fraction fraction = Fraction::Zero;
  if (!Scale(m, q, precision - 1 - exponent, scaled, fraction)) {
    return nullptr;
  }
  const auto lowest =
      static_cast<std::uint64_t>(kPowersOfTen[static_cast<std::size_t>(precision - 1)]);
  const auto beyond = static_cast<std::uint64_t>(kPowersOfTen[static_cast<std::size_t>(precision)]);
  if (scaled < lowest || scaled >= Wide{beyond} * 10) {
    return nullptr;
  }
  auto digits = static_cast<std::uint64_t>(scaled);
  if (digits >= beyond) {
    // One digit too many: it joins what is left below the integer part.
    const std::uint64_t dropped = digits % 10;
    digits /= 10;
    ++exponent;
    fraction = dropped > 5   ? Fraction::AboveHalf
               : dropped < 5 ? (dropped == 0 && fraction == Fraction::Zero ? Fraction::Zero
                                                                           : Fraction::BelowHalf)
               : fraction == Fraction::Zero ? Fraction::Half
                                            : Fraction::AboveHalf;
  }
  if (fraction == Fraction::AboveHalf || (fraction == Fraction::Half && (digits & 1) != 0)) {
    ++digits;
  }
  if (digits == beyond) {
    digits = lowest;
    ++exponent;
  }

  char text[16];
  WriteDigits(digits, precision, text);
  int last = precision;  // one past the last significant digit kept
  const bool fixed = exponent >= -4 && exponent < precision;
  const int point = fixed && exponent >= 0 ? exponent + 1 : 1;  // digits before the point
  while (last > point && text[last - 1] == '0') {
    --last;
  }
  if (fixed && exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -exponent - 1, '0');
    return std::copy(text, text + last, out);
  }
  out = std::copy(text, text + point, out);
  if (last > point) {
    *out++ = '.';
    out = std::copy(text + point, text + last, out);
  }
  if (!fixed) {
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    const int size = exponent < 0 ? -exponent : exponent;
    if (size < 10) {
      *out++ = '0';
    }
    out = std::to_chars(out, out + 4, size).ptr;
  }
  return out;
}

// The sign as the calculator shows it: a blank before 0 or more (minus zero counts as 0).
char SignOf(double number) {
  return std::signbit(number) && number != 0 ? '-' : ' ';
}

}  // namespace

// Zero is written at once, other doubles with 15 significant digits through the exact rounding;
// no value, infinities and magnitudes beyond it by the runtime, whose display texts are ASCII of at
// most 24 characters.
char* WriteDisplayText(const Value& value, char* out) {
  char* const start = out;
  if (value) {
    const double number = *value;
    *out++ = SignOf(number);
    const double magnitude = std::fabs(number);
    if (magnitude == 0) {
      *out++ = '0';
      return out;
    }
    // A whole number of no more digits than the display shows is written as it is.
    if (magnitude < 1e15) {
      const auto whole = static_cast<std::uint64_t>(magnitude);
      if (static_cast<double>(whole) == magnitude) {
        return std::to_chars(out, out + 16, whole).ptr;
      }
    }
    if (char* const end = WriteMagnitude(magnitude, kDisplayDigits, out)) {
      return end;
    }
  }
  out = start;
  for (const char16_t c : DisplayText(value)) {
    *out++ = static_cast<char>(c);
  }
  return out;
}

// Written into room for the longest display text, of which the unused part is given back.
void AppendDisplayText(const Value& value, Bytes& out) {
  const std::size_t at = out.size();
  char* const room = out.Extend(kMaxDisplayText);
  out.Shrink(at + static_cast<std::size_t>(WriteDisplayText(value, room) - room));
}

}  // namespace numora::cli
