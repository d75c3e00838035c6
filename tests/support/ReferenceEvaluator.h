#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Errors.h"
#include "runtime/Value.h"
#include "tests/support/Support.h"

namespace numora::test {

// The rules of evaluation (at the head of engine/Evaluator.cpp) followed literally, by plain
// recursion over the token table. The engine gets there by other means (an explicit stack,
// indexed scans), so the two must agree on the value and every row, in order.
// Recursion depth follows the entry, so it is meant for entries of a few hundred tokens.
class ReferenceEvaluator {
 public:
  struct Fault {
    ErrorKind kind;
    std::size_t first;  // token range, from 1; 0, 0 for "Too many errors"
    std::size_t last;
  };

  explicit ReferenceEvaluator(const std::vector<KeptToken>& tokens);

  // The value of the whole token range; 1 when its outermost step is a fault.
  Value Run();

  const std::vector<Fault>& faults() const { return faults_; }

  // The offending text of a row: the token texts of its range as they stand after evaluation.
  std::u16string TextOf(const Fault& f) const;

 private:
  Decimal Record(ErrorKind kind, std::size_t first, std::size_t last);
  Decimal Combine(char16_t op, Decimal left, Decimal right, std::size_t first, std::size_t last);
  Decimal Function(const std::u16string& name, Decimal x, std::size_t first, std::size_t last);
  bool Paired(std::size_t first, std::size_t last) const;
  Decimal Evaluate(std::size_t first, std::size_t last);

  std::vector<std::u16string> texts_;  // texts_[1..]; function names lower-cased when evaluated
  std::vector<TokenClass> classes_;
  std::vector<bool> signs_;  // by token: a "+" or "-" that is a sign
  std::vector<Fault> faults_;
};

}  // namespace numora::test
