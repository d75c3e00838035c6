#include "bench/Entries.h"

namespace numora::bench {

std::string DegreesAsRadians(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  std::size_t open = std::string::npos;  // where the argument of the last function call began
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ')' && open != std::string::npos) {
      // An argument of more than one number is put in brackets of its own before the product.
      if (out.find_first_not_of("0123456789.", open) != std::string::npos) {
        out.insert(open, 1, '(');
        out += ')';
      }
      out += "*3.141592653589793/180";
      open = std::string::npos;
    }
    out += c;
    if (c == '(' && i >= 3) {
      std::string name = text.substr(i - 3, 3);
      if (name == "sin" || name == "cos" || name == "tan") {
        open = out.size();
      }
    }
  }
  return out;
}

std::vector<Entry> OneShotEntries() {
  // Short entries of the kinds people type, each a different shape; the 20-token entry is a power
  // times a sine plus a product and a quotient; the 100-token one chains pieces of that kind with
  // "+".
  const std::string mixed20 = "2^3*sin(45)+(1.5+2)*3-4/8";
  const std::string cycle = "2^3*sin(45)+(1.5+2)*3-4/8+cos(60)*2-1+(7-2)/5+tan(30)*3^0.5+";
  const std::string mixed100 = cycle + cycle + "cos(60)*2";
  std::vector<Entry> entries = {
      {"(3+2)*5", "(3+2)*5", "", ""},
      {"2+3*4", "2+3*4", "", ""},
      {"2*3+4*5", "2*3+4*5", "", ""},
      {"8/4/2", "8/4/2", "", ""},
      {"2^0.5", "2^0.5", "", ""},
      {"sin(30)+1", "sin(30)+1", "", ""},
      {"1+2*3-4/5+6^2", "1+2*3-4/5+6^2", "", ""},
      {"12.5*4", "12.5*4", "", ""},
      {"100/3", "100/3", "", ""},
      {"2^10", "2^10", "", ""},
      {"-5+2", "-5+2", "", ""},
      {"7.25-3.5*2", "7.25-3.5*2", "", ""},
      {"(1+2)*(3+4)", "(1+2)*(3+4)", "", ""},
      {"cos(60)*2", "cos(60)*2", "", ""},
      {"tan(45)+1", "tan(45)+1", "", ""},
      {"45 + 55 + 12.5 - 7", "45 + 55 + 12.5 - 7", "", ""},
      {"1/3+1/6", "1/3+1/6", "", ""},
      {"3.14159*2.5^2", "3.14159*2.5^2", "", ""},
      {"((2+3)*4-5)/3", "((2+3)*4-5)/3", "", ""},
      {"19.99*3+4.5/100", "19.99*3+4.5/100", "", ""},
      {"sin(30)^2+cos(30)^2", "sin(30)^2+cos(30)^2", "", ""},
      // Each function beyond sin, cos and tan on a typical argument; the peers' inverse
      // functions give radians, which they turn into degrees as Numora does.
      {"sqrt(2)", "sqrt(2)", "sqrt(2)", ""},
      {"ln(2)", "ln(2)", "ln(2)", "log(2)"},
      {"log(2)", "log(2)", "log10(2)", ""},
      {"exp(1)", "exp(1)", "exp(1)", ""},
      {"asin(0.3)", "asin(0.3)", "asin(0.3)*180/3.141592653589793", ""},
      {"atan(2)", "atan(2)", "atan(2)*180/3.141592653589793", ""},
      {"mixed20", mixed20, "", ""},
      {"mixed100", mixed100, "", ""},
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

namespace numora::bench {

std::string TypicalEntries::Next() {
  std::string s;
  do {
    s.clear();
    tokens_ = 0;
    blanks_ = Pick(4) == 0;
    Sum(s, 0, false);
  } while (tokens_ < kFewestTokens || tokens_ > kMostTokens);
  return s;
}

void TypicalEntries::Put(std::string& s, const std::string& piece, int tokens) {
  s += piece;
  tokens_ += tokens;
}

void TypicalEntries::Op(std::string& s, char op) {
  const bool spaced = blanks_ && (op == '+' || op == '-');
  Put(s, spaced ? std::string{' ', op, ' '} : std::string(1, op), 1);
}

void TypicalEntries::Number(std::string& s) {
  std::string digits = std::to_string(1 + Pick(99));
  if (Pick(3) == 0) {
    digits += Pick(2) == 0 ? ".5" : ".25";
  }
  Put(s, digits, 1);
}

// Operands joined by "+" and "-"; `digitLast`: the chain must end with a digit.
void TypicalEntries::Sum(std::string& s, int depth, bool digitLast) {
  const unsigned count = 1 + Pick(depth == 0 ? 3 : 2);
  char last = 0;
  for (unsigned i = 0; i < count; ++i) {
    if (i > 0) {
      last = (last == '-' || Pick(2) == 0) ? '+' : '-';
      Op(s, last);
    }
    Term(s, depth, i > 0 || (digitLast && count == 1));
  }
}

// Up to three factors joined by "*" and "/", a divisor always a number; or, one term in seven at
// the outer level, a function of its own, times a number at most, so that the doubles of other
// engines lose no more of its value than of a number's.
void TypicalEntries::Term(std::string& s, int depth, bool digitLast) {
  if (depth == 0 && all_ && Pick(7) == 0) {
    Call(s);
    if (Pick(2) == 0) {
      Op(s, '*');
      Number(s);
    } else if (digitLast) {
      Put(s, Pick(4) == 0 ? "^2" : "*2", 2);
    }
    return;
  }
  const unsigned count = 1 + Pick(3);
  char last = 0;
  for (unsigned i = 0; i < count; ++i) {
    if (i > 0) {
      last = (!all_ || last == '/' || Pick(3) != 0) ? '*' : '/';
      Op(s, last);
      if (last == '/') {
        Number(s);
        continue;
      }
    }
    Factor(s, depth, i > 0 || (digitLast && count == 1));
  }
}

// A number, perhaps squared or rooted outside an angle, or a sum in brackets (at the outer level
// only).
void TypicalEntries::Factor(std::string& s, int depth, bool digitLast) {
  if (depth >= 1 || Pick(7) <= 4) {
    Number(s);
    if (all_ && !angle_ && Pick(8) == 0) {
      Put(s, Pick(2) == 0 ? "^2" : "^0.5", 2);
    }
    return;
  }
  Put(s, "(", 1);
  Sum(s, depth + 1, false);
  Put(s, ")", 1);
  if (digitLast) {
    Put(s, all_ && Pick(4) == 0 ? "^2" : "*2", 2);
  }
}

// A sine or cosine of a sum of numbers without powers, or a tangent of a whole number well away
// from 90.
void TypicalEntries::Call(std::string& s) {
  static constexpr const char* kNames[] = {"sin(", "cos(", "tan("};
  const unsigned name = Pick(3);
  Put(s, kNames[name], 2);
  if (name == 2) {
    Put(s, std::to_string(1 + Pick(80)), 1);
  } else {
    angle_ = true;
    Sum(s, 1, false);
    angle_ = false;
  }
  Put(s, ")", 1);
}

std::vector<std::string> TypicalLines(std::size_t count, Mix mix) {
  std::vector<std::string> lines;
  lines.reserve(count);
  TypicalEntries entries(mix);
  for (std::size_t i = 0; i < count; ++i) {
    lines.push_back(entries.Next());
  }
  return lines;
}

}  // namespace numora::bench
