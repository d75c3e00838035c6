#pragma once

#include <string>
#include <string_view>

namespace numora::cli {

// UTF-8 bytes as the calculator's 16-bit text. Every invalid or truncated byte sequence becomes
// one U+FFFD, so any input gives a text the engine can take.
std::u16string FromUtf8(std::string_view bytes);

// Appends a 16-bit text to `out` as UTF-8. A surrogate pair becomes its one character; a lone
// surrogate (a token or a range can hold one half of a pair) becomes U+FFFD, so the output is
// always valid UTF-8.
void AppendUtf8(std::u16string_view text, std::string& out);

// The 16-bit text as UTF-8, lone surrogates replaced as by AppendUtf8.
std::string ToUtf8(std::u16string_view text);

}  // namespace numora::cli
