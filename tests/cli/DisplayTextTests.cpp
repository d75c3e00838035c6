// The display text numora-eval writes for a value is the runtime's DisplayText, character for
// character: for chosen values where the rounding or the notation changes, and for sweeps over
// many doubles.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/Bytes.h"
#include "cli/DisplayText.h"
#include "runtime/NumberText.h"

namespace {

using numora::Value;

// The copy into a string is made while `out` is still alive, so the result does not depend on the
// buffer that the view looks into.
std::string Written(const Value& value) {
  numora::cli::Bytes out;
  numora::cli::AppendDisplayText(value, out);
  return std::string(out.view());
}

// Narrows the runtime's UTF-16 text to bytes unit by unit, which keeps the text only while it is
// ASCII, as digits, signs, the point, E, INF and NAN are.
std::string Expected(const Value& value) {
  std::string text;
  for (char16_t c : numora::DisplayText(value))
    text.push_back(static_cast<char>(c));
  return text;
}

std::string Describe(const Value& value) {
  char text[64];
  // Seventeen significant digits tell any two doubles apart, so a failure message identifies the
  // value even where its display text, rounded to 15 digits, does not.
  std::snprintf(text, sizeof text, "%s %.17g", value ? "value" : "no value",
                numora::AsDouble(value));
  return text;
}

struct ValueCase {
  std::string name;
  Value value;
  std::string text;  // as the calculator shows it
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ValueCase.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.name;
}

class DisplayTextOf : public ::testing::TestWithParam<ValueCase> {};

// The literal pins the text itself; the second check alone would pass if both writers made the
// same mistake.
TEST_P(DisplayTextOf, IsTheCalculatorsText) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(Written(c.value), c.text) << Describe(c.value);
  EXPECT_EQ(Written(c.value), Expected(c.value)) << Describe(c.value);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The expected texts hold a blank where a minus sign would stand, and at most 15 significant
// digits without trailing zeros. For 1000000000000005 the sixteenth digit is a tie, which goes to
// the even neighbour, leaving 1E+15. The case names become test names, so they must be unique and
// free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Values, DisplayTextOf,
    ::testing::Values(
        ValueCase{"NoValue", Value{}, ""}, ValueCase{"One", 1.0, " 1"},
        ValueCase{"Counter", -32768.0, "-32768"}, ValueCase{"Zero", 0.0, " 0"},
        ValueCase{"MinusZero", -0.0, " 0"}, ValueCase{"Three", 3.0, " 3"},
        ValueCase{"NearPointThree", 0.1 + 0.2, " 0.3"}, ValueCase{"Negative", -2.5, "-2.5"},
        ValueCase{"Difference", 100 - 99.9, " 0.0999999999999943"},
        ValueCase{"Third", 1.0 / 3, " 0.333333333333333"},
        ValueCase{"SmallestFixed", 0.0001, " 0.0001"}, ValueCase{"BelowFixed", 0.00001, " 1E-05"},
        ValueCase{"Largest", DBL_MAX, " 1.79769313486232E+308"},
        ValueCase{"SmallestNormal", DBL_MIN, " 2.2250738585072E-308"},
        ValueCase{"Subnormal", 4.9406564584124654e-324, " 4.94065645841247E-324"},
        ValueCase{"Infinity", kInfinity, " INF"},
        ValueCase{"DoubleSqrtTwo", 1.4142135623730951, " 1.4142135623731"},
        ValueCase{"DoubleTwelve", 12.0, " 12"},
        ValueCase{"DoubleLargestWholeWithoutExponent", 999999999999999.0, " 999999999999999"},
        ValueCase{"DoubleOneE15", 1e15, " 1E+15"},
        ValueCase{"DoubleSixteenDigits", 1234567890123456.0, " 1.23456789012346E+15"},
        ValueCase{"DoubleTieToEven", 1000000000000005.0, " 1E+15"},
        ValueCase{"DoubleLarge", 1e300, " 1E+300"},
        ValueCase{"DoubleSmall", -1.32679489667753e-06, "-1.32679489667753E-06"},
        ValueCase{"DoubleNaN", std::numeric_limits<double>::quiet_NaN(), " NAN"}),
    [](const auto& info) { return info.param.name; });

