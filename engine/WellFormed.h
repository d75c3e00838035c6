#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/Steps.h"
#include "engine/TokenListing.h"

namespace numora {

// Reads a short well-formed entry straight from its text in one pass, without tokens or scans:
// numbers and bracketed parts joined by operators, a function name before a number or a bracketed
// part, blanks anywhere. An operator binds more tightly the later it comes in the scan order ("+",
// "-", "*", "/", "^"), "-" and "/" group to the left and the others to the right, so every
// operator gets the same operands, and the entry the same value, as the splitting rules give.
// Anything else, and any step that is a fault, is left to the splitting rules.
class WellFormedReader {
 public:
  // Longest entry read this way: the reading recurses once per bracket and per operator that
  // groups to the right.
  static constexpr std::size_t kLongestEntry = 256;

  // The value of the entry when it is well-formed and no step of it is a fault; false otherwise,
  // and also for an entry over kLongestEntry. With `tokens`, the tokens read are noted there as
  // the listing shows them.
  bool Read(std::u16string_view entry, double& value, std::vector<ListedToken>* tokens = nullptr);
  // How many "+" and "-" the last entry read holds.
  int signs() const { return signs_; }
  // Whether the tokens noted by the last Read are its tokens: not when a blank stood inside a
  // number or a name, whose text as listed is then no part of the entry.
  bool tokensNoted() const { return tokens_ != nullptr && !blankInToken_; }

 private:
  // Each reading step comes in two forms, one that notes the tokens it reads and one that does not,
  // so that reading without a listing pays nothing for it.
  template <bool kNoting>
  double ReadOperation(int loosest);
  template <bool kNoting>
  double ReadOperand();
  template <bool kNoting>
  double ReadNumber();
  template <bool kNoting>
  Function ReadFunctionName();
  char16_t Peek();
  // Notes a token read, in the form of the steps that note tokens.
  template <bool kNoting>
  void Note(TokenClass cls, const char16_t* begin, const char16_t* end) {
    if constexpr (kNoting)
      NoteToken(cls, begin, end);
  }
  void NoteToken(TokenClass cls, const char16_t* begin, const char16_t* end);

  const char16_t* next_ = nullptr;
  const char16_t* end_ = nullptr;
  bool failed_ = false;
  int signs_ = 0;
  std::vector<ListedToken>* tokens_ = nullptr;
  bool blankInToken_ = false;
};

}  // namespace numora
