#include "runtime/NumberText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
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

// Eight decimal digits, '0' each, as a word whose bytes hold them.
constexpr std::uint64_t kZeroDigits = 0x3030303030303030;

// The eight decimal digits of n, below 10^8, leading zeros included, as the bytes of a word in the
// order they stand in memory, each from 0 to 9. Every 32-bit half, then every 16-bit quarter, is
// split in two at once by a multiplication with a scaled reciprocal (10486 / 2^20 is 1/100 closely
// enough below 10^4, 103 / 2^10 is 1/10 below 100; checked for every n), where a digit at a time
// took a division each: with the blocks and copies below, the display text of the typical entries
// takes fewer instructions and mispredicted branches a value (bench/README, figure 6).
std::uint64_t EightDigits(std::uint32_t n) {
  const std::uint64_t high = n / 10000;
  const std::uint64_t halves = high | static_cast<std::uint64_t>(n - high * 10000) << 32;
  const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007F;
  const std::uint64_t quarters = hundreds | (halves - 100 * hundreds) << 16;
  const std::uint64_t tens = ((quarters * 103) >> 10) & 0x000F000F000F000F;
  const std::uint64_t digits = tens | (quarters - 10 * tens) << 8;
  if constexpr (std::endian::native == std::endian::big)
    return __builtin_bswap64(digits);
  return digits;
}

// Writes the sixteen decimal digits of n, below 10^16, leading zeros included, at `out`.
void WriteSixteenDigits(std::uint64_t n, char* out) {
  constexpr std::uint64_t kEight = 100'000'000;
  const std::uint64_t high = n / kEight;
  const std::uint64_t words[2] = {
      EightDigits(static_cast<std::uint32_t>(high)) + kZeroDigits,
      EightDigits(static_cast<std::uint32_t>(n - high * kEight)) + kZeroDigits};
  std::memcpy(out, words, sizeof words);
}

// Room for the digits of a coefficient, written in whole blocks of sixteen, and for a block more
// to be read after them.
constexpr int kDigitBlock = 16;
constexpr int kDigitRoom = 3 * kDigitBlock;

// Writes the `count` digits of a coefficient, leading zeros up to the start of `room` before them,
// so that they end at room + kDigitRoom, and returns where they start.
const char* WriteCoefficientDigits(Uint128 n, int count, char* room) {
  char* const last = room + kDigitRoom - kDigitBlock;
  if (count <= kDigitBlock) {
    WriteSixteenDigits(static_cast<std::uint64_t>(n), last);
  } else {
    const Uint128 unit = kPowersOfTen[kDigitBlock];
    const auto high = static_cast<std::uint64_t>(n / unit);  // below 10^18
    WriteSixteenDigits(static_cast<std::uint64_t>(n - high * unit), last);
    const auto top = high / static_cast<std::uint64_t>(unit);
    WriteSixteenDigits(high - top * static_cast<std::uint64_t>(unit), last - kDigitBlock);
    if (count > 2 * kDigitBlock)
      WriteSixteenDigits(top, room);
  }
  return room + kDigitRoom - count;
}

// How many of the digits before `end` are '0', counting back to the first other one, which comes
// before. Eight digits a word: once the zeros are taken off, the last digit other than '0' is the
// highest byte of the word that is not 0.
int TrailingZeros(const char* end) {
  int zeros = 0;
  while (true) {
    std::uint64_t word;
    std::memcpy(&word, end - zeros - 8, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
      word = __builtin_bswap64(word);
    word ^= kZeroDigits;
    if (word != 0)
      return zeros + __builtin_clzll(word) / 8;
    zeros += 8;
  }
}

// Writes `count` '0', and up to kDigitBlock - 1 after them, which `to` has room for, in blocks as
// CopyInBlocks copies, and returns where they end.
char* ZerosInBlocks(int count, char* to) {
  std::memset(to, '0', kDigitBlock);
  for (int i = kDigitBlock; i < count; i += kDigitBlock)
    std::memset(to + i, '0', kDigitBlock);
  return to + count;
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

// The coefficient is rounded to the form's digits, then written as text in blocks, and its trailing
// zeros are left off; then the digits are laid out in blocks, with room after the text, which is
// then moved to `out` in one block of kMaxNumberText.
char* WriteNumber(Decimal value, const NumberForm& form, char* out) {
  const Decimal::Parts p = value.parts();
  char text[kMaxNumberText + kDigitBlock];
  char* t = text;
  if (p.negative)
    *t++ = '-';
  else if (form.blankBeforePositive)
    *t++ = ' ';
  if (p.coefficient == 0) {
    *t++ = '0';
    std::memcpy(out, text, kMaxNumberText);
    return out + (t - text);
  }
  Uint128 coefficient = p.coefficient;
  int count = DigitCount(coefficient);
  int exponent = p.exponent + count - 1;  // of the first digit
  if (count > form.digits) {
    // A tie goes away from zero.
    const RoundedDigits r =
        RoundDigits(coefficient, p.exponent, Tail::None, form.digits,
                    std::numeric_limits<std::int64_t>::min(), Ties::AwayFromZero);
    coefficient = r.coefficient;
    count = form.digits;
    exponent = static_cast<int>(r.exponent) + count - 1;
    if (exponent > kGreatestFirstDigitExponent) {
      // Rounding up the largest values would show a number beyond the range, which reads back as
      // an overflow; they show the largest number of the form's digits instead.
      coefficient = kPowersOfTen[form.digits] - 1;
      exponent = kGreatestFirstDigitExponent;
    }
  }
  char room[kDigitRoom + kDigitBlock];
  const char* const digits = WriteCoefficientDigits(coefficient, count, room);
  count -= TrailingZeros(room + kDigitRoom);

  if (exponent >= form.leastFixed && exponent <= form.mostFixed) {
    if (exponent < 0) {
      // "0.", then the zeros after the point: as many zeros, the second one a point.
      char* const zeros = t;
      t = ZerosInBlocks(1 - exponent, t);
      zeros[1] = '.';
      t = CopyInBlocks<kDigitBlock>(digits, count, t);
    } else if (const int whole = exponent + 1; count <= whole) {
      t = ZerosInBlocks(whole - count, CopyInBlocks<kDigitBlock>(digits, count, t));
    } else {
      t = CopyInBlocks<kDigitBlock>(digits, whole, t);
      *t++ = '.';
      t = CopyInBlocks<kDigitBlock>(digits + whole, count - whole, t);
    }
  } else {
    *t++ = digits[0];
    if (count > 1) {
      *t++ = '.';
      t = CopyInBlocks<kDigitBlock>(digits + 1, count - 1, t);
    }
    *t++ = form.exponentLetter;
    *t++ = exponent < 0 ? '-' : '+';
    const int size = exponent < 0 ? -exponent : exponent;
    char shown[8];
    const char* const end = std::to_chars(shown, shown + sizeof shown, size).ptr;
    t = std::fill_n(t, std::max<std::ptrdiff_t>(0, form.exponentDigits - (end - shown)), '0');
    t = std::copy(static_cast<const char*>(shown), end, t);
  }
  std::memcpy(out, text, kMaxNumberText);
  return out + (t - text);
}

char* WriteDisplayText(const Value& value, bool exact, char* out) {
  if (!value)
    return out;
  return WriteNumber(*value, exact ? kExactDisplayForm : kDisplayForm, out);
}

// Written as ASCII, then widened.
std::u16string DisplayText(const Value& value, bool exact) {
  char text[kMaxDisplayText];
  const char* const end = WriteDisplayText(value, exact, text);
  return {static_cast<const char*>(text), end};
}

}  // namespace numora
