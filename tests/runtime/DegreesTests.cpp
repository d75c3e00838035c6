#include <gtest/gtest.h>

#include <string>

#include "runtime/Degrees.h"
#include "tests/support/Support.h"

namespace numora::test {
namespace {

// The same number with the same sign, bit for bit apart from trailing zeros.
bool Same(Decimal a, Decimal b) {
  return a.beyondRange() == b.beyondRange() && (a.beyondRange() || SameValue(a, b));
}

// A negative angle is the positive one turned the other way, to the digit: sin(-x) is -sin(x),
// cos(-x) is cos(x), tan(-x) is -tan(x), for tiny, huge and quadrant-bound angles and angles of 34
// digits; adding a full turn to a negative angle before reducing it rounded, and lost a tiny one.
TEST(Degrees, NegativeAnglesMirrorThePositiveOnesToTheDigit) {
  const char* const angles[] = {
      "1E-40",
      "1E-6176",
      "0.0003632476260859185951065781220515992",
      "89.94214393330301836495492366957555",
      "30",
      "45",
      "90",
      "179.9999999999999999999999999999999",
      "180",
      "270",
      "359.9999999999999999999999999999999",
      "360",
      "1E+30",
      "6023287560917638758E-15",
      "123456789.0123456789012345678901234",
      "9.999999999999999999999999999999999E+6144",
  };
  for (const char* text : angles) {
    SCOPED_TRACE(std::string("angle: ") + text);
    const Decimal x = DecimalOf(text);
    EXPECT_TRUE(Same(SineOfDegrees(-x), -SineOfDegrees(x))) << ValueText(SineOfDegrees(-x));
    EXPECT_TRUE(Same(CosineOfDegrees(-x), CosineOfDegrees(x))) << ValueText(CosineOfDegrees(-x));
    const Decimal tangent = TangentOfDegrees(x);
    EXPECT_TRUE(Same(TangentOfDegrees(-x), tangent.beyondRange() ? tangent : -tangent))
        << ValueText(TangentOfDegrees(-x));
  }
}

// The sine of a tiny negative angle is the angle in radians, negative, not 0.
TEST(Degrees, TinyNegativeAngleKeepsItsSine) {
  EXPECT_TRUE(SameValue(SineOfDegrees(DecimalOf("-1E-40")),
                        DecimalOf("-1.745329251994329576923690768488613E-42")))
      << ValueText(SineOfDegrees(DecimalOf("-1E-40")));
}

}  // namespace
}  // namespace numora::test
