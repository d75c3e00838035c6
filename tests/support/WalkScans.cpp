#include "tests/support/WalkScans.h"

#include <algorithm>

namespace numora::test {

// The five scans one after another, each walking the range from its first position to the one
// before its last with a depth from 0 that "(" raises and ")" lowers. "+", "*" and "^" split at
// the first of their places at depth 0 past the first position, "-" and "/" at the last. At a
// position below depth 0, "+" and "-" count a bracket fault (up to the cap) and go on; "*", "/"
// and "^" stop, and the range is a bracket fault. A sign is not "+" or "-" and never splits; a
// range that starts with one and that the first four scans leave whole is that sign applied to
// the rest, before the "^" scan.
Split WalkScans::Find(int first, int last, int cap) const {
  struct Scan {
    Symbol op;
    bool rightmost;
    bool goesOnBelowZero;
  };
  static constexpr Scan kScans[] = {{Symbol::Plus, false, true},
                                    {Symbol::Minus, true, true},
                                    {Symbol::Times, false, false},
                                    {Symbol::Over, true, false},
                                    {Symbol::Power, false, false}};
  Split split;
  for (const Scan& scan : kScans) {
    if (scan.op == Symbol::Power &&
        (symbols_[first] == Symbol::Positive || symbols_[first] == Symbol::Negative)) {
      split.sign = true;
      return split;
    }
    int depth = 0;
    int place = 0;
    int faults = 0;
    for (int p = first; p < last; ++p) {
      if (symbols_[p] == Symbol::Open)
        ++depth;
      if (symbols_[p] == Symbol::Close)
        --depth;
      if (symbols_[p] == scan.op && p > first && depth == 0) {
        place = p;
        if (!scan.rightmost)
          break;
      }
      if (depth < 0) {
        if (!scan.goesOnBelowZero) {
          split.badBrackets = true;
          return split;
        }
        faults = std::min(faults + 1, cap);
      }
    }
    split.bracketFaults += faults;
    if (place != 0) {
      split.op = scan.op;
      split.position = place;
      return split;
    }
  }
  return split;
}

const char* ScanPathName(ScanPath path) {
  switch (path) {
    case ScanPath::ByLength:
      return "ByLength";
    case ScanPath::Walk:
      return "Walk";
    case ScanPath::Index:
      return "Index";
  }
  return "?";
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
