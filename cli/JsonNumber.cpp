#include "cli/JsonNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace numora::cli {

namespace {

// Most digits before the point in fixed notation, and the place of the point, counted from the
// first digit, below which the notation is no longer fixed.
constexpr int kMostWholeDigits = 15;
constexpr int kLeastPointPlace = -4;

}  // namespace

// std::to_chars finds the shortest digits, in scientific notation (`d.ddde+XX`); they are then
// laid out anew from their digits and the place of the point.
char* WriteJsonNumber(double number, char* out) {
  if (std::signbit(number)) {
    *out++ = '-';
    number = -number;
  }
  if (number == 0) {
    return std::copy_n("0.0", 3, out);
  }
  char scientific[kMaxJsonNumber];
  const char* const end = std::to_chars(scientific, scientific + sizeof scientific, number,
                                        std::chars_format::scientific)
                              .ptr;
  char digits[kMaxJsonNumber];
  int count = 0;  // how many digits
  const char* p = scientific;
  for (; *p != 'e'; ++p) {
    if (*p != '.') {
      digits[count++] = *p;
    }
  }
  ++p;  // the "e"
  const bool negativeExponent = *p++ == '-';
  int exponent = 0;
  std::from_chars(p, end, exponent);
  exponent = negativeExponent ? -exponent : exponent;

  const int point = exponent + 1;  // digits before the point; 0 or less: zeros after it
  if (count <= point && point <= kMostWholeDigits) {
    out = std::copy_n(digits, count, out);
    out = std::fill_n(out, point - count, '0');
    return std::copy_n(".0", 2, out);
  }
  if (0 < point && point <= kMostWholeDigits) {
    out = std::copy_n(digits, point, out);
    *out++ = '.';
    return std::copy_n(digits + point, count - point, out);
  }
  if (kLeastPointPlace < point && point <= 0) {
    out = std::copy_n("0.", 2, out);
    out = std::fill_n(out, -point, '0');
    return std::copy_n(digits, count, out);
  }
  *out++ = digits[0];
  if (count > 1) {
    *out++ = '.';
    out = std::copy_n(digits + 1, count - 1, out);
  }
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  const int size = exponent < 0 ? -exponent : exponent;
  if (size < 10) {
    *out++ = '0';
  }
  return std::to_chars(out, out + 3, size).ptr;
}

}  // namespace numora::cli
