#include "engine/Tokens.h"

#include <algorithm>

#include "engine/Functions.h"

#include "runtime/Text.h"

namespace numora {

void Tokens::Clear() {
  size_ = 0;
  count_ = 0;
  spacedCount_ = 0;
  secondPoint_ = false;
  comma_ = false;
  rounded_.clear();
  invalidStart_ = invalidEnd_ = 0;
}

// The tables have room for an entry of `length` code units: at most one token per character,
// after the unused row 0, and the end of the last one. The entry has room for a block of copying
// past its end (WriteNormalised).
void Tokens::MakeRoom(std::size_t length) {
  entry_.resize(length + kCopyBlock);
  starts_.resize(length + 2);
  symbols_.resize(length + 2);
  numbers_.resize(length + 2);
  spaced_.resize(length + 2);
}

// Blanks do not count, and an operator set as in print reads as its ASCII character: the entry is
// kept without blanks and with ASCII operators. A comma is noted as it goes by, since every comma
// is a number character and makes the entry's numbers invalid.
//
// Most entries hold only ASCII characters that read as themselves: the first pass copies the
// entry as it stands, noting whether it holds a blank, anything beyond ASCII or a comma, and only
// an entry with a blank or a character beyond ASCII is read again, character by character.
// Against reading every character by itself, this shortens the one-shot parse of entries without
// blanks, short and long (bench/README, figure 1).
void Tokens::StripBlanks(std::u16string_view text) {
  char16_t* const entry = entry_.data();
  unsigned other = 0;
  unsigned commas = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    entry[i] = c;
    other |= static_cast<unsigned>(IsBlank(c)) | static_cast<unsigned>(c >= 0x80);
    commas |= static_cast<unsigned>(c == u',');
  }
  comma_ = commas != 0;
  size_ = text.size();
  if (other == 0)
    return;
  std::size_t size = 0;
  for (const char16_t c : text) {
    entry[size] = ReadAs(c);
    size += !IsBlank(c);
  }
  size_ = size;
}

// One pass over the blank-stripped entry, a token at a time: a symbol is a token by itself, and a
// name runs on while the class stays the same, and a number as far as the reader of numbers
// takes it. A number's value is read as it runs, so that it need not be read from its text again.
void Tokens::Tokenize(std::u16string_view text) {
  if (starts_.size() < text.size() + 2)
    MakeRoom(text.size());
  StripBlanks(text);
  const auto size = static_cast<std::uint32_t>(size_);
  const char16_t* const entry = entry_.data();
  std::uint32_t* const starts = starts_.data();
  Symbol* const symbols = symbols_.data();
  Decimal* const numbers = numbers_.data();
  std::int32_t* const spaced = spaced_.data();
  int count = 0;
  int spacedCount = 0;
  bool secondPoint = false;
  rounded_.clear();
  invalidStart_ = invalidEnd_ = 0;
  std::uint32_t end = size;  // where the last token ends
  std::uint32_t i = 0;
  bool signMayStand = true;  // the entry's first token may be a sign
  // A symbol is a token by itself: its meaning and whether a sign may follow it come with its
  // character's reading. A spaced one is noted, without a branch, for the normalised entry.
  const auto takeSymbol = [&](const CharacterReading& reading) {
    ++count;
    starts[count] = i;
    const Symbol symbol = reading.symbol[signMayStand];
    symbols[count] = symbol;
    spaced[spacedCount] = count;
    spacedCount += static_cast<int>(Spaced(symbol));
    signMayStand = reading.signMayFollow[signMayStand];
    ++i;
  };
  while (i < size) {
    const CharacterReading reading = ReadingAt(entry[i]);
    if (reading.cls == TokenClass::Symbol) {
      takeSymbol(reading);
      continue;
    }
    ++count;
    starts[count] = i;
    symbols[count] = Symbol::None;
    if (reading.cls == TokenClass::Name) {
      while (++i < size && IsLetter(entry[i])) {
      }
      // A sign may stand after a function's name: sin-30 is sin(-30).
      signMayStand =
          LookUpName({entry + starts[count], i - starts[count]}).kind == Named::Kind::Function;
      continue;
    }
    signMayStand = false;
    // A number is read by the one reader of numbers; a comma or a second point after what it read
    // go on with the token, which is then not evaluated.
    const NumberRead read = ReadNumber(entry + i, entry + size);
    read.value.StoreAt(numbers[count]);
    if (read.rounded) [[unlikely]]
      rounded_.push_back(count);
    i += static_cast<std::uint32_t>(read.length);
    if (i == size)
      break;
    // What follows a number is mostly a symbol, taken here: its class is then foreseen, where at
    // the top of the loop it is not. Paired runs of typical entries show the gain (bench/README,
    // figure 9); callgrind's simple branch model does not see it.
    const CharacterReading next = ReadingAt(entry[i]);
    if (next.cls == TokenClass::Symbol) {
      takeSymbol(next);
      continue;
    }
    if (next.cls == TokenClass::Name)
      continue;
    bool point = read.pointOrExponent;
    bool comma = false;
    for (; i < size; ++i) {
      const char16_t c = entry[i];
      if (c == u'.') {
        if (point) {
          // The rest of the entry is kept but not split; the row names the number with all of
          // its number characters.
          secondPoint = true;
          NoteInvalidNumber(starts[count], NumberRunEnd(i));
          end = i + 1 == size ? size : i;
          i = size;
          break;
        }
        point = true;
      } else if (c == u',') {
        comma = true;
      } else if (!IsDigit(c)) {
        break;
      }
    }
    if (comma)
      NoteInvalidNumber(starts[count], i);
  }
  starts[count + 1] = end;
  count_ = count;
  spacedCount_ = spacedCount;
  secondPoint_ = secondPoint;
}

