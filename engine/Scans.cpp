#include "engine/Scans.h"

#include <algorithm>

namespace numora {

namespace {

constexpr char16_t kOperators[5] = {u'+', u'-', u'*', u'/', u'^'};

int OperatorIndex(char16_t op) {
  const auto* it = std::find(std::begin(kOperators), std::end(kOperators), op);
  return it == std::end(kOperators) ? -1 : static_cast<int>(it - std::begin(kOperators));
}

}  // namespace

void IndexedScans::Prepare(std::span<const char16_t> symbols) {
  const int count = static_cast<int>(symbols.size()) - 1;
  depth_.assign(symbols.size(), 0);
  for (int p = 1; p <= count; ++p) {
    depth_[p] = depth_[p - 1] + (symbols[p] == u'(') - (symbols[p] == u')');
  }

  // Where the depth next falls below each position's: a monotonic stack from the right.
  nextBelow_.assign(symbols.size(), count + 1);
  std::vector<std::int32_t> stack;
  for (int p = count; p >= 0; --p) {
    while (!stack.empty() && depth_[stack.back()] >= depth_[p])
      stack.pop_back();
    if (!stack.empty())
      nextBelow_[p] = stack.back();
    stack.push_back(p);
  }

  for (auto& places : places_)
    places.clear();
  for (int p = 1; p <= count; ++p) {
    const int op = OperatorIndex(symbols[p]);
    if (op >= 0)
      places_[op].push_back({depth_[p], p});
  }
  for (auto& places : places_) {
    std::stable_sort(places.begin(), places.end(),
                     [](const Place& a, const Place& b) { return a.depth < b.depth; });
  }
}

// Same answer as the walk: depths relative to the range are depth_ minus the depth before it, so
// the split is the first place of the operator at that depth past `first`, and the positions below
// it are reached by jumping from one fall below the depth to the next.
ScanOutcome IndexedScans::Scan(char16_t op, int first, int last, int cap, bool stopAtCap) const {
  ScanOutcome outcome;
  const int base = depth_[first - 1];
  const int op_index = OperatorIndex(op);
  if (op_index >= 0) {
    const auto& places = places_[op_index];
    const Place key{base, first + 1};
    const auto it =
        std::lower_bound(places.begin(), places.end(), key, [](const Place& a, const Place& b) {
          return a.depth < b.depth || (a.depth == b.depth && a.position < b.position);
        });
    if (it != places.end() && it->depth == base && it->position < last)
      outcome.split = it->position;
  }

  const int limit = outcome.split ? outcome.split - 1 : last - 1;
  int q = nextBelow_[first - 1];
  while (q <= limit && outcome.negatives < cap) {
    ++outcome.negatives;
    if (stopAtCap && outcome.negatives == cap) {
      outcome.split = 0;
      return outcome;
    }
    // One step on stays below the depth unless a bracket brings it back to it exactly.
    if (q + 1 > limit)
      break;
    q = depth_[q + 1] < base ? q + 1 : nextBelow_[q + 1];
  }
  return outcome;
}

}  // namespace numora
