// The display text of a value, as bytes and as 16-bit text: chosen values where the rounding or
// the notation changes, and sweeps over many decimals against a rendering made here from their
// digits as a string, rounded by hand.

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "runtime/NumberText.h"
#include "tests/support/Support.h"

namespace numora::test {
namespace {

// What the runtime writes as bytes, for an exact value or one that is not.
std::string Written(const Value& value, bool exact) {
  char text[kMaxDisplayText];
  return {text, WriteDisplayText(value, exact, text)};
}

std::string Narrowed(std::u16string_view text) {
  return {text.begin(), text.end()};
}

// The calculator's text laid out from the coefficient's digits as a string: an exact value with
// all of them, any other rounded to 15 digits with ties away from zero by adding one to the digit
// string; trailing zeros dropped; plain digits from 1E-06 up to below 10 to the number of digits.
std::string Rendered(const Value& value, bool exact) {
  const std::size_t most = exact ? 34 : 15;
  if (!value)
    return "";
  const Decimal::Parts p = value->parts();
  std::string out = p.negative ? "-" : " ";
  if (p.coefficient == 0)
    return out + "0";
  std::string digits = CoefficientDigits(p.coefficient);
  int exponent = p.exponent + static_cast<int>(digits.size()) - 1;
  if (digits.size() > most) {
    const bool up = digits[most] >= '5';
    digits.resize(most);
    for (std::size_t k = most; up && k-- > 0;) {
      if (digits[k] != '9') {
        ++digits[k];
        break;
      }
      digits[k] = '0';
      if (k == 0) {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++exponent;
      }
    }
  }
  // Past the largest decimal, 9.999...E+6144, the text would read back as an overflow: it stays
  // at the largest number of fifteen digits.
  if (exponent > 6144) {
    digits = std::string(most, '9');
    exponent = 6144;
  }
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();
  if (exponent >= -6 && exponent < static_cast<int>(most)) {
    if (exponent < 0)
      return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    const auto whole = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= whole)
      return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1)
    out += "." + digits.substr(1);
  const int size = exponent < 0 ? -exponent : exponent;
  return out + (exponent < 0 ? "E-" : "E+") + (size < 10 ? "0" : "") + std::to_string(size);
}

struct ValueCase {
  std::string name;
  Value value;
  std::string text;  // as the calculator shows it
  bool exact = false;
};

void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.name;
}

class DisplayTextOf : public ::testing::TestWithParam<ValueCase> {};

TEST_P(DisplayTextOf, IsTheCalculatorsText) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(Written(c.value, c.exact), c.text) << ValueText(c.value);
  EXPECT_EQ(Narrowed(DisplayText(c.value, c.exact)), c.text) << ValueText(c.value);
  EXPECT_EQ(Rendered(c.value, c.exact), c.text) << ValueText(c.value);
}

ValueCase Of(std::string name, std::string_view value, std::string text) {
  return {std::move(name), DecimalOf(value), std::move(text)};
}

// An exact value: shown with every digit.
ValueCase Exact(std::string name, std::string_view value, std::string text) {
  return {std::move(name), DecimalOf(value), std::move(text), true};
}

