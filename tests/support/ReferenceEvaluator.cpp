#include "tests/support/ReferenceEvaluator.h"

#include "engine/MathParser.h"
#include "runtime/Degrees.h"
#include "runtime/NumberText.h"
#include "runtime/Text.h"

namespace numora::test {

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
                                before == u"^" || name == u"sin" || name == u"cos" ||
                                name == u"tan";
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

// sin, cos and tan of x degrees are the runtime's; the landmark and symmetry tables check those
// on their own, so what the reference checks here is which range each call takes, and that a
// tangent without a value is an overflow.
Decimal ReferenceEvaluator::Function(const std::u16string& name, Decimal x, std::size_t first,
                                     std::size_t last) {
  if (name == u"sin")
    return SineOfDegrees(x);
  if (name == u"cos")
    return CosineOfDegrees(x);
  const Decimal tangent = TangentOfDegrees(x);
  if (tangent.beyondRange())
    return Record(ErrorKind::Overflow, first, last);
  return tangent;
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
// - it is one token: a number's value (a number past the range of decimals is an overflow); any
//   other token is out of place;
// - one of "+", "-", "*", "/", "^", tried in that order, stands outside every bracket somewhere
//   after the range's first token: the operator applied to the two sides of its leftmost place
//   ("-" and "/": its rightmost); a ")" that closes more than was opened is a bracket fault at
//   every place the "+" and "-" searches pass, and ends the other searches as a fault;
// - it starts with sin, cos or tan, in any letter case: that function of the rest, in degrees;
// - otherwise it is a bad expression.
Decimal ReferenceEvaluator::Evaluate(std::size_t first, std::size_t last) {
  if (texts_[first] == u"(" && texts_[last] == u")" && Paired(first, last)) {
    if (first + 1 < last)
      return Evaluate(first + 1, last - 1);
    return Record(ErrorKind::BadParentheses, first, last);
  }
  if (first == last) {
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
  if (name == u"sin" || name == u"cos" || name == u"tan") {
    texts_[first] = name;
    const Decimal x = Evaluate(first + 1, last);
    return Function(name, x, first, last);
  }
  return Record(ErrorKind::BadExpression, first, last);
}

}  // namespace numora::test