// The first invalid number of the entry is the one its row names.
void Tokens::NoteInvalidNumber(std::uint32_t start, std::uint32_t end) {
  if (invalidEnd_ == 0) {
    invalidStart_ = start;
    invalidEnd_ = end;
  }
}

// Where the run of number characters (digits, "." and ",") from `i` ends.
std::uint32_t Tokens::NumberRunEnd(std::uint32_t i) const {
  while (i < size_ && (IsDigit(entry_[i]) || entry_[i] == u'.' || entry_[i] == u','))
    ++i;
  return static_cast<std::uint32_t>(i);
}

void Tokens::LowerCaseNames(std::span<const int> names) {
  for (const int k : names) {
    for (std::uint32_t i = starts_[k]; i < starts_[k + 1]; ++i)
      entry_[i] = LowerCase(entry_[i]);
  }
}

// Every token's normalised text in turn (WriteNormalised). Most tokens are written as they stand
// in the entry, so the tokens between two spaced ones are copied together, in one piece: against
// writing each token by itself, this shortens the one-shot parse of the 20- and 100-token entries
// (bench/README, figure 1). The spaced tokens were noted as the entry was split, so
// the text's length is known first and only they are visited. The pieces are copied in blocks of
// fixed length: most are a few code units, and a copy of the exact length was a call that
// branched on it.
void Tokens::WriteNormalised(std::u16string& out) const {
  const std::size_t length = starts_[count_ + 1] + 2 * static_cast<std::size_t>(spacedCount_);
  out.resize(length + kCopyBlock);
  char16_t* written = out.data();
  const char16_t* const entry = entry_.data();
  std::uint32_t copied = 0;  // the entry is written up to here
  const auto copyTo = [&](std::uint32_t end) {
    written = CopyInBlocks<kCopyBlock>(entry + copied, static_cast<int>(end - copied), written);
  };
  for (int i = 0; i < spacedCount_; ++i) {
    const int k = spaced_[static_cast<std::size_t>(i)];
    copyTo(starts_[k]);
    written = numora::WriteNormalised(symbols_[k], Text(k), written);
    copied = starts_[k + 1];
  }
  copyTo(starts_[count_ + 1]);
  out.resize(length);
}

}  // namespace numora
