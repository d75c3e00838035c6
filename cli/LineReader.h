#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace numora::cli {

// Reads a file descriptor line by line in blocks of fixed size, and gives each line as the
// calculator's 16-bit text. CR LF, CR, LF, U+2028 and U+2029 each end a line, so that a line is
// the text of one entry, and a byte-order mark at the very start is skipped. A line longer than the
// longest entry is read on to its end in pieces and given only as too long, so that no line is ever
// held much beyond that length; but a line that holds no entry (nothing but blanks and line
// separators) is given as empty whatever its length, since the length of an entry is what is
// limited.
class LineReader {
 public:
  enum class Result { Line, TooLong, End, Failed };

  // `beforeWait` is called before every read that may wait for input.
  LineReader(int fd, std::size_t longestLine, std::function<void()> beforeWait)
      : fd_(fd), longest_(longestLine), beforeWait_(std::move(beforeWait)) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line: Line with its text in `text`, which stays valid until the next call; TooLong
  // when its text holds more code units than the longest line and an entry; End after the last
  // line; Failed when reading failed. The last line counts even without a line break after it,
  // and an empty line is a line. `text` is empty unless the result is Line.
  Result Next(std::u16string_view& text);

  // How many bytes the reader holds of a line that spans blocks, at most, so far.
  std::size_t heldCapacity() const { return held_.capacity(); }

  // True when the text of the line last given holds ASCII only.
  bool lineIsAscii() const { return ascii_; }

  // How many code units the reader holds room for of a line's text, at most, so far.
  std::size_t keptCapacity() const { return units_.capacity(); }

 private:
  // How the continuation bytes that go on right after what was decoded are taken, once more of
  // them follow one another than are held: each as one U+FFFD, or not at all (a broken sequence
  // takes in every continuation byte after it).
  enum class Continuations { Held, Replaced, Skipped };

  bool Fill();
  bool Carry();
  bool ReadMore();
  void SkipByteOrderMark();
  std::size_t NextLineEnd(std::size_t& breakSize);
  std::size_t NextSeparator();
  std::size_t NextBeyondAscii();
  bool TakeAsciiLine(std::size_t start, std::size_t lineEnd, std::u16string_view& text);
  void Take(std::string_view bytes, bool lineEnds);
  void DecodeHeldPart();
  void Decode(std::string_view bytes);
  void AppendReplacements(std::size_t count);
  char16_t* Extend(std::size_t count);
  void NoteLength();

  static constexpr std::size_t kBlock = 1 << 16;

  int fd_;
  std::size_t longest_;
  std::function<void()> beforeWait_;
  std::array<char, kBlock> block_;
  std::size_t begin_ = 0;  // the unread part of block_
  std::size_t end_ = 0;
  // Where the next CR and the next LF stand in the block, end_ when it holds none, or kUnknown
  // before it was searched: each part of a block is searched once, whatever its line breaks.
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
  std::size_t nextCr_ = kUnknown;
  std::size_t nextLf_ = kUnknown;
  std::size_t nextSeparator_ = kUnknown;    // of U+2028 or U+2029, as NextSeparator finds it
  std::size_t nextBeyondAscii_ = kUnknown;  // of a byte beyond ASCII, as NextBeyondAscii finds it
  bool started_ = false;                    // the byte-order mark was looked for
  bool afterCr_ = false;  // the last line ended at a CR, so an LF right after belongs to it
  bool ended_ = false;    // the input has ended
  bool failed_ = false;

  // The current line: its bytes not decoded yet, how continuation bytes after them are taken,
  // and whether the line is already known to be too long.
  std::string held_;
  Continuations continuations_ = Continuations::Held;
  bool tooLong_ = false;
  bool holdsEntry_ = false;  // of a line too long: what was read of it holds an entry

  // The text of the current line: the first length_ code units of units_, which only ever grows,
  // so that a line is widened into room that was filled once, not once for every line.
  std::u16string units_;
  std::size_t length_ = 0;
  bool ascii_ = true;  // no code unit of the line's text so far is beyond ASCII

  // The bytes of the block from wideFrom_ to wideUntil_, each widened to a code unit, as
  // TakeAsciiLine gives them; made when first needed.
  std::unique_ptr<char16_t[]> wide_;
  std::size_t wideFrom_ = 0;
  std::size_t wideUntil_ = 0;
};

}  // namespace numora::cli
