#pragma once

#include <span>
#include <string>
#include <string_view>

namespace numora {

// A token's class, named by the letter the token listing shows: a name (a run of letters), a
// number (a run of digits, "." and ",") or a one-character symbol.
enum class TokenClass : char { Name = 'L', Number = 'N', Symbol = 'S' };

// One token as the listing shows it: its class and its text as typed.
struct ListedToken {
  TokenClass cls;
  std::u16string_view text;
};

// Where the engine puts the token listing of each entry. The window shows it in its token listing
// box, the command-line tool keeps it for JSON. The tokens are only valid during the call; an
// empty span empties the listing.
class TokenListing {
 public:
  virtual ~TokenListing() = default;
  virtual void Show(std::span<const ListedToken> tokens) = 0;
};

// The listing text: one line per token, the class's letter, a comma, a blank and the text, each
// line ended by CR LF ("N, 12\r\n").
std::u16string FormatListing(std::span<const ListedToken> tokens);

}  // namespace numora
