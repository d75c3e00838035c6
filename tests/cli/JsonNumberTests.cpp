// The number of a JSON line: chosen values where the notation changes, and a sweep over many
// decimals of every size, each of which must be valid JSON, carry the value's own digits and read
// back as the same value.

#include <cmath>
#include <cstdint>
#include <random>
#include <regex>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/JsonNumber.h"
#include "tests/support/Support.h"

namespace numora::test {
namespace {

std::string Written(Decimal number) {
  char text[cli::kMaxJsonNumber];
  return {text, cli::WriteJsonNumber(number, text)};
}

struct NumberCase {
  std::string name;
  Decimal number;
  std::string text;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << c.name;
}

class JsonNumberOf : public ::testing::TestWithParam<NumberCase> {};

// The grammar of a JSON number. (The JSON library turns away numbers beyond the double range,
// which JSON itself allows.)
bool IsJsonNumber(const std::string& text) {
  static const std::regex kNumber(R"(-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?)");
  return std::regex_match(text, kNumber);
}

TEST_P(JsonNumberOf, IsTheValuesDigitsAsJavaScriptWritesThem) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(Written(c.number), c.text) << c.name;
  EXPECT_TRUE(IsJsonNumber(c.text)) << c.text;
  // Within the double range the JSON library reads it as the nearest double.
  if (std::fabs(c.number.ToDouble()) < 1e308) {
    EXPECT_EQ(nlohmann::json::parse(c.text).get<double>(), c.number.ToDouble()) << c.text;
  }
}

NumberCase Of(std::string name, std::string_view value, std::string text) {
  return {std::move(name), DecimalOf(value), std::move(text)};
}

INSTANTIATE_TEST_SUITE_P(
    Values, JsonNumberOf,
    ::testing::Values(
        Of("Zero", "0", "0"), Of("ZeroWithPlaces", "0.000", "0"),
        NumberCase{"ProductOfZeroAndMinusOne", Decimal(0) * Decimal(-1), "0"},
        Of("Cents", "0.01", "0.01"), Of("Whole", "1024", "1024"), Of("Negative", "-3", "-3"),
        Of("TrailingZerosAfterThePoint", "2.500", "2.5"), Of("WholeWithPlaces", "1.000E3", "1000"),
        NumberCase{"Third", Decimal(1) / Decimal(3), "0.3333333333333333333333333333333333"},
        NumberCase{"SquareRootOfTwo", Power(Decimal(2), DecimalOf("0.5")),
                   "1.414213562373095048801688724209698"},
        Of("SixPlaces", "0.000001", "0.000001"),
        Of("SixPlacesMore", "-0.0000012345", "-0.0000012345"),
        Of("SevenPlaces", "0.00000015", "1.5e-7"),
        Of("TwentyOneWholeDigits", "999999999999999999999", "999999999999999999999"),
        Of("OneE21", "1E21", "1e+21"),
        Of("ThirtyFourDigits", "1234567890123456789012345678901234E5",
           "1.234567890123456789012345678901234e+38"),
        Of("BeyondTheDoubleRange", "1E309", "1e+309"),
        Of("Largest", "9.999999999999999999999999999999999E6144",
           "9.999999999999999999999999999999999e+6144"),
        Of("Smallest", "1E-6176", "1e-6176"), Of("NegativeSmall", "-2.5E-100", "-2.5e-100")),
    [](const auto& info) { return info.param.name; });

// Decimals of every size and length of coefficient: the text is a JSON number, carries as many
// significant digits as the coefficient without its trailing zeros, reads back as the same value,
// and is in e-notation exactly outside 10^-6 to 10^21.
TEST(JsonNumberSweep, ReadsBackAsTheSameValueInJavaScriptsNotation) {
  std::mt19937_64 random(7);
  int failures = 0;
  for (int i = 0; i < 100'000 && failures < 10; ++i) {
    const int digits = 1 + static_cast<int>(random() % kDecimalDigits);
    const Uint128 coefficient =
        (static_cast<Uint128>(random()) << 64 | random()) % kPowersOfTen[digits] + 1;
    const int exponent = i % 2 == 0 ? static_cast<int>(random() % 60) - 40
                                    : kLeastExponent + static_cast<int>(random() % 12288);
    const Decimal number = Decimal::FromParts(coefficient, exponent, random() % 2 == 0);
    const std::string written = Written(number);
    Uint128 c = coefficient;
    int exponentOfFirst = exponent + DigitCount(c) - 1;
    while (c % 10 == 0)
      c /= 10;
    const std::string mantissa = written.substr(0, written.find('e'));
    int shown = 0;
    const std::size_t last = mantissa.find_last_not_of("0.");
    for (std::size_t k = mantissa.find_first_not_of("-0."); k <= last; ++k)
      shown += mantissa[k] != '.';
    const bool plain = exponentOfFirst >= -6 && exponentOfFirst < 21;
    const bool valid = IsJsonNumber(written);
    if (!valid || !(DecimalOf(written) == number) || shown != DigitCount(c) ||
        plain != (written.find('e') == std::string::npos)) {
      ++failures;
      ADD_FAILURE() << "coefficient " << DigitsOf(static_cast<std::size_t>(coefficient % 1000000))
                    << "… exponent " << exponent << ": wrote " << written;
    }
  }
}

}  // namespace
}  // namespace numora::test
