#include "engine/Errors.h"

#include <array>
#include <functional>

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
    ErrorText{ErrorKind::InvalidArgument, u"08", u"Invalid Argument"},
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

void ErrorList::Reset(std::u16string_view source) {
  source_.assign(source);
  rows_.clear();
  met_ = 0;
}

// Rows are told apart by kind and text. A row is compared with the earlier ones by kind, length and
// hash first, so an entry with a thousand faults about long texts compares each text once; a
// repeat over the same range is found without reading its text at all.
void ErrorList::Add(ErrorKind kind, std::uint32_t offset, std::uint32_t length) {
  ++met_;
  for (Row& row : rows_) {
    if (row.kind == kind && row.offset == offset && row.length == length) {
      ++row.count;
      return;
    }
  }
  const std::u16string_view text = std::u16string_view(source_).substr(offset, length);
  const std::size_t hash = std::hash<std::u16string_view>{}(text);
  for (Row& row : rows_) {
    if (row.kind == kind && row.length == length && row.hash == hash &&
        std::u16string_view(source_).substr(row.offset, row.length) == text) {
      ++row.count;
      return;
    }
  }
  rows_.push_back({kind, offset, length, 1, hash});
}

}  // namespace numora
