#include <gtest/gtest.h>

#include <random>
#include <string>

#include "runtime/Decimal.h"
#include "tests/support/DecimalPaths.h"
#include "tests/support/Support.h"

namespace numora::test {
namespace {

// Stops a loop of random cases after a few failures, each reported with its operands.
class Failures {
 public:
  bool Full() const { return count_ >= 10; }
  void Add(const std::string& what) {
    if (what.empty())
      return;
    ADD_FAILURE() << what;
    ++count_;
  }

 private:
  int count_ = 0;
};

// Sums, differences, products, quotients, comparisons and square roots worked out in integers give
// the library's own bits on random operands of every shape: every digit count, all nines, powers of
// ten, ties, trailing zeros, exponents near 0 and at both ends of the range.
TEST(IntegerPaths, GiveTheLibrarysBitsOnOperandsOfEveryShape) {
  std::mt19937_64 random(40);
  Failures failures;
  for (int i = 0; i < 150'000 && !failures.Full(); ++i) {
    const Decimal a = DecimalOfShape(random(), random(), random());
    const Decimal b = DecimalOfShape(random(), random(), random());
    failures.Add(IntegerPathsAgainstLibrary(a, b));
  }
}

// Products of two long coefficients, cut to 37 or 38 digits before the rounding, round a tie as
// the library does: what was cut off must still lift a tie (77050466821730354076 *
// 91958382318976352711 ends in ...093). Ties are one product in some ten thousand, hence the
// count.
TEST(IntegerPaths, LongProductsRoundWhatWasCutOffAsTheLibrary) {
  std::mt19937_64 random(41);
  std::uniform_int_distribution<int> digits(19, kDecimalDigits);
  Failures failures;
  const auto coefficient = [&] {
    const Uint128 c = static_cast<Uint128>(random()) << 64 | random();
    return c % kPowersOfTen[digits(random)];
  };
  for (int i = 0; i < 400'000 && !failures.Full(); ++i) {
    const Decimal a = Decimal::FromParts(coefficient(), 0, false);
    const Decimal b = Decimal::FromParts(coefficient(), -20, (i & 1) != 0);
    if (!SameValue(a * b, decimal_library::Product(a, b)))
      failures.Add("a * b with a = " + ValueText(a) + ", b = " + ValueText(b) + " gives " +
                   ValueText(a * b) + " instead of " + ValueText(decimal_library::Product(a, b)));
  }
}

// A power whose exact value is a decimal is that value: a root of an exact power comes back.
TEST(ExactPowers, TheRootOfAnExactPowerComesBackExactly) {
  std::mt19937_64 random(42);
  Failures failures;
  for (int i = 0; i < 20'000 && !failures.Full(); ++i) {
    const auto digits = static_cast<int>(random() % 6);
    const Uint128 c = 1 + random() % static_cast<std::uint64_t>(kPowersOfTen[digits + 1]);
    const int exponent = static_cast<int>(random() % 7) - 3;
    failures.Add(ExactRootComesBack(Decimal::FromParts(c, exponent, false), random()));
  }
}

// The fast digit count, from the number's bits, against a digit at a time at every power of ten and
// of two, and on either side of each.
TEST(DigitCount, AgreesWithThePlainCountAtEveryBoundary) {
  std::vector<Uint128> numbers = {0, ~Uint128{0}};
  for (int k = 0; k <= kWideDigits; ++k) {
    numbers.push_back(kPowersOfTen[k] - 1);
    numbers.push_back(kPowersOfTen[k]);
    numbers.push_back(kPowersOfTen[k] + 1);
  }
  for (int k = 0; k < 128; ++k) {
    numbers.push_back((Uint128{1} << k) - 1);
    numbers.push_back(Uint128{1} << k);
    numbers.push_back((Uint128{1} << k) + 1);
  }
  for (const Uint128 n : numbers) {
    SCOPED_TRACE("number: " + CoefficientDigits(n));
    EXPECT_EQ(DigitCount(n), DigitCountPlain(n));
  }
}

// The integer paths at every power-of-ten boundary of a coefficient (10^k - 1, 10^k, 10^k + 1,
// from 1 to 34 digits), against one another with exponents that align them within 64 bits, just
// past them and past 128 bits, where sums and products cross 10^34 and each path hands over to the
// next.
TEST(IntegerPaths, GiveTheLibrarysBitsAtEveryPowerOfTen) {
  std::vector<Uint128> coefficients;
  for (int k = 1; k <= kDecimalDigits; ++k) {
    coefficients.push_back(kPowersOfTen[k] - 1);
    if (k < kDecimalDigits) {
      coefficients.push_back(kPowersOfTen[k]);
      coefficients.push_back(kPowersOfTen[k] + 1);
    }
  }
  const int exponents[] = {0, 1, 4, 5, 19, 20, 38, 39};
  Failures failures;
  for (const Uint128 x : coefficients) {
    for (const Uint128 y : coefficients) {
      for (const int e : exponents) {
        for (const bool negative : {false, true}) {
          if (failures.Full())
            return;
          const Decimal a = Decimal::FromParts(x, e, false);
          const Decimal b = Decimal::FromParts(y, -e, negative);
          failures.Add(IntegerPathsAgainstLibrary(a, b));
          failures.Add(IntegerPathsAgainstLibrary(b, a));
        }
      }
    }
  }
}

}  // namespace
}  // namespace numora::test