// Sweeps: every value a generator gives is written as the runtime writes it.
struct SweepCase {
  std::string name;
  // Gets the random engine and the index of the value, for a generator that alternates between
  // ranges.
  std::function<Value(std::mt19937_64&, std::size_t)> value;
  std::size_t count;
};

void PrintTo(const SweepCase& c, std::ostream* os) {
  *os << c.name;
}

class DisplayTextSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(DisplayTextSweep, MatchesTheRuntime) {
  const SweepCase& c = GetParam();
  // The fixed seed repeats the same values on each run, and an engine of its own keeps one sweep
  // from shifting the values of another.
  std::mt19937_64 random(42);
  int failures = 0;
  // Stops at the tenth mismatch, so that a broken writer does not flood the log with 200,000
  // messages.
  for (std::size_t i = 0; i < c.count && failures < 10; ++i) {
    // Drawn once and kept, since another call would advance the engine and give the two writers
    // different values.
    const Value value = c.value(random, i);
    const std::string written = Written(value);
    const std::string expected = Expected(value);
    if (written != expected) {
      ++failures;
      ADD_FAILURE() << Describe(value) << ": wrote \"" << written << "\", expected \"" << expected
                    << "\"";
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
                    // The upper 53 bits scaled by 2^-53 give a fraction from 0 to just below 1,
                    // and the exponent runs from -30 to 49. A fraction of 0.5 with exponent 49
                    // gives 2^48, or 281474976710656.
                    return Value{std::ldexp(static_cast<double>(r() >> 11) * 0x1p-53,
                                            static_cast<int>(r() % 80) - 30)};
                  },
                  200'000},
        // Whole doubles of sixteen digits ending in 5 are exactly halfway between two texts.
        SweepCase{"DoubleHalfway",
                  [](std::mt19937_64& r, std::size_t) {
                    // The largest value is 8999999999999995, below 2^53, so each converts to a
                    // double exactly and stays a true tie. 1000000000000015, for one, lies halfway
                    // between 1.00000000000001E+15 and 1.00000000000002E+15.
                    return Value{static_cast<double>(1'000'000'000'000'000 +
                                                     (r() % 800'000'000'000'000) * 10 + 5)};
                  },
                  200'000},
        // Whole numbers around the most digits written without an exponent.
        SweepCase{"WholeDoubles",
                  [](std::mt19937_64& r, std::size_t i) {
                    // Even indexes draw below 2E+15, so about half of those need an exponent; odd
                    // ones stay below 100,000.
                    const std::uint64_t limit = i % 2 == 0 ? 2'000'000'000'000'000 : 100'000;
                    return Value{static_cast<double>(r() % limit)};
                  },
                  200'000},
        // Sums, differences and products of small decimals, as everyday entries give.
        SweepCase{"DecimalProducts",
                  [](std::mt19937_64& r, std::size_t) {
                    const double a = static_cast<double>(r() % 100'000) / 100.0;
                    const double b = static_cast<double>(r() % 100'000) / 1000.0;
                    // Multiplied as doubles, so the binary error is part of the value: 0.1 * 0.2
                    // gives 0.020000000000000004, which 15 digits show as 0.02.
                    return Value{a * b};
                  },
                  200'000},
        SweepCase{"DecimalDifferences",
                  [](std::mt19937_64& r, std::size_t) {
                    const double a = static_cast<double>(r() % 10'000'000) / 100.0;
                    const double b = static_cast<double>(r() % 10'000'000) / 1000.0;
                    // Close operands cancel their leading digits and bring the error into view:
                    // 100 - 99.9 shows as 0.0999999999999943. The result is negative when b is the
                    // larger.
                    return Value{a - b};
                  },
                  200'000}),
    [](const auto& info) { return info.param.name; });

}  // namespace
