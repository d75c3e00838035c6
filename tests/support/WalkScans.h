#pragma once

#include <span>

#include "engine/Scans.h"

namespace numora::test {

// The engine's scans read literally: each of the five operator scans walks the whole range in turn,
// as the rules of evaluation at the head of engine/Evaluator.cpp read, and bracket pairs are found
// by counting the depth. The tests and the fuzzer check the engine's scans against it range by
// range.
class WalkScans {
 public:
  explicit WalkScans(std::span<const Symbol> symbols) : symbols_(symbols) {}
  Split Find(int first, int last, int cap) const;
  bool Paired(int first, int last) const;

 private:
  std::span<const Symbol> symbols_;
};

}  // namespace numora::test
