#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace numora::fuzz {

// Code unit that separates the entries of one fuzz input; it never reaches the calculator.
inline constexpr char16_t kEntrySeparator = 0xFFFF;
// Code unit that, followed by a count code unit, repeats the piece of the entry since the last
// repeat (or since the entry's start) that many times in all: "1+" U+FFFE 16382 "1" is a sum of
// 16,383 ones. Short inputs thus reach long entries and deep nestings.
inline constexpr char16_t kRepeatMarker = 0xFFFE;
// Repeats stop growing an entry past this length, and all entries of one input past the total.
inline constexpr std::size_t kMaxRepeatedEntry = 40000;
inline constexpr std::size_t kMaxRepeatedInput = 70000;

// The input bytes as UTF-16LE code units (a trailing odd byte is dropped), cut into entries at
// every separator, with repeats written out. An input without separator is one entry; separators
// side by side give empty entries, which the calculator must handle too.
inline std::vector<std::u16string> SplitEntries(const std::uint8_t* data, std::size_t size) {
  std::vector<std::u16string> entries(1);
  std::size_t pieceStart = 0;  // in the entry being built
  std::size_t total = 0;       // code units of all entries before the one being built
  const auto unitAt = [&](std::size_t i) {
    return static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  };
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const char16_t unit = unitAt(i);
    std::u16string& entry = entries.back();
    if (unit == kEntrySeparator) {
      total += entry.size();
      entries.emplace_back();
      pieceStart = 0;
    } else if (unit == kRepeatMarker && i + 3 < size) {
      i += 2;
      const std::size_t times = unitAt(i);
      const std::u16string piece = entry.substr(pieceStart);
      entry.resize(pieceStart);
      for (std::size_t k = 0; k < times && !piece.empty(); ++k) {
        const std::size_t room =
            std::min(kMaxRepeatedEntry - std::min(kMaxRepeatedEntry, entry.size()),
                     kMaxRepeatedInput - std::min(kMaxRepeatedInput, total + entry.size()));
        if (room == 0)
          break;
        entry.append(piece, 0, std::min(room, piece.size()));
      }
      pieceStart = entry.size();
    } else {
      entry.push_back(unit);
    }
  }
  return entries;
}

}  // namespace numora::fuzz
