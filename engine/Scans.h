#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace numora {

// What a token means to the scans: one of the five operators, a bracket, or nothing.
enum Symbol : std::uint8_t { kNoSymbol, kPlus, kMinus, kTimes, kOver, kPower, kOpen, kClose };

// The symbol of a one-character symbol token's character.
constexpr Symbol SymbolOf(char16_t c) {
  switch (c) {
    case u'+':
      return kPlus;
    case u'-':
      return kMinus;
    case u'*':
      return kTimes;
    case u'/':
      return kOver;
    case u'^':
      return kPower;
    case u'(':
      return kOpen;
    case u')':
      return kClose;
    default:
      return kNoSymbol;
  }
}

// The five operators in the order they are scanned for.
inline constexpr char16_t kOperatorSigns[5] = {u'+', u'-', u'*', u'/', u'^'};

// An operator's place in that order, -1 for brackets and nothing.
constexpr int OperatorIndexOf(Symbol symbol) {
  return symbol >= kPlus && symbol <= kPower ? symbol - kPlus : -1;
}

// How a token range divides, as the five operator scans ("+", "-", "*", "/", "^", in this order)
// decide it. Brackets raise and lower the depth from 0; an operator past the range's first
// position at depth 0 splits the range; each position below depth 0 is a bracket fault.
struct Split {
  char16_t op = 0;           // the operator split at, 0 if none
  int position = 0;          // where
  bool badBrackets = false;  // the "*" scan met depth below 0 first: the range is decided by that
  int bracketFaults = 0;     // positions below depth 0 that the "+" and "-" scans met, together
};

// All three finders give the same Split for every range. `symbols` holds one entry per token
// (index 0 unused). Fault counts stop at `cap`.

// Walks the range once per operator, exactly as the scans are described; the reference.
class WalkScans {
 public:
  void Prepare(std::span<const Symbol> symbols) { symbols_ = symbols; }
  Split Find(int first, int last, int cap) const;

  // What one scan for `op` over positions first..end-1 found: its split position (0 if none)
  // and the positions below depth 0 before it, counted up to `cap`; with `stopAtCap` the scan
  // ends when the count reaches the cap, without a split.
  struct Outcome {
    int split = 0;
    int negatives = 0;
  };
  static Outcome Scan(std::span<const Symbol> symbols, Symbol op, int first, int end, int cap,
                      bool stopAtCap);

 private:
  std::span<const Symbol> symbols_;
};

// Walks the range once for all five operators; the fastest on short entries. A walk that splits
// a range without meeting a position below depth 0 has also seen how the part left of the split
// divides, which is the range asked for next; that answer is kept for it.
class OnePassScans {
 public:
  void Prepare(std::span<const Symbol> symbols) {
    symbols_ = symbols;
    keptFirst_ = 0;
  }
  Split Find(int first, int last, int cap);

 private:
  // Keeps how the left part first..split-1 of a range split at `split` by operator `op` (an
  // index) divides, from the first places of the operators the walk noted; only called when no
  // position before the split fell below depth 0.
  void KeepLeftPart(int first, int split, int op, const int (&at)[5]);

  std::span<const Symbol> symbols_;
  int keptFirst_ = 0;  // 0: nothing kept
  int keptLast_ = 0;
  Split kept_;
};

// Answers each scan from an index built once per entry, when a long range first needs it: the
// bracket depth after every position, where the depth next falls below each position's, and
// where each operator next stands at each position's depth. A scan costs a few look-ups instead
// of a walk, which keeps long chains near-linear. Short ranges are still walked once, and a long
// range is first walked a little way, since a "+" near its start decides it.
class IndexedScans {
 public:
  void Prepare(std::span<const Symbol> symbols);
  Split Find(int first, int last, int cap);

 private:
  static constexpr int kWalkedRange = 16;  // ranges shorter than this are walked; longer ones
                                           // are walked this far for a "+"

