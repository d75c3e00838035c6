#pragma once

#include <string>
#include <string_view>

#include "cli/Bytes.h"

namespace numora::cli {

// UTF-8 bytes as the calculator's 16-bit text. Every invalid or truncated byte sequence becomes
// one U+FFFD, so any input gives a text the engine can take.
std::u16string FromUtf8(std::string_view bytes);

// Writes the 16-bit text of UTF-8 bytes at `out`, decoded as by FromUtf8, and returns where it
// ends. No byte sequence gives more code units than it has bytes, so room for bytes.size() units
// is enough. Decoding a text in pieces gives the same as decoding it whole when every piece but
// the last ends just before a byte that is not a continuation byte (10xxxxxx).
char16_t* WriteFromUtf8(std::string_view bytes, char16_t* out);

// True for a continuation byte of a UTF-8 sequence (10xxxxxx).
constexpr bool IsContinuationByte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Appends a 16-bit text to `out` as UTF-8. A surrogate pair becomes its one character; a lone
// surrogate (a token or a range can hold one half of a pair) becomes U+FFFD, so the output is
// always valid UTF-8.
void AppendUtf8(std::u16string_view text, Bytes& out);

// The 16-bit text as UTF-8, lone surrogates replaced as by AppendUtf8.
std::string ToUtf8(std::u16string_view text);

}  // namespace numora::cli
