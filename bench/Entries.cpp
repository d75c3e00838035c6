#include "bench/Entries.h"

namespace numora::bench {

std::string DegreesAsRadians(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  std::size_t open = std::string::npos;  // where the argument of the last function call began
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '(' && i >= 3) {
      std::string name = text.substr(i - 3, 3);
      if (name == "sin" || name == "cos" || name == "tan") {
        open = out.size();
      }
    }
    if (c == ')' && open != std::string::npos) {
      out += "*3.141592653589793/180";
      open = std::string::npos;
    }
    out += c;
  }
  return out;
}

std::vector<Entry> OneShotEntries() {
  // The 20-token entry is a power times a sine plus a product and a quotient; the 100-token one
  // chains pieces of that kind with "+".
  const std::string mixed20 = "2^3*sin(45)+(1.5+2)*3-4/8";
  const std::string cycle = "2^3*sin(45)+(1.5+2)*3-4/8+cos(60)*2-1+(7-2)/5+tan(30)*3^0.5+";
  const std::string mixed100 = cycle + cycle + "cos(60)*2";
  std::vector<Entry> entries = {
      {"(3+2)*5", "(3+2)*5", ""},
      {"2+3*4", "2+3*4", ""},
      {"2*3+4*5", "2*3+4*5", ""},
      {"8/4/2", "8/4/2", ""},
      {"2^0.5", "2^0.5", ""},
      {"sin(30)+1", "sin(30)+1", ""},
      {"1+2*3-4/5+6^2", "1+2*3-4/5+6^2", ""},
      {"mixed20", mixed20, ""},
      {"mixed100", mixed100, ""},
  };
  for (Entry& e : entries) {
    if (e.peer.empty()) {
      e.peer = DegreesAsRadians(e.text);
    }
  }
  return entries;
}

const char* FamilyName(Family family) {
  switch (family) {
    case Family::Plus:
      return "1+1+...";
    case Family::Minus:
      return "1-1-...";
    case Family::Times:
      return "1*1*...";
    case Family::Over:
      return "1/1/...";
    case Family::Power:
      return "1^1^...";
    case Family::Nested:
      return "((...(1)...))";
    case Family::Mixed:
      return "mixed";
    case Family::Errors:
      return "1)*1)+...";
  }
  return "?";
}

namespace {

// Pieces joined by `join` up to `length` characters, then filled up with "+1" (or "+11", or a
// last digit) so that the entry has exactly `length` characters and stays valid.
std::string Chain(const std::vector<std::string>& pieces, const std::string& join,
                  std::size_t length) {
  std::string s = pieces[0];
  for (std::size_t i = 1;; ++i) {
    const std::string& next = pieces[i % pieces.size()];
    if (s.size() + join.size() + next.size() > length) {
      break;
    }
    s += join;
    s += next;
  }
  std::size_t rest = length - s.size();
  if (rest % 2 == 1 && rest >= 3) {
    s += join + "11";
    rest -= 3;
  }
  for (; rest >= 2; rest -= 2) {
    s += join + "1";
  }
  if (rest == 1) {
    // One character left: lengthen the last number, or add a blank, which the calculator drops.
    s += (s.back() >= '0' && s.back() <= '9') ? "1" : " ";
  }
  return s;
}

}  // namespace

Entry GrowthEntry(Family family, std::size_t length) {
  std::string text;
  switch (family) {
    case Family::Plus:
      text = Chain({"1"}, "+", length);
      break;
    case Family::Minus:
      text = Chain({"1"}, "-", length);
      break;
    case Family::Times:
      text = Chain({"1"}, "*", length);
      break;
    case Family::Over:
      text = Chain({"1"}, "/", length);
      break;
    case Family::Power:
      text = Chain({"1"}, "^", length);
      break;
    case Family::Nested: {
      std::string middle = length % 2 == 0 ? "11" : "1";
      std::size_t depth = (length - middle.size()) / 2;
      text = std::string(depth, '(') + middle + std::string(depth, ')');
      break;
    }
    case Family::Mixed:
      // Every piece has an exact value in doubles (sin(90) rounds to 1), so every engine
      // reaches the same sum whatever its grouping; no piece ends with a bracket.
      text = Chain({"(1.5+2)*3-4/8", "2^3*0.25", "(7-2)/5", "sin(90)*2"}, "+", length);
      break;
    case Family::Errors: {
      // Closing brackets that were never opened, repeated: a long entry of these has more faults
      // than the report records.
      const std::string unit = "1)*1)+";
      while (text.size() < length) {
        text += unit;
      }
      text.resize(length);
      break;
    }
  }
  Entry entry;
  entry.key = std::string(FamilyName(family)) + "/" + std::to_string(length);
  entry.peer = DegreesAsRadians(text);
  entry.text = std::move(text);
  return entry;
}

}  // namespace numora::bench
