#pragma once

#include <cstdint>
#include <string>

#include "runtime/Decimal.h"

namespace numora::test {

// A decimal of one of the shapes the integer paths tell apart, from three random words: 1 to 34
// digits, at random or all nines, a power of ten, a five and zeros (the ties), digits ending in
// zeros; an exponent near 0, a little further (where the coefficients no longer fit 64 or 128 bits
// once aligned), or at either end of the range (results too small or too large); either sign.
Decimal DecimalOfShape(std::uint64_t digits, std::uint64_t coefficient, std::uint64_t exponent);

// Every integer path of the arithmetic on two operands (sum, difference, product, quotient, order,
// equality, and the square root of the first's magnitude) against the decimal library's own
// operation: "" when each has the library's bits, else what differs, with the operands.
std::string IntegerPathsAgainstLibrary(Decimal a, Decimal b);

// An exact root: `root` (of up to a few digits) raised to a whole power q that 1/q ends for (2, 4,
// 5, 8, 10, 20, 25), then raised to 1/q, gives back `root` exactly: "" when it does, else what
// it gave.
std::string ExactRootComesBack(Decimal root, std::uint64_t which);

}  // namespace numora::test
