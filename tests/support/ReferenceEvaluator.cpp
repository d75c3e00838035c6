#include "tests/support/ReferenceEvaluator.h"

#include <algorithm>
#include <array>

#include "engine/MathParser.h"
#include "runtime/Degrees.h"
#include "runtime/NumberText.h"
#include "runtime/Text.h"

namespace numora::test {

namespace {

// The names that call a function, in lower case.
constexpr std::array<std::u16string_view, 11> kFunctionNames = {
    u"sin", u"cos", u"tan", u"sqrt", u"abs", u"ln", u"log", u"exp", u"asin", u"acos", u"atan"};

bool IsFunction(const std::u16string& lowerCaseName) {
  return std::find(kFunctionNames.begin(), kFunctionNames.end(), lowerCaseName) !=
         kFunctionNames.end();
}

}  // namespace

// A "+" or "-" is a sign when it is the first token, or follows "(", one of the five operators
// (a sign among them) or the name of a function.
ReferenceEvaluator::ReferenceEvaluator(const std::vector<KeptToken>& tokens) {
  texts_.emplace_back();
  classes_.push_back(TokenClass::Symbol);
  signs_.push_back(false);
  for (const KeptToken& t : tokens) {
    const std::u16string& before = texts_.back();
    const std::u16string name = LowerCase(before);
    const bool afterSignPlace = texts_.size() == 1 || before == u"(" || before == u"+" ||
                                before == u"-" || before == u"*" || before == u"/" ||
                                before == u"^" || IsFunction(name);
    signs_.push_back(afterSignPlace && (t.text == u"+" || t.text == u"-"));
    texts_.push_back(t.text);
    classes_.push_back(t.cls);
  }
}

Value ReferenceEvaluator::Run() {
  return Evaluate(1, texts_.size() - 1);
}

std::u16string ReferenceEvaluator::TextOf(const Fault& f) const {
  std::u16string text;
  for (std::size_t k = f.first; k <= f.last && f.first != 0; ++k)
    text += texts_[k];
  return text;
}

// Records a fault for a range; past the 1,000th, one "Too many errors" and then nothing. The
// faulty range counts as 1.
Decimal ReferenceEvaluator::Record(ErrorKind kind, std::size_t first, std::size_t last) {
  if (faults_.size() < MathParser::kMaxRecordedRows) {
    faults_.push_back({kind, first, last});
  } else if (faults_.size() == MathParser::kMaxRecordedRows) {
    faults_.push_back({ErrorKind::TooManyErrors, 0, 0});
  }
  return Decimal(1);
}

// The operators on decimals: dividing by 0 is a division fault; a power has no value when its base
// is below 0 and its exponent has a fraction, or its base is 0 and its exponent below 0; a result
// that is no number (beyond the range of decimals) is an overflow.
Decimal ReferenceEvaluator::Combine(char16_t op, Decimal left, Decimal right, std::size_t first,
                                    std::size_t last) {
  const Decimal zero;
  Decimal value;
  switch (op) {
    case u'+':
      value = left + right;
      break;
    case u'-':
      value = left - right;
      break;
    case u'*':
      value = left * right;
      break;
    case u'/':
      if (right == zero)
        return Record(ErrorKind::DivideByZero, first, last);
      value = left / right;
      break;
    default: {
      const bool fractional = !right.IsInteger();
      if ((left < zero && fractional) || (left == zero && right < zero))
        return Record(ErrorKind::InvalidPower, first, last);
      value = Power(left, right);
    }
  }
  if (value.beyondRange())
    return Record(ErrorKind::Overflow, first, last);
  return value;
}

// Each function is the runtime's, whose own tests check its values; what the reference checks
// here is which range each call takes, and its domain: no square root below 0, no logarithm at or
// below 0, no inverse sine or cosine beyond -1 and 1. A value that is no number is an overflow.
Decimal ReferenceEvaluator::Function(const std::u16string& name, Decimal x, std::size_t first,
                                     std::size_t last) {
  const Decimal zero;
  const Decimal one(1);
  const bool outside = ((name == u"sqrt") && x < zero) ||
                       ((name == u"ln" || name == u"log") && !(zero < x)) ||
                       ((name == u"asin" || name == u"acos") && (x < -one || one < x));
  if (outside)
    return Record(ErrorKind::InvalidArgument, first, last);
  Decimal value;
  if (name == u"sin")
    value = SineOfDegrees(x);
  else if (name == u"cos")
    value = CosineOfDegrees(x);
  else if (name == u"tan")
    value = TangentOfDegrees(x);
  else if (name == u"sqrt")
    value = SquareRoot(x);
  else if (name == u"abs")
    value = x < zero ? -x : x;
  else if (name == u"ln")
    value = NaturalLogarithm(x);
  else if (name == u"log")
    value = CommonLogarithm(x);
  else if (name == u"exp")
    value = Exponential(x);
  else if (name == u"asin")
    value = ArcSineInDegrees(x);
  else if (name == u"acos")
    value = ArcCosineInDegrees(x);
  else
    value = ArcTangentInDegrees(x);
  if (value.beyondRange())
    return Record(ErrorKind::Overflow, first, last);
  return value;
}

// The "(" at first and the ")" at last are one pair: the depth counted from first does not come
// back to 0 before last.
bool ReferenceEvaluator::Paired(std::size_t first, std::size_t last) const {
  int depth = 0;
  for (std::size_t p = first; p < last; ++p) {
    if (texts_[p] == u"(")
      ++depth;
    else if (texts_[p] == u")")
      --depth;
    if (depth == 0)
      return false;
  }
  return true;
}

// What a range is worth, by the first of these that fits it:
// - it is wrapped in one pair of brackets: what is inside them ("()" is a bracket fault);
// - it is one token: a number's value (a number past the range of decimals is an overflow), the
//   constants pi and e to 34 digits, ans as 0 (the reference is handed no answer); any other token
//   is out of place;
// - one of "+", "-", "*", "/", "^", tried in that order, stands outside every bracket somewhere
//   after the range's first token: the operator applied to the two sides of its leftmost place
//   ("-" and "/": its rightmost); a ")" that closes more than was opened is a bracket fault at
//   every place the "+" and "-" searches pass, and ends the other searches as a fault;
// - it starts with the name of a function, in any letter case: that function of the rest (angles
//   in degrees);
// - otherwise it is a bad expression.
Decimal ReferenceEvaluator::Evaluate(std::size_t first, std::size_t last) {
  if (texts_[first] == u"(" && texts_[last] == u")" && Paired(first, last)) {
    if (first + 1 < last)
      return Evaluate(first + 1, last - 1);
    return Record(ErrorKind::BadParentheses, first, last);
  }
  if (first == last) {
    if (classes_[first] == TokenClass::Name) {
      const std::u16string name = LowerCase(texts_[first]);
      if (name == u"pi" || name == u"e" || name == u"ans") {
        texts_[first] = name;
        return name == u"pi"  ? TextToNumber(u"3.141592653589793238462643383279503")
               : name == u"e" ? TextToNumber(u"2.718281828459045235360287471352662")
                              : Decimal();
      }
    }
    if (classes_[first] != TokenClass::Number)
      return Record(ErrorKind::NotDefined, first, last);
    const Decimal number = TextToNumber(texts_[first]);
    if (number.beyondRange())
      return Record(ErrorKind::Overflow, first, last);
    return number;
  }
  for (const char16_t op : {u'+', u'-', u'*', u'/', u'^'}) {
    // A range that starts with a sign, which none of the first four scans splits, is the sign
    // applied to the rest of it.
    if (op == u'^' && signs_[first]) {
      const Decimal rest = Evaluate(first + 1, last);
      return texts_[first] == u"-" ? -rest : rest;
    }
    const bool rightmost = op == u'-' || op == u'/';
    std::size_t split = 0;
    int depth = 0;
    for (std::size_t p = first; p < last; ++p) {
      const std::u16string& text = texts_[p];
      if (text == u"(") {
        ++depth;
      } else if (text == u")") {
        --depth;
      } else if (text.size() == 1 && text[0] == op && !signs_[p] && p != first && depth == 0) {
        split = p;
        if (!rightmost)
          break;
      }
      // Below depth 0 the "+" and "-" scans record a row at every position and go on (a later
      // split still decides the range); the other scans record one and decide.
      if (depth < 0) {
        const Decimal one = Record(ErrorKind::BadParentheses, first, last);
        if (op != u'+' && op != u'-')
          return one;
      }
    }
    if (split != 0) {
      const Decimal left = Evaluate(first, split - 1);
      const Decimal right = Evaluate(split + 1, last);
      return Combine(op, left, right, first, last);
    }
  }
  const std::u16string name = LowerCase(texts_[first]);
  if (IsFunction(name)) {
    texts_[first] = name;
    const Decimal x = Evaluate(first + 1, last);
    return Function(name, x, first, last);
  }
  return Record(ErrorKind::BadExpression, first, last);
}

}  // namespace numora::test
