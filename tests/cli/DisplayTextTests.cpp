// The display text numora-eval writes for a value is the runtime's DisplayText, character for
// character: for chosen values where the rounding or the notation changes, and for sweeps over
// many values of each representation.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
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

std::string Written(const Value& value) {
  numora::cli::Bytes out;
  numora::cli::AppendDisplayText(value, out);
  return std::string(out.view());
}

std::string Expected(const Value& value) {
  std::string text;
  for (char16_t c : numora::DisplayText(value))
    text.push_back(static_cast<char>(c));
  return text;
}

std::string Describe(const Value& value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s %.17g", value.index() == 2 ? "single" : "value",
                numora::AsDouble(value));
  return text;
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
  EXPECT_EQ(Written(c.value), Expected(c.value)) << Describe(c.value);
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, DisplayTextOf,
    ::testing::Values(
        ValueCase{"Empty", Value{}, ""}, ValueCase{"IntegerOne", std::int16_t{1}, " 1"},
        ValueCase{"LowestInteger", std::int16_t{-32768}, "-32768"},
        ValueCase{"SingleZero", 0.0f, " 0"}, ValueCase{"SingleMinusZero", -0.0f, " 0"},
        ValueCase{"SingleThree", 3.0f, " 3"}, ValueCase{"SingleNearPointThree", 0.3f, " 0.3"},
        ValueCase{"SingleNegative", -2.5f, "-2.5"},
        ValueCase{"SingleSevenDigits", 1234567.0f, " 1234567"},
        ValueCase{"SingleLargestWholeWithoutExponent", 9999999.0f, " 9999999"},
        ValueCase{"SingleTenMillion", 1e7f, " 1E+07"},
        // Eight digits take the exponent; the eighth rounds, a tie to the even digit.
        ValueCase{"SingleEightDigits", 12345678.0f, " 1.234568E+07"},
        ValueCase{"SingleTieToEvenDown", 12345685.0f, " 1.234568E+07"},
        ValueCase{"SingleTieToEvenUp", 12345675.0f, " 1.234568E+07"},
        ValueCase{"SingleRoundsUpToAPowerOfTen", 9999999.5f, " 1E+07"},
        ValueCase{"SingleSmallestFixed", 0.0001f, " 0.0001"},
        ValueCase{"SingleBelowFixed", 0.00001f, " 1E-05"},
        ValueCase{"SingleLargest", FLT_MAX, " 3.402823E+38"},
        ValueCase{"SingleSmallestNormal", FLT_MIN, " 1.175494E-38"},
        ValueCase{"SingleSubnormal", 1e-45f, " 1.401298E-45"},
        ValueCase{"SingleInfinity", kInfinity, " INF"},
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
  std::function<Value(std::mt19937_64&, std::size_t)> value;
  std::size_t count;
};

void PrintTo(const SweepCase& c, std::ostream* os) {
  *os << c.name;
}

class DisplayTextSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(DisplayTextSweep, MatchesTheRuntime) {
  const SweepCase& c = GetParam();
  std::mt19937_64 random(42);
  int failures = 0;
  for (std::size_t i = 0; i < c.count && failures < 10; ++i) {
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
        // Any bit pattern of a single or a double, so every exponent.
        SweepCase{"AnySingle",
                  [](std::mt19937_64& r, std::size_t) {
                    return Value{std::bit_cast<float>(static_cast<std::uint32_t>(r()))};
                  },
                  200'000},
        SweepCase{"AnyDouble",
                  [](std::mt19937_64& r, std::size_t) { return Value{std::bit_cast<double>(r())}; },
                  200'000},
        // Everyday magnitudes, where results mostly lie.
        SweepCase{"SingleOfEverydayMagnitude",
                  [](std::mt19937_64& r, std::size_t) {
                    return Value{
                        static_cast<float>(std::ldexp(static_cast<double>(r() >> 11) * 0x1p-53,
                                                      static_cast<int>(r() % 80) - 30))};
                  },
                  200'000},
        SweepCase{"DoubleOfEverydayMagnitude",
                  [](std::mt19937_64& r, std::size_t) {
                    return Value{std::ldexp(static_cast<double>(r() >> 11) * 0x1p-53,
                                            static_cast<int>(r() % 80) - 30)};
                  },
                  200'000},
        // Whole singles of eight digits ending in 5 are exactly halfway between two texts.
        SweepCase{"SingleHalfway",
                  [](std::mt19937_64&, std::size_t i) {
                    return Value{static_cast<float>(10'000'005 + 10 * i)};
                  },
                  676'721},
        // Whole doubles of sixteen digits ending in 5, likewise.
        SweepCase{"DoubleHalfway",
                  [](std::mt19937_64& r, std::size_t) {
                    return Value{static_cast<double>(1'000'000'000'000'000 +
                                                     (r() % 800'000'000'000'000) * 10 + 5)};
                  },
                  200'000},
        // Whole numbers around the most digits written without an exponent.
        SweepCase{"WholeSingles",
                  [](std::mt19937_64& r, std::size_t) {
                    return Value{static_cast<float>(r() % 20'000'000)};
                  },
                  200'000},
        SweepCase{"WholeDoubles",
                  [](std::mt19937_64& r, std::size_t i) {
                    const std::uint64_t limit = i % 2 == 0 ? 2'000'000'000'000'000 : 100'000;
                    return Value{static_cast<double>(r() % limit)};
                  },
                  200'000},
        // Products of small decimals, as sums and products of entries give.
        SweepCase{"SingleDecimalProducts",
                  [](std::mt19937_64& r, std::size_t) {
                    const float a = static_cast<float>(r() % 100'000) / 100.0f;
                    const float b = static_cast<float>(r() % 100'000) / 1000.0f;
                    return Value{a * b};
                  },
                  200'000}),
    [](const auto& info) { return info.param.name; });

}  // namespace
