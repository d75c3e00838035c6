#pragma once

#include <span>

#include "engine/Scans.h"

namespace numora::test {

// The operator scans as the rules of evaluation at the head of engine/Evaluator.cpp read them,
// in plain terms of their own: each of the five walks the range in turn, and bracket pairs are
// found by counting the depth. The tests and the fuzzer check the engine's scans against it range
// by range, on each of the engine's ways of answering.
class WalkScans {
 public:
  explicit WalkScans(std::span<const Symbol> symbols) : symbols_(symbols) {}
  Split Find(int first, int last, int cap) const;
  bool Paired(int first, int last) const;

 private:
  std::span<const Symbol> symbols_;
};

// Every way the engine's scans answer, the tests' way of choosing each in turn.
inline constexpr ScanPath kScanPaths[] = {ScanPath::ByLength, ScanPath::Walk, ScanPath::Index};
const char* ScanPathName(ScanPath path);

// While it lives, every scan of the engine answers the one way.
class ForcedScanPath {
 public:
  explicit ForcedScanPath(ScanPath path) { IndexedScans::ForcePath(path); }
  ~ForcedScanPath() { IndexedScans::ForcePath(ScanPath::ByLength); }
  ForcedScanPath(const ForcedScanPath&) = delete;
  ForcedScanPath& operator=(const ForcedScanPath&) = delete;
};

}  // namespace numora::test
