// The number of a JSON line: chosen values where the notation changes, and sweeps over many
// doubles, each of which must be the shortest text that reads back as the same double, in the
// notation the JSON library's public serialiser gives it. (That serialiser's digits are not
// always the shortest: for about one double in fifty it writes 17 digits where 16 suffice.)

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <system_error>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/JsonNumber.h"

namespace numora::test {
namespace {

std::string Written(double number) {
  char text[cli::kMaxJsonNumber];
  return {text, cli::WriteJsonNumber(number, text)};
}

// The value and its bits, for failure messages.
std::string Describe(double number) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (0x%016llx)", number,
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(number)));
  return text;
}

struct NumberCase {
  std::string name;
  double number;
  std::string text;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << c.name;
}

class JsonNumberOf : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumberOf, IsTheShortestTextInJsonForm) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(Written(c.number), c.text) << Describe(c.number);
  EXPECT_EQ(nlohmann::json(c.number).dump(), c.text) << Describe(c.number);
}

INSTANTIATE_TEST_SUITE_P(
    Values, JsonNumberOf,
    ::testing::Values(NumberCase{"Zero", 0.0, "0.0"}, NumberCase{"MinusZero", -0.0, "-0.0"},
                      NumberCase{"Whole", 12.0, "12.0"}, NumberCase{"Negative", -3.0, "-3.0"},
                      NumberCase{"Fraction", 2.5, "2.5"},
                      NumberCase{"Sum", 0.1 + 0.2, "0.30000000000000004"},
                      NumberCase{"Third", 1.0 / 3, "0.3333333333333333"},
                      NumberCase{"SqrtTwo", 1.4142135623730951, "1.4142135623730951"},
                      NumberCase{"FourPlaces", 0.0001, "0.0001"},
                      NumberCase{"FourPlacesMore", 0.00012345, "0.00012345"},
                      NumberCase{"FivePlaces", 0.00001, "1e-05"},
                      NumberCase{"FivePlacesMore", -0.000012345, "-1.2345e-05"},
                      NumberCase{"FifteenWholeDigits", 999999999999999.0, "999999999999999.0"},
                      NumberCase{"FifteenWholeDigitsAndAFraction", 123456789012345.6,
                                 "123456789012345.6"},
                      NumberCase{"OneE15", 1e15, "1e+15"},
                      NumberCase{"SixteenDigits", 1234567890123456.0, "1.234567890123456e+15"},
                      NumberCase{"FromASingle", 9.999999778196308e+21, "9.999999778196308e+21"},
                      NumberCase{"Large", 1e300, "1e+300"},
                      NumberCase{"Largest", DBL_MAX, "1.7976931348623157e+308"},
                      NumberCase{"SmallestNormal", DBL_MIN, "2.2250738585072014e-308"},
                      NumberCase{"Subnormal", 4.9406564584124654e-324, "5e-324"}),
    [](const auto& info) { return info.param.name; });

// The notation of a JSON number, apart from its digits: in scientific notation its exponent, else
// the sign, the zeros up to the first other digit and where the point stands.
std::string Notation(const std::string& text) {
  if (const std::size_t e = text.find('e'); e != std::string::npos) {
    return text.substr(e);
  }
  const std::size_t first = text.find_first_not_of("-0.");
  return text.substr(0, first) + " point at " + std::to_string(text.find('.'));
}

// How many significant digits a JSON number has.
std::size_t Digits(const std::string& text) {
  const std::string mantissa = text.substr(0, text.find('e'));
  const std::size_t first = mantissa.find_first_not_of("-0.");
  std::size_t last = mantissa.find_last_not_of("0.");
  std::size_t count = 0;
  for (std::size_t i = first; i != std::string::npos && i <= last; ++i) {
    count += mantissa[i] != '.';
  }
  return count;
}

// Whether a text is a JSON number that reads back as exactly `number`.
bool ReadsBackAs(const std::string& text, double number) {
  double read = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), read);
  return ec == std::errc() && end == text.data() + text.size() &&
         std::bit_cast<std::uint64_t>(read) == std::bit_cast<std::uint64_t>(number);
}

struct SweepCase {
  std::string name;
  std::function<double(std::mt19937_64&)> number;
};

void PrintTo(const SweepCase& c, std::ostream* os) {
  *os << c.name;
}

class JsonNumberSweep : public ::testing::TestWithParam<SweepCase> {};

// The written text reads back; one significant digit fewer, rounded to nearest, would not; and the
// notation is the library's, whose digits are never fewer.
TEST_P(JsonNumberSweep, IsTheShortestTextThatReadsBack) {
  const SweepCase& c = GetParam();
  std::mt19937_64 random(7);
  int failures = 0;
  for (int i = 0; i < 200'000 && failures < 10; ++i) {
    const double number = c.number(random);
    if (!std::isfinite(number)) {
      continue;
    }
    const std::string written = Written(number);
    const std::string library = nlohmann::json(number).dump();
    const std::size_t digits = Digits(written);
    char fewer[64] = "";
    if (digits > 1) {
      std::snprintf(fewer, sizeof fewer, "%.*e", static_cast<int>(digits) - 2, number);
    }
    if (!ReadsBackAs(written, number) || (digits > 1 && ReadsBackAs(fewer, number)) ||
        Notation(written) != Notation(library) || Digits(library) < digits) {
      ++failures;
      ADD_FAILURE() << Describe(number) << ": wrote " << written << ", the library " << library;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, JsonNumberSweep,
    ::testing::Values(
        // Any bit pattern of a double, so every exponent.
        SweepCase{"AnyDouble", [](std::mt19937_64& r) { return std::bit_cast<double>(r()); }},
        // Everyday magnitudes, around where the notation changes.
        SweepCase{"EverydayMagnitude",
                  [](std::mt19937_64& r) {
                    return std::ldexp(static_cast<double>(r() >> 11) * 0x1p-53,
                                      static_cast<int>(r() % 80) - 30);
                  }},
        // Decimals of a few digits, whose shortest text is short.
        SweepCase{"ShortDecimals",
                  [](std::mt19937_64& r) {
                    static constexpr double kScales[] = {1e-7, 1e-5, 1e-3, 1, 1e3, 1e12, 1e16};
                    return static_cast<double>(r() % 100'000) * kScales[r() % 7];
                  }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace numora::test