  bool FindPlusNearStart(int first, int last, int cap, Split& split) const;
  void Build();
  int FirstAtDepth(int op, int first, int last) const;
  int Negatives(int first, int limit, int cap) const;

  OnePassScans walk_;
  std::span<const Symbol> symbols_;
  bool built_ = false;
  std::vector<std::int32_t> depth_;      // depth_[p]: depth after position p; depth_[0] = 0
  std::vector<std::int32_t> nextBelow_;  // first q > p with depth_[q] < depth_[p]; size if none
  // nextAt_[5 * p + op]: first q > p holding operator op (+ - * / ^) with depth_[q] == depth_[p];
  // size if none.
  std::vector<std::int32_t> nextAt_;
  std::vector<std::int32_t> lastSeen_;  // building nextAt_: per operator and depth
  std::vector<std::int32_t> stack_;     // building nextBelow_
};

// Every scan examines the same positions with the same depths, so one walk notes the first "-",
// "*", "/" and "^" at depth 0, the positions below depth 0 before the "-" and in all, and the
// first of them, which ends the "*", "/" and "^" scans when it comes before their operator.
inline Split OnePassScans::Find(int first, int last, int cap) {
  if (first == keptFirst_ && last == keptLast_)
    return kept_;
  int at[5] = {0, 0, 0, 0, 0};  // by operator index; "+" splits at once
  int minusBefore = 0;
  int firstNegative = 0;
  int negatives = 0;
  int depth = 0;
  for (int p = first; p < last; ++p) {
    const Symbol symbol = symbols_[p];
    if (symbol >= kOpen) {
      depth += symbol == kOpen ? 1 : -1;
    } else if (symbol != kNoSymbol && depth == 0 && p != first) {
      if (symbol == kPlus) {
        // "+" is scanned first: the range splits here, whatever comes after.
        if (firstNegative == 0)
          KeepLeftPart(first, p, 0, at);
        Split split;
        split.op = u'+';
        split.position = p;
        split.bracketFaults = negatives;
        return split;
      }
      const int op = OperatorIndexOf(symbol);
      if (at[op] == 0) {
        at[op] = p;
        if (op == 1)
          minusBefore = negatives;
      }
    }
    if (depth < 0) {
      if (firstNegative == 0)
        firstNegative = p;
      if (negatives < cap)
        ++negatives;
    }
  }

  Split split;
  if (at[1]) {
    if (firstNegative == 0)
      KeepLeftPart(first, at[1], 1, at);
    split.bracketFaults = negatives + minusBefore;
    split.op = u'-';
    split.position = at[1];
    return split;
  }
  split.bracketFaults = 2 * negatives;
  // Past the "-" scan only whether a position below depth 0 comes before the split matters.
  for (int op = 2; op < 5; ++op) {
    if (firstNegative != 0 && (at[op] == 0 || firstNegative < at[op])) {
      split.badBrackets = true;
      return split;
    }
    if (at[op]) {
      if (firstNegative == 0)
        KeepLeftPart(first, at[op], op, at);
      split.op = kOperatorSigns[op];
      split.position = at[op];
      return split;
    }
  }
  return split;
}

// The left part holds no operator scanned before `op` nor `op` itself, since the walk took the
// first of each; of those after it, it holds the ones noted before its last position, which no
// scan examines. Every position before the split is at depth 0 or above, so nothing there is a
// bracket fault, whatever the cap.
inline void OnePassScans::KeepLeftPart(int first, int split, int op, const int (&at)[5]) {
  // A part of one or two tokens is walked at next to no cost, and one in brackets is scanned
  // without them; neither is kept.
  if (split - first < 3 || (symbols_[first] == kOpen && symbols_[split - 1] == kClose))
    return;
  keptFirst_ = first;
  keptLast_ = split - 1;
  kept_ = Split{};
  for (int later = op + 1; later < 5; ++later) {
    if (at[later] != 0 && at[later] < split - 1) {
      kept_.op = kOperatorSigns[later];
      kept_.position = at[later];
      return;
    }
  }
}

}  // namespace numora
