#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/Degrees.h"
#include "runtime/NumberText.h"
#include "tests/support/Support.h"
#include "tests/support/TrueValues.h"

namespace numora::test {
namespace {

struct EvaluateCase {
  std::u16string entry;
  TableValue value;
  std::vector<Row> rows;
};

std::ostream& operator<<(std::ostream& os, const EvaluateCase& c) {
  return os << Escape(c.entry);
}

// A value written out in digits, for values a double literal cannot spell.
Decimal D(std::string_view text) {
  return DecimalOf(text);
}

// The sine of a number of degrees in radians, for the few angles without an exact value.
Decimal Sine(std::string_view degrees) {
  return SineOfDegrees(D(degrees));
}

class Evaluate : public ::testing::TestWithParam<EvaluateCase> {};

TEST_P(Evaluate, ValueAndRows) {
  const EvaluateCase& c = GetParam();
  SCOPED_TRACE("entry: " + Escape(c.entry));
  const Outcome outcome = Enter(c.entry);
  EXPECT_TRUE(SameValue(outcome.value, c.value))
      << "got " << ValueText(outcome.value) << ", want " << ValueText(c.value);
  EXPECT_EQ(Rows(outcome.errors), c.rows);
}

// Every number is a decimal of 34 digits: + - * / are exact, then rounded once; a faulty part
// counts as 1.
const EvaluateCase kCases[] = {
    {u"2+3*4", 14.0, {}},
    {u"2*3+4*5", 26.0, {}},
    {u"(3+2)*5", 25.0, {}},
    // "-" and "/" group to the left, "^" to the right.
    {u"8-3-2", 3.0, {}},
    {u"1-2-3-4", -8.0, {}},
    {u"10-2-3", 5.0, {}},
    {u"1-(2-3)-4", -2.0, {}},
    {u"2-3+4", 3.0, {}},
    {u"8/4/2", 1.0, {}},
    {u"8/4*2", 4.0, {}},
    {u"2*8/4/2", 2.0, {}},
    {u"1/0/2", 0.5, {DivideByZero(u"1/0")}},
    {u"2^3^2", 512.0, {}},
    {u"2^3", 8.0, {}},
    {u"2*4", 8.0, {}},
    {u"7", 7.0, {}},
    {u"((2))", 2.0, {}},
    {u"0.1+0.2", 0.3, {}},
    {u"1/3", D("0.3333333333333333333333333333333333"), {}},
    {u"2/3", D("0.6666666666666666666666666666666667"), {}},
    // What is left after the 34th digit is half a unit and a little more, so it rounds up.
    {u"38/51", D("0.7450980392156862745098039215686275"), {}},
    {u"119/59", D("2.016949152542372881355932203389831"), {}},
    {u"1/3*3", D("0.9999999999999999999999999999999999"), {}},
    {u"12345678+1", 12345679.0, {}},
    {u"123+4", 127.0, {}},
    {u"1.5*2.25", 3.375, {}},
    {u"0.5+.25-5.", -4.25, {}},
    {u"sin90*0.1", 0.1, {}},
    {u".5", 0.5, {}},
    {u"5.", 5.0, {}},
    {u".", 0.0, {}},
    {u"000000000000000000005", 5.0, {}},
    {u"99999999999999999999", D("99999999999999999999"), {}},
    // A number holding a comma is invalid and nothing is evaluated; the row names the number.
    {u"1,5+1", Value{}, {InvalidNumber(u"1,5")}},
    {u"1,5", Value{}, {InvalidNumber(u"1,5")}},
    {u"1,", Value{}, {InvalidNumber(u"1,")}},
    {u",5", Value{}, {InvalidNumber(u",5")}},
    {u"1/0+1,5", Value{}, {InvalidNumber(u"1,5")}},
    {u"()", 1.0, {BadParentheses(u"()")}},
    // Brackets at both ends are taken off only when they are one pair.
    {u"(1)+(2)", 3.0, {}},
    {u"(1+2)*(3+4)", 21.0, {}},
    {u"(2)^(3)", 8.0, {}},
    {u"((1)+(2))", 3.0, {}},
    {u"(1)*(2)/(4)", 0.5, {}},
    {u"(0-8)^(1/3)", 1.0, {InvalidPower(u"(0-8)^(1/3)")}},
    {u"(1)(2)", 1.0, {BadExpression(u"(1)(2)")}},
    {u"((1)", 1.0, {BadExpression(u"(1")}},
    {u"(1))+((2)", 1.0, Met(BadParentheses(u"(1))+((2)"), 5)},
    {u"(1)+(2", 2.0, {BadExpression(u"(2")}},
    {u"1)-2-3", 1.0, Met(BadParentheses(u"1)-2-3"), 9)},
    {u"1)+2", 1.0, Met(BadParentheses(u"1)+2"), 5)},
    {u")2", 1.0, Met(BadParentheses(u")2"), 3)},
    {u"1)-(2", 1.0, Met(BadParentheses(u"1)-(2"), 5)},
    {u"1)(-2", 1.0, Met(BadParentheses(u"1)(-2"), 3)},
    {u"1+2)", 2.0, {BadExpression(u"2)")}},
    {u"(1+2", 1.0, {BadExpression(u"(1+2")}},
    {u"3+", 1.0, {BadExpression(u"3+")}},
    {u"3++4", 7.0, {}},
    {u"2^-1", 0.5, {}},
    // A closing "=" asks for the value.
    {u"2+2=", 4.0, {}},
    {u"10/4 = ", 2.5, {}},
    {u"2*-3=", -6.0, {}},
    {u"1/0", 1.0, {DivideByZero(u"1/0")}},
    {u"1/(2-2)", 1.0, {DivideByZero(u"1/(2-2)")}},
    {u"1/(0.1+0.2-0.3)", 1.0, {DivideByZero(u"1/(0.1+0.2-0.3)")}},
    {u"4/2/0", 1.0, {DivideByZero(u"4/2/0")}},
    {u"x", 1.0, {NotDefined(u"x")}},
    {u"2+x", 3.0, {NotDefined(u"x")}},
    {u"sin", 1.0, {NotDefined(u"sin")}},
    {u"a(1)", 1.0, {BadExpression(u"a(1)")}},
    // Degrees: the angle is reduced to a turn, folded into the first quadrant and converted with
    // pi; a sine at a folded 30 degrees is 0.5 itself.
    {u"sin(30)", 0.5, {}},
    {u"SIN(30)", 0.5, {}},
    {u"sin30", 0.5, {}},
    {u"cos(60)", 0.5, {}},
    {u"tan(45)", 1.0, {}},
    {u"tan(90)", 1.0, {Overflow(u"tan(90)")}},
    {u"tan(0-90)", 1.0, {Overflow(u"tan(0-90)")}},
    {u"1+tan(270)", 2.0, {Overflow(u"tan(270)")}},
    {u"tan(10^30+170)", 1.0, {Overflow(u"tan(10^30+170)")}},
    {u"sin(30)+1", 1.5, {}},
    {u"sin(30)*2", 1.0, {}},
    {u"sin(30)*2-1", 0.0, {}},
    {u"sin(0-30)", -0.5, {}},
    {u"sin()", Sine("1"), {BadParentheses(u"()")}},
    {u"sin(0.000001)", Sine("0.000001"), {}},
    {u"sin(10^400)", Sine("280"), {}},
    {u"(0-8)^3", -512.0, {}},
    {u"(0-8)^0.5", 1.0, {InvalidPower(u"(0-8)^0.5")}},
    {u"0^(0-1)", 1.0, {InvalidPower(u"0^(0-1)")}},
    {u"0^0", 1.0, {}},
    {u"\u00B7", 1.0, {NotDefined(u"\u00B7")}},
    {u"1\u00B7+2", 3.0, {BadExpression(u"1\u00B7")}},
};

INSTANTIATE_TEST_SUITE_P(Entries, Evaluate, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return TestName(info.param.entry); });

// Sums of money come out as they are written: the decimal result is exact, and so is what the
// report shows.
const EvaluateCase kMoney[] = {
    {u"50-49.99", 0.01, {}},
    {u"1000.10-999.90", 0.2, {}},
    {u"945.12-937.98", 7.14, {}},
    {u"0.1+0.2-0.3", 0.0, {}},
    {u"100-99.9", 0.1, {}},
    {u"0-155.32+146.42", -8.9, {}},
    {u"1234567.89+0.01", 1234567.9, {}},
    {u"19999.99*12", 239999.88, {}},
    {u"0.07*3", 0.21, {}},
    {u"120.50-135.75", -15.25, {}},
    {u"19.99+5.01+0.10", 25.1, {}},
    {u"1.10*1.10", 1.21, {}},
    {u"10/4", 2.5, {}},
    {u"99.99/3", 33.33, {}},
};

INSTANTIATE_TEST_SUITE_P(Money, Evaluate, ::testing::ValuesIn(kMoney),
                         [](const auto& info) { return TestName(info.param.entry); });

// A number token of up to 34 significant digits is exact; a longer one is rounded once to 34,
// ties to even; leading zeros do not count.
const EvaluateCase kDigits[] = {
    {u"1234567890123456789012345678901234", D("1234567890123456789012345678901234"), {}},
    {u"0.1234567890123456789012345678901234", D("0.1234567890123456789012345678901234"), {}},
    {u"00001234567890123456789012345678901234", D("1234567890123456789012345678901234"), {}},
    {u"12345678901234567890123456789012345", D("12345678901234567890123456789012340"), {}},
    {u"12345678901234567890123456789012335", D("12345678901234567890123456789012340"), {}},
    {u"12345678901234567890123456789012325", D("12345678901234567890123456789012320"), {}},
    {u"123456789012345678901234567890123251", D("123456789012345678901234567890123300"), {}},
    {u"12345678901234567890123456789012344999", D("12345678901234567890123456789012340000"), {}},
    {u"9999999999999999999999999999999999.5", D("1E34"), {}},
    {u"0.30000000000000004", D("0.30000000000000004"), {}},
    {u"0.30000000000000004-0.1-0.2", D("0.00000000000000004"), {}},
    {u"9007199254740993+0", D("9007199254740993"), {}},
    {u"1+0.00000000000000000000000000000000001", 1.0, {}},
    {u"1+0.0000000000000000000000000000000001", D("1.000000000000000000000000000000000"), {}},
    {u"1+0.000000000000000000000000000000001", D("1.000000000000000000000000000000001"), {}},
};

INSTANTIATE_TEST_SUITE_P(Digits, Evaluate, ::testing::ValuesIn(kDigits),
                         [](const auto& info) { return TestName(info.param.entry); });

// A power whose exact value fits 34 digits is exact, whatever the exponent; x^0.5 is the square
// root rounded once; any other power is within a few units of the 34th digit.
const EvaluateCase kPowers[] = {
    {u"2^10", 1024.0, {}},
    {u"1.1^2", 1.21, {}},
    {u"10^(0-3)", 0.001, {}},
    {u"3^40", D("12157665459056928801"), {}},
    {u"2^112", D("5192296858534827628530496329220096"), {}},
    {u"0.5^(0-3)", 8.0, {}},
    {u"(0-2)^3", -8.0, {}},
    {u"(0-1)^1000001", -1.0, {}},
    {u"1.5^2", 2.25, {}},
    {u"(0-2.5)^2", 6.25, {}},
    {u"12.457^2", 155.176849, {}},
    {u"12.457^2-155.176849", 0.0, {}},
    {u"4^1.5", 8.0, {}},
    {u"16^0.25", 2.0, {}},
    {u"0.0001^0.25", 0.1, {}},
    {u"27^(1/3)", 3.0, {}},
    {u"1.21^1.5", 1.331, {}},
    {u"10^(0-6176)", D("1E-6176"), {}},
    {u"2^0.5", D("1.414213562373095048801688724209698"), {}},
    {u"2921^0.5", D("54.04627646748663850083068464507758"), {}},
    {u"(0*(0-1))^0.5", 0.0, {}},
    {u"7^(0-1)", D("0.1428571428571428571428571428571429"), {}},
    {u"1.1^(0-2)", D("0.8264462809917355371900826446280992"), {}},
    {u"10^0.5", D("3.162277660168379331998893544432719"), {}},
    // Square roots of every shape: short and long coefficients, tiny and huge values, roots that
    // round up or down at the 34th digit, and exact roots.
    {u"3^0.5", D("1.732050807568877293527446341505872"), {}},
    {u"0.5^0.5", D("0.7071067811865475244008443621048490"), {}},
    {u"99^0.5", D("9.949874371066199547344798210012060"), {}},
    {u"7.5^0.5", D("2.738612787525830567284848914004011"), {}},
    {u"0.0002^0.5", D("0.01414213562373095048801688724209698"), {}},
    {u"1E-7^0.5", D("0.0003162277660168379331998893544432719"), {}},
    {u"123456789012345678^0.5", D("351364182.8820144240286429591241335"), {}},
    {u"9999999999999999999999999999999999^0.5", D("99999999999999999.99999999999999999"), {}},
    {u"2.000000000000000000000000000000001^0.5", D("1.414213562373095048801688724209698"), {}},
    {u"0.9999999999999999999999999999999999^0.5", D("0.9999999999999999999999999999999999"), {}},
    {u"1E+301^0.5", D("3.162277660168379331998893544432719E+150"), {}},
    {u"5E+6144^0.5", D("2.236067977499789696409173668731276E+3072"), {}},
    {u"1E-6176^0.5", D("1E-3088"), {}},
    {u"6.25^0.5", 2.5, {}},
    {u"144^0.5", 12.0, {}},
    {u"0.5^1000000", 0.0, {}},
    {u"2^1000000", 1.0, {Overflow(u"2^1000000")}},
};

INSTANTIATE_TEST_SUITE_P(Powers, Evaluate, ::testing::ValuesIn(kPowers),
                         [](const auto& info) { return TestName(info.param.entry); });

// Beyond ±9.999…E+6144, a number or a result is an overflow; a result too small for a decimal is
// 0 without a row, and one down to 1E-6176 keeps the digits it has room for.
const EvaluateCase kRange[] = {
    {u"10^308*10", D("1E309"), {}},
    {u"10^400", D("1E400"), {}},
    {u"10^6144", D("1E6144"), {}},
    {u"10^6145", 1.0, {Overflow(u"10^6145")}},
    {u"10^6144*10", 1.0, {Overflow(u"10^6144*10")}},
    {u"10^3000*10^3000", D("1E6000"), {}},
    {u"10^3100*10^3100", 1.0, {Overflow(u"10^3100*10^3100")}},
    {u"10^6000/(1/10^200)", 1.0, {Overflow(u"10^6000/(1/10^200)")}},
    {u"0-10^6144*10", -1.0, {Overflow(u"10^6144*10")}},
    {u"9.999999999999999999999999999999999E6144",
     D("9.999999999999999999999999999999999E6144"),
     {}},
    {u"9.999999999999999999999999999999999E6144+4E6110",
     D("9.999999999999999999999999999999999E6144"),
     {}},
    {u"9.999999999999999999999999999999999E6144+5E6110",
     1.0,
     {Overflow(u"9.999999999999999999999999999999999E6144+5E6110")}},
    {u"1" + std::u16string(6144, u'0'), D("1E6144"), {}},
    {u"1" + std::u16string(6145, u'0'), 1.0, {Overflow(u"1" + std::u16string(6145, u'0'))}},
    {u"1" + std::u16string(6145, u'0') + u"+1", 2.0, {Overflow(u"1" + std::u16string(6145, u'0'))}},
    {u"(10^6145)*2", 2.0, {Overflow(u"10^6145")}},
    {u"sin(10^6145)", Sine("1"), {Overflow(u"10^6145")}},
    {u"10^(0-6176)", D("1E-6176"), {}},
    {u"10^(0-6176)/2", 0.0, {}},
    {u"10^(0-6176)/1.9", D("1E-6176"), {}},
    {u"10^(0-6176)/0.4", D("2E-6176"), {}},
    {u"10^(0-6177)", 0.0, {}},
    {u"1/10^3100/10^3100", 0.0, {}},
    {u"0." + std::u16string(6175, u'0') + u"1", D("1E-6176"), {}},
    {u"0." + std::u16string(6176, u'0') + u"1", 0.0, {}},
    {u"0." + std::u16string(6175, u'0') + u"15", D("2E-6176"), {}},
};

INSTANTIATE_TEST_SUITE_P(Range, Evaluate, ::testing::ValuesIn(kRange),
                         [](const auto& info) { return TestName(info.param.entry); });

// A sum or difference that does not come out exact is rounded once to 34 digits, ties to even.
const EvaluateCase kSums[] = {
    {u"1234567890123456789012345678901234+0.5", D("1234567890123456789012345678901234"), {}},
    {u"1234567890123456789012345678901235+0.5", D("1234567890123456789012345678901236"), {}},
    {u"1234567890123456789012345678901234+0.51", D("1234567890123456789012345678901235"), {}},
    {u"1-0.00000000000000000000000000000000001", D("1.000000000000000000000000000000000"), {}},
    {u"1/3+2", D("2.333333333333333333333333333333333"), {}},
    {u"2/3+2", D("2.666666666666666666666666666666667"), {}},
    {u"2/3-1", D("-0.3333333333333333333333333333333333"), {}},
    {u"0.5-2/3", D("-0.1666666666666666666666666666666667"), {}},
};

INSTANTIATE_TEST_SUITE_P(Sums, Evaluate, ::testing::ValuesIn(kSums),
                         [](const auto& info) { return TestName(info.param.entry); });

// A product that does not come out exact is rounded once to 34 digits, ties to even, as far down
// as 1E-6176 and up to the edge of the range: of a value of 34 digits and a number as typed (the
// two coefficients of at most 38 digits together), and of longer ones.
const EvaluateCase kProducts[] = {
    {u"2469135780246913578024691357802469*5", D("1.234567890123456789012345678901234E34"), {}},
    {u"2469135780246913578024691357802471*5", D("1.234567890123456789012345678901236E34"), {}},
    {u"9999999999999999999999999999999999*9999", D("9.998999999999999999999999999999999E37"), {}},
    {u"9999999999999999999999999999999999*99999", D("9.999899999999999999999999999999999E38"), {}},
    {u"1/3*7.25", D("2.416666666666666666666666666666666"), {}},
    {u"2^0.5*1.5", D("2.121320343559642573202533086314547"), {}},
    {u"1.234567890123456789012345678901234E-6140*5E-37", D("1E-6176"), {}},
    {u"1E-6140*5E-37", 0.0, {}},
    {u"3E-6140*5E-37", D("2E-6176"), {}},
    {u"2.5E-6170*2.5E-6", D("6E-6176"), {}},
    {u"2.5E-6170*2.7E-6", D("7E-6176"), {}},
    {u"7.123456789012345678901234567890123E6100*1.25E44",
     D("8.904320986265432098626543209862654E6144"),
     {}},
    {u"7.123456789012345678901234567890123E6100*1.5E44",
     1.0,
     {Overflow(u"7.123456789012345678901234567890123E6100*1.5E44")}},
    {u"9.999999999999999999999999999999999E6144*0.99999",
     D("9.999899999999999999999999999999999E6144"),
     {}},
    // Coefficients of more than 38 digits together: ties to even where the digits past the 34th
    // are a half exactly, up when anything follows the half, as far down as the last 19 digits.
    {u"5.000000000000000000000000000000000*2469135780246913578024691357802469",
     D("1.234567890123456789012345678901234E34"),
     {}},
    {u"5.000000000000000000000000000000000*2469135780246913578024691357802471",
     D("1.234567890123456789012345678901236E34"),
     {}},
    {u"1.000000000000000000000000000000001*1.500000000000000000000000000000000",
     D("1.500000000000000000000000000000002"),
     {}},
    {u"1.000000000000000000000000000000001*1.500000000000000000000000000000007",
     D("1.500000000000000000000000000000009"),
     {}},
    {u"1/3*(2/3)", D("0.2222222222222222222222222222222222"), {}},
    {u"(1/7)^2", D("0.02040816326530612244897959183673471"), {}},
    {u"1/3*1234567", D("411522.3333333333333333333333333333"), {}},
    {u"1/3*3.333333333333333333333333333333333E-6160", D("1.1111111111111111E-6160"), {}},
    {u"1E-6142/3*(1E-40/3)", 0.0, {}},
    {u"9.999999999999999999999999999999999E6144*0.9999999999999999999999999999999999",
     D("9.999999999999999999999999999999998E6144"),
     {}},
    {u"9.999999999999999999999999999999999E6144*1.000000000000000000000000000000001",
     1.0,
     {Overflow(u"9.999999999999999999999999999999999E6144*1.000000000000000000000000000000001")}},
};

INSTANTIATE_TEST_SUITE_P(Products, Evaluate, ::testing::ValuesIn(kProducts),
                         [](const auto& info) { return TestName(info.param.entry); });

// A quotient that does not come out exact is rounded once to 34 digits, ties to even, as far down
// as 1E-6176 and up to the edge of the range, whatever the divisor's digits.
const EvaluateCase kQuotients[] = {
    {u"2469135780246913578024691357802469/2", D("1234567890123456789012345678901234"), {}},
    {u"2469135780246913578024691357802471/2", D("1234567890123456789012345678901236"), {}},
    {u"1/7", D("0.1428571428571428571428571428571429"), {}},
    {u"2/3", D("0.6666666666666666666666666666666667"), {}},
    // What is left after the 34th digit is half a unit and a little more, so it rounds up.
    {u"38/51", D("0.7450980392156862745098039215686275"), {}},
    {u"119/59", D("2.016949152542372881355932203389831"), {}},
    {u"1/3/7", D("0.04761904761904761904761904761904761"), {}},
    {u"1/9.99", D("0.1001001001001001001001001001001001"), {}},
    {u"1/99.99", D("0.01000100010001000100010001000100010"), {}},
    {u"1234/9999", D("0.1234123412341234123412341234123412"), {}},
    {u"1/1003", D("0.0009970089730807577268195413758723829"), {}},
    {u"1/1013", D("0.0009871668311944718657453109575518263"), {}},
    {u"1E-6170/7", D("1.42857E-6171"), {}},
    {u"1E-6170/7.77", D("1.287E-6171"), {}},
    {u"9.999999999999999999999999999999999E6144/1.1",
     D("9.090909090909090909090909090909090E6144"),
     {}},
    {u"9.999999999999999999999999999999999E6144/0.9",
     1.0,
     {Overflow(u"9.999999999999999999999999999999999E6144/0.9")}},
};

INSTANTIATE_TEST_SUITE_P(Quotients, Evaluate, ::testing::ValuesIn(kQuotients),
                         [](const auto& info) { return TestName(info.param.entry); });

// A number may end in an exponent: "E" or "e", an optional sign and digits. Without digits after
// it, the "E" is a name of its own; after an exponent a point is a second point. Far exponents
// give an overflow or 0 as the value does.
const EvaluateCase kExponents[] = {
    {u"1.5E+05", 150000.0, {}},
    {u"2e3", 2000.0, {}},
    {u"9.8847402930592E-05", D("0.000098847402930592"), {}},
    {u"1E-05", 0.00001, {}},
    {u"2.5e0", 2.5, {}},
    {u"1E15+1", D("1000000000000001"), {}},
    {u"3*2E2", 600.0, {}},
    {u"1e5", 100000.0, {}},
    {u"2E", 1.0, {BadExpression(u"2E")}},
    {u"2E+", 1.0, {BadExpression(u"2E+")}},
    {u"2E+1E", 1.0, {BadExpression(u"2E+1E")}},
    {u"1.5E5.2", Value{}, {InvalidNumber(u"1.5E5.2")}},
    {u"1E5,2", Value{}, {InvalidNumber(u"1E5,2")}},
    {u"1E6144", D("1E6144"), {}},
    {u"9.999999999999999999999999999999999E+6144",
     D("9.999999999999999999999999999999999E6144"),
     {}},
    {u"1E6145", 1.0, {Overflow(u"1E6145")}},
    {u"0.1E6146", 1.0, {Overflow(u"0.1E6146")}},
    {u"0.01E6146", D("1E6144"), {}},
    {u"100E6142", D("1E6144"), {}},
    {u"1E-6176", D("1E-6176"), {}},
    {u"10E-6177", D("1E-6176"), {}},
    {u"1E-6177", 0.0, {}},
    {u"0E999999", 0.0, {}},
    {u"1E999999999999999999", 1.0, {Overflow(u"1E999999999999999999")}},
    {u"1E-999999999999999999", 0.0, {}},
    {u"1E" + std::u16string(30000, u'9'), 1.0, {Overflow(u"1E" + std::u16string(30000, u'9'))}},
};

INSTANTIATE_TEST_SUITE_P(Exponents, Evaluate, ::testing::ValuesIn(kExponents),
                         [](const auto& info) { return TestName(info.param.entry); });

// Zero is never negative, however it comes about (the table compares signs too).
const EvaluateCase kZero[] = {
    {u"0*(0-1)", 0.0, {}},
    {u"(0-0)*5", 0.0, {}},
    {u"0/(0-5)", 0.0, {}},
    {u"(0-1)*0-0", 0.0, {}},
    {u"sin(0-180)", 0.0, {}},
    {u"tan(0-180)", 0.0, {}},
    {u"(0-1)*10^(0-6176)/10", 0.0, {}},
    {u"(0-0.5)*10^(0-6176)", 0.0, {}},
    {u"(0-2)*0^3", 0.0, {}},
    {u"0-0.000", 0.0, {}},
    {u"(0-1)^3*0", 0.0, {}},
};

INSTANTIATE_TEST_SUITE_P(Zero, Evaluate, ::testing::ValuesIn(kZero),
                         [](const auto& info) { return TestName(info.param.entry); });

struct ShownCase {
  std::u16string entry;
  std::u16string shown;
};

// A power that is not exact is within a few units of the 34th digit of the true power, given here
// to 34 digits.
TEST(Evaluate, InexactPowersAreWithinAFewUnitsOfTheLastDigit) {
  const std::pair<std::u16string, std::string_view> cases[] = {
      {u"2^1023", "8.988465674311579538646525953945124E+307"},
      {u"2^1024", "1.797693134862315907729305190789025E+308"},
      {u"2^(0-1074)", "4.940656458412465441765687928682214E-324"},
      {u"3^0.1", "1.116123174033904434442614138377093"},
      {u"1.5^100", "406561177535215237.3972797075670417"},
      {u"0.9^50", "0.005153775207320113310364611297656213"},
      {u"27^(1/3)", "3"},
  };
  for (const auto& [entry, truth] : cases) {
    SCOPED_TRACE("entry: " + Escape(entry));
    const Outcome outcome = Enter(entry);
    ASSERT_TRUE(outcome.value.has_value());
    const Decimal::Parts p = D(truth).parts();
    const Decimal unit = Decimal::FromParts(1, p.exponent, false);
    const Decimal difference = *outcome.value - D(truth);
    EXPECT_TRUE(difference < Decimal(10) * unit && -(Decimal(10) * unit) < difference)
        << "got " << ValueText(outcome.value) << ", the true power " << truth;
  }
}

// What the report shows: an exact value with all its significant digits, any other with at most
// 15, rounded from the 34 with ties away from zero; plain digits from 1E-06 up to below 10^34 for
// an exact value and 10^15 for any other, judged after rounding; never a minus zero.
TEST(Evaluate, ReportShowsExactValuesInFullAndOthersToFifteenDigits) {
  const ShownCase cases[] = {
      {u"100-99.9", u" 0.1"},
      {u"50-49.99", u" 0.01"},
      {u"0-155.32+146.42", u"-8.9"},
      {u"1/3*3", u" 1"},
      {u"10^14", u" 100000000000000"},
      {u"2^100", u" 1267650600228229401496703205376"},
      {u"12345678901234567890*10", u" 123456789012345678900"},
      {u"10^15", u" 1000000000000000"},
      {u"10^33", u" 1000000000000000000000000000000000"},
      {u"10^34", u" 1E+34"},
      {u"0.00001", u" 0.00001"},
      {u"0.000001", u" 0.000001"},
      {u"10^-7", u" 1E-07"},
      {u"2^-20", u" 9.5367431640625E-07"},
      {u"0.0001", u" 0.0001"},
      {u"123456789012345678", u" 123456789012345678"},
      {u"1.000000000000005", u" 1.000000000000005"},
      {u"0-1.000000000000005", u"-1.000000000000005"},
      {u"2^0.5", u" 1.4142135623731"},
      {u"2^0.5*2^0.5", u" 2"},
      {u"72/2.54", u" 28.3464566929134"},
      {u"1/7*10^-5", u" 0.00000142857142857143"},
      {u"1/7*10^-6", u" 1.42857142857143E-07"},
      // A value that is not exact rounds to 15 digits, ties away from zero, and what it rounds
      // to decides the layout.
      {u"1.000000000000005+10^-40", u" 1.00000000000001"},
      {u"1.0000000000000049999+10^-40", u" 1"},
      {u"0-1.000000000000005-10^-40", u"-1.00000000000001"},
      {u"999999999999999.5+10^-40", u" 1E+15"},
      {u"10^14-1/3", u" 99999999999999.7"},
      {u"123456789012345678+1/3", u" 1.23456789012346E+17"},
      {u"0.1+0.2-0.3", u" 0"},
      {u"0*(0-1)", u" 0"},
      {u"10^308*10", u" 1E+309"},
      {u"10^(0-6176)", u" 1E-6176"},
      {u"1234567.89+0.01", u" 1234567.9"},
      {u"12345678+1", u" 12345679"},
      {u"19999.99*12", u" 239999.88"},
      {u"27^(1/3)", u" 3"},
      {u"sin(45)^2", u" 0.5"},
      {u"1/3", u" 0.333333333333333"},
      {u"2/3", u" 0.666666666666667"},
      {u"0.1+0.2", u" 0.3"},
      {u"10^39+1", u" 1E+39"},
      {u"2^1023", u" 8.98846567431158E+307"},
      {u"999999999999999+0", u" 999999999999999"},
      {u"999999999999999+1", u" 1000000000000000"},
      {u"0-1/3", u"-0.333333333333333"},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE("entry: " + Escape(c.entry));
    const Outcome outcome = Enter(c.entry);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_EQ(DisplayText(outcome.value, outcome.exact), c.shown);
  }
}

struct DegreesCase {
  std::u16string entry;
  TableValue value;
};

// The angles people check a calculator with give their exact values, as numbers and not only as
// the display rounds them, on every turn and in every quadrant.
TEST(Evaluate, DegreesGiveExactValuesAtTheirLandmarks) {
  const DegreesCase cases[] = {
      {u"sin(0)", 0},
      {u"sin(30)", 0.5},
      {u"sin(90)", 1},
      {u"sin(150)", 0.5},
      {u"sin(180)", 0},
      {u"sin(210)", -0.5},
      {u"sin(270)", -1},
      {u"sin(330)", -0.5},
      {u"sin(360)", 0},
      {u"sin(390)", 0.5},
      {u"sin(0-30)", -0.5},
      {u"sin(0-180)", 0},
      {u"cos(0)", 1},
      {u"cos(60)", 0.5},
      {u"cos(90)", 0},
      {u"cos(120)", -0.5},
      {u"cos(180)", -1},
      {u"cos(240)", -0.5},
      {u"cos(270)", 0},
      {u"cos(300)", 0.5},
      {u"cos(0-60)", 0.5},
      {u"cos(420)", 0.5},
      {u"tan(0)", 0},
      {u"tan(45)", 1},
      {u"tan(135)", -1},
      {u"tan(180)", 0},
      {u"tan(225)", 1},
      {u"tan(315)", -1},
      {u"tan(0-45)", -1},
      {u"tan(405)", 1},
      {u"sin(30)*2-1", 0},
      {u"sin(150)*2-1", 0},
      {u"sin(210)*2+1", 0},
      {u"sin(330)*2+1", 0},
      {u"cos(60)*2-1", 0},
      {u"cos(120)*2+1", 0},
      {u"cos(240)*2+1", 0},
      {u"cos(300)*2-1", 0},
      {u"tan(45)-1", 0},
      {u"tan(225)-1", 0},
      {u"tan(135)+1", 0},
      {u"tan(315)+1", 0},
      // An angle of any size is reduced exactly: 10^30 is 280 degrees past a whole turn.
      {u"sin(10^30+80)", 0},
      {u"sin(10^30+110)", 0.5},
      {u"sin(10^30+170)", 1},
      {u"cos(10^30+80)", 1},
      {u"cos(10^30+140)", 0.5},
      {u"cos(10^30+170)", 0},
      {u"tan(10^30+125)", 1},
      {u"sin(0-10^30-110)", -0.5},
      {u"sin(0.5*60)", 0.5},
      {u"sin(30.000)", 0.5},
  };
  for (const DegreesCase& c : cases) {
    SCOPED_TRACE("entry: " + Escape(c.entry));
    const Outcome outcome = Enter(c.entry);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_TRUE(SameValue(outcome.value, c.value))
        << "got " << ValueText(outcome.value) << ", want " << ValueText(c.value);
  }
}

// Angles that the symmetries of sine and cosine tie together give the same number exactly.
TEST(Evaluate, DegreesKeepTheSymmetriesOfSineAndCosine) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"cos(45)", u"sin(45)"},        {u"sin(135)", u"sin(45)"},
      {u"0-sin(225)", u"sin(45)"},     {u"0-sin(315)", u"sin(45)"},
      {u"cos(315)", u"sin(45)"},       {u"0-cos(135)", u"sin(45)"},
      {u"0-cos(225)", u"sin(45)"},     {u"sin(765)", u"sin(45)"},
      {u"sin(60)", u"cos(30)"},        {u"sin(120)", u"cos(30)"},
      {u"0-sin(240)", u"cos(30)"},     {u"cos(330)", u"cos(30)"},
      {u"0-sin(0-60)", u"cos(30)"},    {u"tan(60)", u"sin(60)/cos(60)"},
      {u"sin(10^30+30)", u"sin(310)"}, {u"cos(10^30+30)", u"cos(310)"},
      {u"tan(10^30+30)", u"tan(310)"}, {u"sin(0-10^30-30)", u"sin(50)"},
      {u"sin(10^33+1)", u"sin(281)"},  {u"sin(10^6000)", u"sin(280)"},
  };
  for (const auto& [entry, same] : cases) {
    SCOPED_TRACE("entries: " + Escape(entry) + " and " + Escape(same));
    const Outcome a = Enter(entry);
    const Outcome b = Enter(same);
    EXPECT_TRUE(a.errors.empty() && b.errors.empty());
    EXPECT_TRUE(SameValue(a.value, b.value))
        << "got " << ValueText(a.value) << " and " << ValueText(b.value);
  }
}

