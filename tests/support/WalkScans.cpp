#include "tests/support/WalkScans.h"

namespace numora::test {

namespace {

struct Scanned {
  int split = 0;
  int negatives = 0;  // positions below depth 0 examined, up to the cap
};

// One scan for `op` over first..last-1: the first place at depth 0 past `first`, or the last one
// for "-" and "/"; a scan that stops at depth below 0 ends at the first such position.
Scanned Scan(std::span<const Symbol> symbols, Symbol op, int first, int last, int cap,
             bool stopBelowZero) {
  const bool rightmost = op == Symbol::Minus || op == Symbol::Over;
  Scanned scanned;
  int depth = 0;
  for (int p = first; p < last; ++p) {
    if (symbols[p] == Symbol::Open)
      ++depth;
    if (symbols[p] == Symbol::Close)
      --depth;
    if (symbols[p] == op && p > first && depth == 0) {
      scanned.split = p;
      if (!rightmost)
        return scanned;
    }
    if (depth < 0) {
      if (stopBelowZero)
        return {0, 1};
      if (scanned.negatives < cap)
        ++scanned.negatives;
    }
  }
  return scanned;
}

}  // namespace

Split WalkScans::Find(int first, int last, int cap) const {
  Split split;
  for (const Symbol op : {Symbol::Plus, Symbol::Minus}) {
    const Scanned scanned = Scan(symbols_, op, first, last, cap, false);
    split.bracketFaults += scanned.negatives;
    if (scanned.split != 0) {
      split.op = op;
      split.position = scanned.split;
      return split;
    }
  }
  for (const Symbol op : {Symbol::Times, Symbol::Over, Symbol::Power}) {
    const Scanned scanned = Scan(symbols_, op, first, last, 1, true);
    if (scanned.negatives > 0) {
      split.badBrackets = true;
      return split;
    }
    if (scanned.split != 0) {
      split.op = op;
      split.position = scanned.split;
      return split;
    }
  }
  return split;
}

bool WalkScans::Paired(int first, int last) const {
  int depth = 0;
  for (int p = first; p < last; ++p) {
    if (symbols_[p] == Symbol::Open)
      ++depth;
    if (symbols_[p] == Symbol::Close)
      --depth;
    if (depth == 0)
      return false;
  }
  return true;
}

}  // namespace numora::test
