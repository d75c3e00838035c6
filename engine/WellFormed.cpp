#include "engine/WellFormed.h"

#include <cstdint>

#include "engine/Scans.h"
#include "runtime/NumberText.h"
#include "runtime/Text.h"

namespace numora {

namespace {

constexpr bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

constexpr bool IsLetter(char16_t c) {
  const char16_t lower = LowerCase(c);
  return lower >= u'a' && lower <= u'z';
}

}  // namespace

// The whole entry must be one operation, and no step a fault.
bool WellFormedReader::Read(std::u16string_view entry, double& value,
                            std::vector<ListedToken>* tokens) {
  if (entry.size() > kLongestEntry)
    return false;
  next_ = entry.data();
  end_ = entry.data() + entry.size();
  failed_ = false;
  signs_ = 0;
  tokens_ = tokens;
  blankInToken_ = false;
  if (tokens_)
    tokens_->clear();
  value = tokens_ ? ReadOperation<true>(0) : ReadOperation<false>(0);
  Peek();  // trailing blanks
  return !failed_ && next_ == end_;
}

// A number or name read spans begin..end, trailing blanks left out; a blank inside makes its listed
// text other than the entry's. A symbol is the one character at begin.
void WellFormedReader::NoteToken(TokenClass cls, const char16_t* begin, const char16_t* end) {
  while (end != begin && end[-1] == u' ')
    --end;
  for (const char16_t* c = begin; c != end; ++c)
    blankInToken_ |= *c == u' ';
  tokens_->push_back({cls, std::u16string_view(begin, static_cast<std::size_t>(end - begin))});
}

// The next character that is not a blank, without reading it; 0 at the end, which (like a 0 in
// the entry) fits nowhere.
char16_t WellFormedReader::Peek() {
  while (next_ != end_ && *next_ == u' ')
    ++next_;
  return next_ == end_ ? u'\0' : *next_;
}

// Operands joined by operators no looser than `loosest` (an index in the scan order). The right
// operand of a left-grouping operator takes only tighter operators, so that the next equal one
// joins the result so far.
template <bool kNoting>
double WellFormedReader::ReadOperation(int loosest) {
  double value = ReadOperand<kNoting>();
  while (!failed_) {
    const int op = OperatorIndexOf(SymbolOf(Peek()));
    if (op < loosest)
      break;
    Note<kNoting>(TokenClass::Symbol, next_, next_ + 1);
    ++next_;
    const Symbol symbol = OperatorAt(op);
    if (symbol == Symbol::Plus || symbol == Symbol::Minus)
      ++signs_;
    const double right = ReadOperation<kNoting>(SplitsAtRightmost(op) ? op + 1 : op);
    if (failed_)
      break;
    const Step step = Combined(symbol, value, right);
    failed_ = step.fault.has_value();
    value = step.value;
  }
  return value;
}

// A number, an operation in brackets, or a function name followed by a number or an operation in
// brackets (a letter cannot follow the name: it would be part of it).
template <bool kNoting>
double WellFormedReader::ReadOperand() {
  const char16_t c = Peek();
  if (IsDigit(c) || c == u'.')
    return ReadNumber<kNoting>();
  if (c == u'(') {
    Note<kNoting>(TokenClass::Symbol, next_, next_ + 1);
    ++next_;
    const double value = ReadOperation<kNoting>(0);
    if (Peek() == u')') {
      Note<kNoting>(TokenClass::Symbol, next_, next_ + 1);
      ++next_;
    } else {
      failed_ = true;
    }
    return value;
  }
  if (IsLetter(c)) {
    const Function function = ReadFunctionName<kNoting>();
    if (function == Function::None) {
      failed_ = true;
      return {};
    }
    const double x = ReadOperand<kNoting>();
    if (failed_)
      return {};
    const Step step = Applied(function, x);
    failed_ = step.fault.has_value();
    return step.value;
  }
  failed_ = true;
  return {};
}

// A run of digits with at most one decimal point, blanks left out, of up to kExactDigits digits; a
// comma, a second point or more digits are left to the splitting rules.
template <bool kNoting>
double WellFormedReader::ReadNumber() {
  const char16_t* const begin = next_;
  std::uint64_t digits = 0;
  int count = 0;
  int fractionDigits = 0;
  bool point = false;
  for (; next_ != end_; ++next_) {
    const char16_t c = *next_;
    if (IsDigit(c)) {
      digits = digits * 10 + static_cast<unsigned>(c - u'0');
      ++count;
      fractionDigits += point;
    } else if (c == u'.' && !point) {
      point = true;
    } else if (c != u' ') {
      break;
    }
  }
  if (count > kExactDigits || (next_ != end_ && (*next_ == u'.' || *next_ == u','))) {
    failed_ = true;
    return {};
  }
  Note<kNoting>(TokenClass::Number, begin, next_);
  return DecimalValue(digits, fractionDigits);
}

// A run of letters, blanks left out, naming a function in any letter case.
template <bool kNoting>
Function WellFormedReader::ReadFunctionName() {
  const char16_t* const begin = next_;
  char16_t name[3];
  std::size_t length = 0;
  for (; next_ != end_ && (IsLetter(*next_) || *next_ == u' '); ++next_) {
    if (*next_ == u' ')
      continue;
    if (length == 3)
      return Function::None;
    name[length++] = *next_;
  }
  Note<kNoting>(TokenClass::Name, begin, next_);
  return FunctionNamed(std::u16string_view(name, length));
}

}  // namespace numora
