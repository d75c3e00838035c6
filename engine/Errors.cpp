/*
 * Looks up a fault's code and message in one constant table indexed by its kind, and collects an
 * entry's faults as rows of positions in a copied text. Reset must supply that text before rows
 * with offsets into it are added.
 */
#include "engine/Errors.h"

#include <array>

namespace numora {

namespace {

struct ErrorText {
  ErrorKind kind;
  std::u16string_view code;
  std::u16string_view message;
};

// The codes and messages of every fault, in the order of ErrorKind.
constexpr std::array kErrorTexts = {
    ErrorText{ErrorKind::BadExpression, u"00", u"Bad Expression"},
    ErrorText{ErrorKind::NotDefined, u"01", u"Variable not defined or character out of place"},
    ErrorText{ErrorKind::BadParentheses, u"02", u"Bad parentheses"},
    ErrorText{ErrorKind::InvalidNumber, u"02", u"Invalid Number"},
    ErrorText{ErrorKind::DivideByZero, u"03", u"Divide By Zero"},
    ErrorText{ErrorKind::Overflow, u"04", u"Overflow"},
    ErrorText{ErrorKind::InvalidPower, u"05", u"Invalid Power"},
    ErrorText{ErrorKind::TooLong, u"06", u"Expression too long"},
    ErrorText{ErrorKind::TooManyErrors, u"07", u"Too many errors"},
};

// The lookups below index by the kind's number, so a row out of place would report another fault's
// text; the assertion makes that a build error.
constexpr bool TableInKindOrder() {
  for (std::size_t i = 0; i < kErrorTexts.size(); ++i) {
    if (static_cast<std::size_t>(kErrorTexts[i].kind) != i)
      return false;
  }
  return true;
}
static_assert(TableInKindOrder());

}  // namespace

std::u16string_view ErrorCode(ErrorKind kind) {
  return kErrorTexts[static_cast<std::size_t>(kind)].code;
}

std::u16string_view ErrorMessage(ErrorKind kind) {
  return kErrorTexts[static_cast<std::size_t>(kind)].message;
}

// Old rows go with the old text, since their offsets would slice the new one wrongly.
void ErrorList::Reset(std::u16string_view source) {
  source_.assign(source);
  rows_.clear();
}

void ErrorList::Add(ErrorKind kind, std::uint32_t offset, std::uint32_t length) {
  rows_.push_back({kind, offset, length});
}

}  // namespace numora
