// The display text of a value, as bytes and as 16-bit text: chosen values where the rounding or
// the notation changes, and sweeps over many doubles against a rendering made here from the C
// library's exactly rounded digits.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "runtime/NumberText.h"
#include "tests/support/Support.h"

namespace numora::test {
namespace {

// What the runtime writes as bytes.
std::string Written(const Value& value) {
  char text[kMaxDisplayText];
  return {text, WriteDisplayText(value, text)};
}

std::string Narrowed(std::u16string_view text) {
  return {text.begin(), text.end()};
}

// The value, its bits and its nearest 17 digits, for failure messages.
std::string Describe(const Value& value) {
  if (!value) {
    return "no value";
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (0x%016llx)", *value,
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(*value)));
  return text;
}

// The calculator's text laid out from the 15 significant digits and the exponent that the C
// library's "%.14e" gives, which rounds the exact binary value to nearest, ties to even.
std::string Rendered(const Value& value) {
  if (!value) {
    return "";
  }
  const double number = *value;
  std::string out = std::signbit(number) && number != 0 ? "-" : " ";
  const double magnitude = std::fabs(number);
  if (std::isinf(magnitude)) {
    return out + "INF";
  }
  if (std::isnan(magnitude)) {
    return out + "NAN";
  }
  if (magnitude == 0) {
    return out + "0";
  }
  char text[40];
  std::snprintf(text, sizeof text, "%.14e", magnitude);  // d.dddddddddddddde+XX
  std::string digits = text[0] + std::string(text + 2, 14);
  const int exponent = std::atoi(text + 17);
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
  }
  if (exponent >= -4 && exponent < 15) {
    if (exponent < 0) {
      return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    const auto whole = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= whole) {
      return out + digits + std::string(whole - digits.size(), '0');
    }
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) {
    out += "." + digits.substr(1);
  }
  const int size = std::abs(exponent);
  return out + (exponent < 0 ? "E-" : "E+") + (size < 10 ? "0" : "") + std::to_string(size);
}

struct ValueCase {
  std::string name;
  Value value;
  std::string text;  // as the calculator shows it
};

void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.name;
}

class DisplayTextOf : public ::testing::TestWithParam<ValueCase> {};

TEST_P(DisplayTextOf, IsTheCalculatorsText) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(Written(c.value), c.text) << Describe(c.value);
  EXPECT_EQ(Narrowed(DisplayText(c.value)), c.text) << Describe(c.value);
  EXPECT_EQ(Rendered(c.value), c.text) << Describe(c.value);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, DisplayTextOf,
    ::testing::Values(
        ValueCase{"NoValue", Value{}, ""}, ValueCase{"One", 1.0, " 1"},
        ValueCase{"Whole", 25.0, " 25"}, ValueCase{"Counter", -32768.0, "-32768"},
        ValueCase{"CounterTop", 32767.0, " 32767"}, ValueCase{"Zero", 0.0, " 0"},
        ValueCase{"MinusZero", -0.0, " 0"}, ValueCase{"NearPointThree", 0.1 + 0.2, " 0.3"},
        ValueCase{"Negative", -2.5, "-2.5"}, ValueCase{"NegativeFraction", -0.5, "-0.5"},
        ValueCase{"Difference", 100 - 99.9, " 0.0999999999999943"},
        ValueCase{"Third", 1.0 / 3, " 0.333333333333333"},
        ValueCase{"NearlyHalf", 0.4999996169872557, " 0.499999616987256"},
        ValueCase{"SqrtTwo", 1.4142135623730951, " 1.4142135623731"},
        ValueCase{"SmallestFixed", 0.0001, " 0.0001"}, ValueCase{"BelowFixed", 0.00001, " 1E-05"},
        ValueCase{"SmallNegative", -1.32679489667753e-06, "-1.32679489667753E-06"},
        ValueCase{"WholeBeyondSingles", 16777217.0, " 16777217"},
        ValueCase{"FifteenDigits", 123456789012345.0, " 123456789012345"},
        ValueCase{"LargestWholeWithoutExponent", 999999999999999.0, " 999999999999999"},
        ValueCase{"RoundsUpToAPowerOfTen", 999999999999999.5, " 1E+15"},
        ValueCase{"RoundsUpIntoFixed", std::nextafter(0.0001, 0.0), " 0.0001"},
        ValueCase{"RoundsUpToTen", std::nextafter(10.0, 0.0), " 10"},
        ValueCase{"OneE15", 1e15, " 1E+15"},
        ValueCase{"SixteenDigits", 1234567890123456.0, " 1.23456789012346E+15"},
        ValueCase{"SeventeenDigits", 12345678901234567.0, " 1.23456789012346E+16"},
        ValueCase{"TieToEven", 1000000000000005.0, " 1E+15"}, ValueCase{"Huge", 1e39, " 1E+39"},
        ValueCase{"Large", 1e300, " 1E+300"},
        ValueCase{"Largest", DBL_MAX, " 1.79769313486232E+308"},
        ValueCase{"SmallestNormal", DBL_MIN, " 2.2250738585072E-308"},
        ValueCase{"Subnormal", 4.9406564584124654e-324, " 4.94065645841247E-324"},
        ValueCase{"Infinity", kInfinity, " INF"}, ValueCase{"MinusInfinity", -kInfinity, "-INF"},
        ValueCase{"NaN", std::numeric_limits<double>::quiet_NaN(), " NAN"}),
    [](const auto& info) { return info.param.name; });