INSTANTIATE_TEST_SUITE_P(
    Values, DisplayTextOf,
    ::testing::Values(
        ValueCase{"NoValue", Value{}, ""}, Of("One", "1", " 1"), Of("Whole", "25", " 25"),
        Of("Counter", "-32768", "-32768"), Of("Zero", "0", " 0"),
        Of("ZeroWithPlaces", "0.000", " 0"),
        ValueCase{"ProductOfZeroAndMinusOne", Decimal(0) * Decimal(-1), " 0"},
        Of("TrailingZeros", "2.500", " 2.5"), Of("WholeWithPlaces", "1.000E3", " 1000"),
        Of("Negative", "-2.5", "-2.5"), Of("Cent", "0.01", " 0.01"),
        ValueCase{"Third", Decimal(1) / Decimal(3), " 0.333333333333333"},
        ValueCase{"TwoThirds", Decimal(2) / Decimal(3), " 0.666666666666667"},
        ValueCase{"ThirdTimesThree", Decimal(1) / Decimal(3) * Decimal(3), " 1"},
        ValueCase{"SquareRootOfTwo", Power(Decimal(2), DecimalOf("0.5")), " 1.4142135623731"},
        Of("SmallestFixed", "0.000001", " 0.000001"), Of("BelowFixed", "1E-07", " 1E-07"),
        Of("SmallNegative", "-1.32679489667753E-06", "-0.00000132679489667753"),
        Of("BelowFixedWithDigits", "9.69631300443403E-07", " 9.69631300443403E-07"),
        Of("TieRoundsUpIntoTheSmallestFixed", "9.999999999999995E-07", " 0.000001"),
        Of("FifteenDigits", "123456789012345", " 123456789012345"),
        Of("LargestWholeWithoutExponent", "999999999999999", " 999999999999999"),
        Of("OneE14", "1E14", " 100000000000000"), Of("OneE15", "1E15", " 1E+15"),
        Of("EighteenDigits", "123456789012345678", " 1.23456789012346E+17"),
        // Ties at the fifteenth digit go away from zero; just below a tie they do not.
        Of("TieAwayFromZero", "1.000000000000005", " 1.00000000000001"),
        Of("NegativeTieAwayFromZero", "-1.000000000000005", "-1.00000000000001"),
        Of("TieOfAnEvenDigit", "1.000000000000025", " 1.00000000000003"),
        Of("JustBelowATie", "1.000000000000004999999999999999999", " 1"),
        Of("JustAboveATie", "1.000000000000005000000000000000001", " 1.00000000000001"),
        Of("TieRoundsUpToAPowerOfTen", "999999999999999.5", " 1E+15"),
        Of("TieRoundsUpIntoFixed", "0.00009999999999999995", " 0.0001"),
        Of("RoundsUpToTen", "9.9999999999999999", " 10"), Of("Huge", "1E39", " 1E+39"),
        Of("BeyondTheDoubleRange", "1E309", " 1E+309"),
        // The largest values would round up past the range, so they show the largest number of
        // fifteen digits, which reads back within it.
        Of("Largest", "9.999999999999999999999999999999999E6144", " 9.99999999999999E+6144"),
        Of("NegativeLargest", "-9.9999999999999995E6144", "-9.99999999999999E+6144"),
        Of("LargestThatRoundsDown", "9.99999999999999499E6144", " 9.99999999999999E+6144"),
        Of("BelowTheLargestRoundsUp", "9.9999999999999949E6143", " 9.99999999999999E+6143"),
        Of("JustBelowTheLargestExponent", "9.9999999999999999E6143", " 1E+6144"),
        Of("FourDigitExponent", "1.5E-1234", " 1.5E-1234"), Of("Smallest", "1E-6176", " 1E-6176"),
        Of("SmallestWithDigits", "1234567890123456789012345678901234E-6176",
           " 1.23456789012346E-6143"),
        // An exact value shows all its digits, up to 34, plain below 10^34.
        Exact("ExactPowerOfTwo", "1267650600228229401496703205376",
              " 1267650600228229401496703205376"),
        Exact("ExactProduct", "123456789012345678900", " 123456789012345678900"),
        Exact("ExactOneE15", "1E15", " 1000000000000000"),
        Exact("ExactLargestPlain", "9999999999999999999999999999999999",
              " 9999999999999999999999999999999999"),
        Exact("ExactOneE34", "1E34", " 1E+34"), Exact("ExactSmall", "0.00001", " 0.00001"),
        Exact("ExactSmallestPlain", "0.000001", " 0.000001"),
        Exact("ExactBelowPlain", "9.5367431640625E-07", " 9.5367431640625E-07"),
        Exact("ExactNegativeWithAllDigits", "-0.1234567890123456789012345678901234",
              "-0.1234567890123456789012345678901234"),
        Exact("ExactTrailingZerosDropped", "2.5000", " 2.5"), Exact("ExactZero", "0", " 0"),
        Exact("ExactLargest", "9.999999999999999999999999999999999E6144",
              " 9.999999999999999999999999999999999E+6144"),
        Exact("ExactSmallest", "1E-6176", " 1E-6176")),
    [](const auto& info) { return info.param.name; });

// Sweeps: every value a generator gives is written as the rendering lays it out, as an exact value
// and as one that is not, and the 16-bit text is the same text widened.
struct SweepCase {
  std::string name;
  std::function<Decimal(std::mt19937_64&)> value;
};

void PrintTo(const SweepCase& c, std::ostream* os) {
  *os << c.name;
}

class DisplayTextSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(DisplayTextSweep, IsTheRoundedValue) {
  const SweepCase& c = GetParam();
  std::mt19937_64 random(42);
  int failures = 0;
  for (int i = 0; i < 200'000 && failures < 10; ++i) {
    const Value value = c.value(random);
    for (const bool exact : {false, true}) {
      const std::string written = Written(value, exact);
      const std::string rendered = Rendered(value, exact);
      const std::string widened = Narrowed(DisplayText(value, exact));
      if (written != rendered || widened != written) {
        ++failures;
        ADD_FAILURE() << ValueText(value) << (exact ? " exact" : "") << ": wrote \"" << written
                      << "\" and \"" << widened << "\", expected \"" << rendered << "\"";
      }
    }
  }
}

// A coefficient of 1 to 34 random digits.
Uint128 Coefficient(std::mt19937_64& r) {
  const int digits = 1 + static_cast<int>(r() % kDecimalDigits);
  return (static_cast<Uint128>(r()) << 64 | r()) % kPowersOfTen[digits];
}

INSTANTIATE_TEST_SUITE_P(
    Values, DisplayTextSweep,
    ::testing::Values(
        // Any coefficient at any exponent.
        SweepCase{"AnyDecimal",
                  [](std::mt19937_64& r) {
                    return Decimal::FromParts(Coefficient(r),
                                              kLeastExponent + static_cast<int>(r() % 12288),
                                              r() % 2 == 0);
                  }},
        // Everyday magnitudes, around where the notation changes.
        SweepCase{"EverydayMagnitude",
                  [](std::mt19937_64& r) {
                    return Decimal::FromParts(Coefficient(r), static_cast<int>(r() % 60) - 45,
                                              r() % 2 == 0);
                  }},
        // Exactly halfway between two texts of 15 digits, or a unit of the 34th digit either side.
        SweepCase{"NearHalfway",
                  [](std::mt19937_64& r) {
                    const Uint128 fifteen = 100'000'000'000'000 + r() % 900'000'000'000'000;
                    const Uint128 half = (fifteen * 10 + 5) * kPowersOfTen[18];
                    const Uint128 near = half - 1 + r() % 3;
                    return Decimal::FromParts(near, static_cast<int>(r() % 40) - 50, r() % 2 == 0);
                  }},
        // Nines that round up to the next power of ten.
        SweepCase{"Nines",
                  [](std::mt19937_64& r) {
                    const int digits = 15 + static_cast<int>(r() % 20);
                    return Decimal::FromParts(kPowersOfTen[digits] - 1 - r() % 3,
                                              static_cast<int>(r() % 40) - 50, false);
                  }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace numora::test
