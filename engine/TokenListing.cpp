/*
 * Lays out tokens as listing text, measuring all lines first so the string is allocated once.
 */
#include "engine/TokenListing.h"

namespace numora {

std::u16string FormatListing(std::span<const ListedToken> tokens) {
  std::u16string listing;
  std::size_t size = 0;
  // The 5 is the class letter, ", " and CR LF: "12" takes 7.
  for (const ListedToken& token : tokens)
    size += token.text.size() + 5;
  listing.reserve(size);
  for (const ListedToken& token : tokens) {
    listing.push_back(static_cast<char16_t>(token.cls));
    listing.append(u", ");
    listing.append(token.text);
    listing.append(u"\r\n");
  }
  return listing;
}

}  // namespace numora