// Sweeps: every value a generator gives is written as the rendering lays it out, and the 16-bit
// text is the same text widened.
struct SweepCase {
  std::string name;
  std::function<Value(std::mt19937_64&, std::size_t)> value;
  std::size_t count;
};

void PrintTo(const SweepCase& c, std::ostream* os) {
  *os << c.name;
}

class DisplayTextSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(DisplayTextSweep, IsTheRoundedValue) {
  const SweepCase& c = GetParam();
  std::mt19937_64 random(42);
  int failures = 0;
  for (std::size_t i = 0; i < c.count && failures < 10; ++i) {
    const Value value = c.value(random, i);
    const std::string written = Written(value);
    const std::string rendered = Rendered(value);
    const std::string widened = Narrowed(DisplayText(value));
    if (written != rendered || widened != written) {
      ++failures;
      ADD_FAILURE() << Describe(value) << ": wrote \"" << written << "\" and \"" << widened
                    << "\", expected \"" << rendered << "\"";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, DisplayTextSweep,
    ::testing::Values(
        // Any bit pattern of a double, so every exponent.
        SweepCase{"AnyDouble",
                  [](std::mt19937_64& r, std::size_t) { return Value{std::bit_cast<double>(r())}; },
                  200'000},
        // Everyday magnitudes, where results mostly lie.
        SweepCase{"DoubleOfEverydayMagnitude",
                  [](std::mt19937_64& r, std::size_t) {
                    return Value{std::ldexp(static_cast<double>(r() >> 11) * 0x1p-53,
                                            static_cast<int>(r() % 80) - 30)};
                  },
                  200'000},
        // Whole doubles of sixteen digits ending in 5 are exactly halfway between two texts.
        SweepCase{"DoubleHalfway",
                  [](std::mt19937_64& r, std::size_t) {
                    return Value{static_cast<double>(1'000'000'000'000'000 +
                                                     (r() % 800'000'000'000'000) * 10 + 5)};
                  },
                  200'000},
        // Whole numbers around the most digits written without an exponent.
        SweepCase{"WholeDoubles",
                  [](std::mt19937_64& r, std::size_t i) {
                    const std::uint64_t limit = i % 2 == 0 ? 2'000'000'000'000'000 : 100'000;
                    return Value{static_cast<double>(r() % limit)};
                  },
                  200'000},
        // A few units either side of a value halfway between two texts of 15 digits, at the
        // exponents of everyday results.
        SweepCase{"NearHalfwayOfFifteenDigits",
                  [](std::mt19937_64& r, std::size_t i) {
                    const double digits =
                        static_cast<double>(100'000'000'000'000 + r() % 900'000'000'000'000);
                    const int exponent = static_cast<int>(r() % 40) - 22;
                    double value = (digits + 0.5) * std::pow(10.0, exponent);
                    for (std::size_t step = 0; step < i % 4; ++step) {
                      value = std::nextafter(value, i % 8 < 4 ? 0.0 : HUGE_VAL);
                    }
                    return Value{value};
                  },
                  200'000},
        // A few units either side of a power of ten, where the exponent changes.
        SweepCase{"NearPowersOfTen",
                  [](std::mt19937_64& r, std::size_t i) {
                    double value = std::pow(10.0, static_cast<int>(r() % 60) - 15);
                    for (std::size_t step = 0; step < i % 5; ++step) {
                      value = std::nextafter(value, i % 10 < 5 ? 0.0 : HUGE_VAL);
                    }
                    return Value{value};
                  },
                  20'000},
        // Sums, differences and products of small decimals, as everyday entries give.
        SweepCase{"DecimalProducts",
                  [](std::mt19937_64& r, std::size_t) {
                    const double a = static_cast<double>(r() % 100'000) / 100.0;
                    const double b = static_cast<double>(r() % 100'000) / 1000.0;
                    return Value{a * b};
                  },
                  200'000},
        SweepCase{"DecimalDifferences",
                  [](std::mt19937_64& r, std::size_t) {
                    const double a = static_cast<double>(r() % 10'000'000) / 100.0;
                    const double b = static_cast<double>(r() % 10'000'000) / 1000.0;
                    return Value{a - b};
                  },
                  200'000}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace numora::test
