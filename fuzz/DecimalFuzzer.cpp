// Holds the decimal arithmetic's integer paths to the decimal library's bits on operands made from
// the input's bytes: each 24 bytes are one operand's shape (tests/support/DecimalPaths.h), and each
// operand is checked against the next, and raised to an exact power and back.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/DecimalPaths.h"

namespace {

std::uint64_t Word(const std::uint8_t* data) {
  std::uint64_t w = 0;
  std::memcpy(&w, data, sizeof w);
  return w;
}

void FailWith(const std::string& what) {
  if (what.empty())
    return;
  std::fprintf(stderr, "decimal fuzzer: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kShape = 3 * sizeof(std::uint64_t);
  numora::Decimal previous;
  for (std::size_t at = 0; at + kShape <= size; at += kShape) {
    const numora::Decimal d =
        numora::test::DecimalOfShape(Word(data + at), Word(data + at + 8), Word(data + at + 16));
    FailWith(numora::test::IntegerPathsAgainstLibrary(previous, d));
    FailWith(numora::test::IntegerPathsAgainstLibrary(d, previous));
    FailWith(numora::test::ExactRootComesBack(d, Word(data + at)));
    previous = d;
  }
  return 0;
}
