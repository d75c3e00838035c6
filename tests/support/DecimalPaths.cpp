#include "tests/support/DecimalPaths.h"

#include <iterator>

#include "tests/support/Support.h"

namespace numora::test {

namespace {

// A word's bits spread over another word, so that one random word gives two.
std::uint64_t Mixed(std::uint64_t x) {
  x ^= x >> 31;
  x *= 0x7FB5D329728EA185ULL;
  x ^= x >> 27;
  x *= 0x81DADEF4BC2DD44DULL;
  return x ^ (x >> 33);
}

// The bits of a value: its parts, or that it is beyond the range.
bool SameBits(Decimal a, Decimal b) {
  if (a.beyondRange() || b.beyondRange())
    return a.beyondRange() == b.beyondRange();
  const Decimal::Parts x = a.parts();
  const Decimal::Parts y = b.parts();
  return x.coefficient == y.coefficient && x.exponent == y.exponent && x.negative == y.negative;
}

std::string Bits(Decimal d) {
  if (d.beyondRange())
    return "beyond the range";
  const Decimal::Parts p = d.parts();
  const std::string digits = CoefficientDigits(p.coefficient);
  return (p.negative ? "-" : "") + (digits.empty() ? "0" : digits) + "E" +
         std::to_string(p.exponent);
}

}  // namespace

Decimal DecimalOfShape(std::uint64_t digits, std::uint64_t coefficient, std::uint64_t exponent) {
  const int count = 1 + static_cast<int>(digits % kDecimalDigits);
  const Uint128 unit = kPowersOfTen[count];
  const Uint128 random = (static_cast<Uint128>(coefficient) << 64 | Mixed(coefficient)) % unit;
  Uint128 c = 0;
  switch ((digits >> 8) % 7) {
    case 0:
    case 1:
      c = random;
      break;
    case 2:
      c = unit - 1;
      break;
    case 3:
      c = unit / 10;
      break;
    case 4:
      c = unit / 2;
      break;
    case 5: {
      // Digits ending in zeros.
      const int zeros = static_cast<int>((digits >> 16) % static_cast<std::uint64_t>(count));
      c = random / kPowersOfTen[zeros] * kPowersOfTen[zeros];
      break;
    }
    default:
      // A power of ten and a few digits at the end: products and sums of such have digits that
      // land on a tie or a carry more often than random digits do.
      c = unit / 10 + random % 100'000;
      break;
  }
  int e = 0;
  const auto spread = static_cast<int>((exponent >> 8) % 1'000'000);
  switch (exponent % 8) {
    case 0:
    case 1:
    case 2:
    case 3:
      e = spread % 41 - 20;
      break;
    case 4:
    case 5:
      e = spread % 91 - 45;
      break;
    case 6:
      e = kLeastExponent + spread % 60;
      break;
    default:
      e = kGreatestExponent - spread % 60;
      break;
  }
  return Decimal::FromParts(c, e, ((exponent >> 40) & 1) != 0);
}

std::string IntegerPathsAgainstLibrary(Decimal a, Decimal b) {
  std::string out;
  const auto check = [&](const char* what, Decimal got, Decimal library) {
    if (!SameBits(got, library))
      out += std::string(what) + " gives " + Bits(got) + " instead of " + Bits(library) + "; ";
  };
  check("a + b", a + b, decimal_library::Sum(a, b));
  check("a - b", a - b, decimal_library::Difference(a, b));
  check("a * b", a * b, decimal_library::Product(a, b));
  if (!b.IsZero())
    check("a / b", a / b, decimal_library::Quotient(a, b));
  if ((a == b) != decimal_library::Equal(a, b))
    out += "a == b differs; ";
  if ((a < b) != decimal_library::Less(a, b))
    out += "a < b differs; ";
  const Decimal magnitude = a.IsNegative() ? -a : a;
  check("sqrt(|a|)", Power(magnitude, Decimal::FromParts(5, -1, false)),
        decimal_library::SquareRoot(magnitude));
  if (!out.empty())
    out += "a = " + Bits(a) + ", b = " + Bits(b);
  return out;
}

std::string ExactRootComesBack(Decimal root, std::uint64_t which) {
  constexpr int kPowers[] = {2, 4, 5, 8, 10, 20, 25};
  const int q = kPowers[which % std::size(kPowers)];
  Decimal base(1);
  for (int i = 0; i < q; ++i) {
    if (!decimal_integers::ExactProduct(base, root, base))
      return "";  // not exact: no exact root to come back to
  }
  if (root.IsZero() || root.IsNegative())
    return "";
  const Decimal got = Power(base, Decimal(1) / Decimal(q));
  if (SameValue(got, root))
    return "";
  return "(" + Bits(root) + ")^" + std::to_string(q) + " to the power 1/" + std::to_string(q) +
         " gives " + Bits(got);
}

}  // namespace numora::test
