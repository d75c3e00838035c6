#include "cli/Utf8.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include <utf8.h>

namespace numora::cli {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

constexpr bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Eight code units, and their eight low bytes, as vectors of the compiler.
typedef char16_t EightUnits __attribute__((vector_size(16)));
typedef unsigned char EightBytes __attribute__((vector_size(8)));

// Writes the eight code units at `text` at `out`, a byte for each, and returns them, or-ed with
// `seen`: once every block is in, any unit beyond ASCII shows in the bits gathered.
EightUnits NarrowBlock(const char16_t* text, char* out, EightUnits seen) {
  EightUnits units;
  std::memcpy(&units, text, sizeof units);
  const EightBytes bytes = __builtin_convertvector(units, EightBytes);
  std::memcpy(out, &bytes, sizeof bytes);
  return seen | units;
}

// Writes a text of ASCII only at `out`, a byte for each code unit, and returns true; returns
// false, having written anything, when the text holds any other code unit. The text goes in blocks
// of 8 units, the last one ending where the text ends, over units already written: nothing is read
// or written outside the text and its bytes, and the length is not branched on unit by unit.
// Against one pass a unit at a time, whose vector code ends in a run a unit at a time, this
// narrows the normalised text of the typical entries in fewer instructions and mispredicted
// branches (bench/README, figure 6).
bool NarrowAscii(std::u16string_view text, char* out) {
  const char16_t* const units = text.data();
  const std::size_t size = text.size();
  if (size < 8) {
    char16_t all = 0;
    for (std::size_t i = 0; i < size; ++i) {
      all |= units[i];
      out[i] = static_cast<char>(units[i]);
    }
    return all < 0x80;
  }
  EightUnits seen{};
  for (std::size_t i = 0; i + 8 < size; i += 8) {
    seen = NarrowBlock(units + i, out + i, seen);
  }
  seen = NarrowBlock(units + size - 8, out + size - 8, seen);
  std::uint64_t halves[2];
  std::memcpy(halves, &seen, sizeof halves);
  return ((halves[0] | halves[1]) & 0xFF80FF80FF80FF80) == 0;
}

}  // namespace

// Decoded into room for a code unit per byte, which is then cut to the text's length.
std::u16string FromUtf8(std::string_view bytes) {
  std::u16string text(bytes.size(), u'\0');
  text.resize(static_cast<std::size_t>(WriteFromUtf8(bytes, text.data()) - text.data()));
  return text;
}

// A leading run of ASCII bytes is widened as it is; from the first other byte on, valid input is
// converted directly, and otherwise the broken sequences are replaced first. Since a sequence,
// valid or broken, never takes in a byte that is not a continuation byte after its first, a
// piece that ends before such a byte decodes as it would within the whole text. A valid sequence
// of n bytes gives one code unit, or two when n is 4, and a broken one gives one U+FFFD for at
// least one byte.
char16_t* WriteFromUtf8(std::string_view bytes, char16_t* out) {
  std::size_t ascii = 0;
  for (; ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80; ++ascii) {
    out[ascii] = static_cast<unsigned char>(bytes[ascii]);
  }
  out += ascii;
  if (ascii == bytes.size()) {
    return out;
  }
  const std::string_view rest = bytes.substr(ascii);
  if (utf8::is_valid(rest.begin(), rest.end())) {
    return utf8::utf8to16(rest.begin(), rest.end(), out);
  }
  std::string repaired;
  repaired.reserve(rest.size() + 16);
  utf8::replace_invalid(rest.begin(), rest.end(), std::back_inserter(repaired), kReplacement);
  return utf8::utf8to16(repaired.begin(), repaired.end(), out);
}

// A text of ASCII only is narrowed as it is; in any other, pairs are joined into one code point
// and a surrogate without its partner is written as U+FFFD.
void AppendUtf8(std::u16string_view text, Bytes& out) {
  const std::size_t at = out.size();
  if (NarrowAscii(text, out.Extend(text.size()))) {
    return;
  }
  out.Shrink(at);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    std::uint32_t codePoint = c;
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      codePoint = 0x10000 + ((static_cast<std::uint32_t>(c) - 0xD800) << 10) +
                  (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      codePoint = kReplacement;
    }
    char sequence[4];
    const char* const end = utf8::append(codePoint, sequence);
    out.append({sequence, static_cast<std::size_t>(end - sequence)});
  }
}

// Converted as by AppendUtf8, into a string of its own.
std::string ToUtf8(std::u16string_view text) {
  Bytes out;
  AppendUtf8(text, out);
  return std::string(out.view());
}

}  // namespace numora::cli