// Elsewhere sine, cosine and tangent are within one unit of the 34th digit of the true function
// of the angle the entry gives, for angles of every quadrant and turn: whole, a quarter of a
// degree past them (whole and quarter degrees are each kept once worked out) and a third of a
// degree past them (an angle of 34 digits, which the folding into the first quadrant compares
// with the quadrants' bounds).
TEST(Evaluate, TrigonometryIsWithinOneUnitEverywhere) {
  for (int degrees = -725; degrees <= 725; degrees += 7) {
    const std::u16string whole =
        degrees < 0 ? u"0-" + IntegerToText(-degrees) : IntegerToText(degrees);
    for (const std::u16string& angle :
         {u"(" + whole + u")", u"(" + whole + u"+0.25)", u"(" + whole + u"+1/3)"}) {
      const Outcome a = Enter(angle);
      ASSERT_TRUE(a.value.has_value());
      const std::pair<std::u16string, Function> calls[] = {{u"sin" + angle, Function::Sine},
                                                           {u"cos" + angle, Function::Cosine},
                                                           {u"tan" + angle, Function::Tangent}};
      for (const auto& [entry, function] : calls) {
        if (angle.find(u'+') == std::u16string::npos && degrees % 180 != 0 && degrees % 90 == 0)
          continue;  // the cosine is 0 there, and the tangent an overflow
        SCOPED_TRACE("entry: " + Escape(entry));
        const Outcome outcome = Enter(entry);
        ASSERT_TRUE(outcome.value.has_value());
        EXPECT_LE(UnitsFromTrue(*outcome.value, function, *a.value), 1.0)
            << "got " << ValueText(outcome.value);
      }
    }
  }
}

TEST(Evaluate, FunctionNameIsWrittenBackInLowerCase) {
  KeptListing listing;
  MathParser parser(&listing);
  const Outcome outcome = Enter(parser, u"COS(60)+Tan(45)");
  EXPECT_EQ(outcome.text, u"cos(60) + tan(45)");
  // The listing shows the names as typed.
  EXPECT_EQ(listing.tokens.front().text, u"COS");
}

TEST(Evaluate, OffendingTextShowsLowerCasedFunctionNames) {
  const Outcome outcome = Enter(u"SIN(30)+(1");
  EXPECT_EQ(Rows(outcome.errors), (std::vector<Row>{BadExpression(u"(1")}));
  const Outcome second = Enter(u"SIN(30)/0");
  EXPECT_EQ(Rows(second.errors), (std::vector<Row>{DivideByZero(u"sin(30)/0")}));
}

}  // namespace
}  // namespace numora::test
