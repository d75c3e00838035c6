#include "cli/LineReader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "cli/Utf8.h"
#include "runtime/Text.h"

namespace numora::cli {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

}  // namespace

// A line ends at a CR, at an LF, at U+2028 or U+2029, or at the end of the input, so that a line
// is one entry's text, as the window and an argument split their texts; an LF right after the
// CR that ended the last line is part of that line break. A line's bytes are decoded as they
// arrive, so what is held of a line stays within a block and the longest line's text.
LineReader::Result LineReader::Next(std::u16string_view& text) {
  text = {};
  length_ = 0;
  ascii_ = true;
  held_.clear();
  continuations_ = Continuations::Held;
  tooLong_ = false;
  holdsEntry_ = false;
  if (!started_) {
    started_ = true;
    SkipByteOrderMark();
  }
  bool any = false;
  while (true) {
    if (begin_ == end_ && !Fill()) {
      if (failed_) {
        return Result::Failed;
      }
      if (!any) {
        return Result::End;
      }
      break;
    }
    if (afterCr_) {
      afterCr_ = false;
      if (block_[begin_] == '\n') {
        ++begin_;
        continue;
      }
    }
    any = true;
    const std::size_t start = begin_;
    std::size_t breakSize = 0;
    const std::size_t lineEnd = NextLineEnd(breakSize);
    const bool ends = breakSize != 0;
    if (ends && TakeAsciiLine(start, lineEnd, text)) {
      afterCr_ = block_[lineEnd] == '\r';
      begin_ = lineEnd + breakSize;
      return Result::Line;
    }
    const std::string_view piece(block_.data() + begin_, lineEnd - begin_);
    if (ends) {
      afterCr_ = block_[lineEnd] == '\r';
      begin_ = lineEnd + breakSize;
    } else {
      begin_ = lineEnd;
    }
    if (!tooLong_ || !holdsEntry_) {
      Take(piece, ends);
    }
    if (ends) {
      break;
    }
    if (begin_ != end_ && !Carry()) {
      // The input ended inside what could have been a U+2028 or U+2029: its bytes are the line's.
      nextSeparator_ = end_;
    }
  }
  if ((!tooLong_ || !holdsEntry_) && !held_.empty()) {
    Decode(held_);
  }
  if (tooLong_ && holdsEntry_) {
    return Result::TooLong;
  }
  if (tooLong_) {
    // Nothing but blanks and line separators, however long: no entry, as an empty line is none.
    length_ = 0;
  }
  text = std::u16string_view(units_.data(), length_);
  return Result::Line;
}

// A new block, read from the start of the buffer.
bool LineReader::Fill() {
  begin_ = 0;
  end_ = 0;
  return ReadMore();
}

// A new block that starts with the unread bytes of the last one, the start of a U+2028 or U+2029
// that the next bytes complete or not.
bool LineReader::Carry() {
  std::memmove(block_.data(), block_.data() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  return ReadMore();
}

// Reads what comes next into the block, after what it holds. Output is handed on before a read
// that may wait; a read cut short by a signal is made again, and so is one that found nothing
// yet on an input set not to wait (O_NONBLOCK, as some callers hand it on), once poll says there
// is more; after the end of the input or a failure nothing more is read.
bool LineReader::ReadMore() {
  nextCr_ = kUnknown;
  nextLf_ = kUnknown;
  nextSeparator_ = kUnknown;
  nextBeyondAscii_ = kUnknown;
  wideUntil_ = 0;
  if (ended_ || failed_) {
    return false;
  }
  if (beforeWait_) {
    beforeWait_();
  }
  ssize_t n = 0;
  while ((n = ::read(fd_, block_.data() + end_, block_.size() - end_)) < 0) {
    if (errno == EINTR) {
      continue;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      break;
    }
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, -1) < 0 && errno != EINTR) {
      break;
    }
  }
  if (n <= 0) {
    failed_ = n < 0;
    ended_ = n == 0;
    return false;
  }
  end_ += static_cast<std::size_t>(n);
  return true;
}

// The byte-order mark EF BB BF. Its bytes are waited for only while those read so far could be
// its start, so a caller typing its first line is never kept waiting.
void LineReader::SkipByteOrderMark() {
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  while (true) {
    const std::string_view read(block_.data() + begin_, std::min(end_ - begin_, kMark.size()));
    if (!kMark.starts_with(read)) {
      return;
    }
    if (read.size() == kMark.size()) {
      begin_ += kMark.size();
      return;
    }
    if (!ReadMore()) {
      return;
    }
  }
}

// Where the current line ends in the block: at its first CR, LF, U+2028 or U+2029 (E2 80 A8,
// E2 80 A9), with `breakSize` the bytes of that line break; else at the start of the last bytes
// of the block when they could begin U+2028 or U+2029, which only the next block tells, or at
// end_, with `breakSize` 0.
std::size_t LineReader::NextLineEnd(std::size_t& breakSize) {
  const auto next = [this](char byte, std::size_t& at) {
    if (at == kUnknown || at < begin_) {
      const void* const found = std::memchr(block_.data() + begin_, byte, end_ - begin_);
      at = found ? static_cast<std::size_t>(static_cast<const char*>(found) - block_.data()) : end_;
    }
    return at;
  };
  const std::size_t simple = std::min(next('\r', nextCr_), next('\n', nextLf_));
  const std::size_t separator = NextSeparator();
  if (separator < simple) {
    breakSize = separator + 3 <= end_ ? 3 : 0;
    return separator;
  }
  breakSize = simple != end_ ? 1 : 0;
  return simple;
}

// Where the next U+2028 or U+2029 starts in the block, or the start of the one or two last bytes
// of the block when they could begin one (E2, or E2 80) and more input may follow, else end_.
// Each part of a block is searched once.
std::size_t LineReader::NextSeparator() {
  if (nextSeparator_ != kUnknown && nextSeparator_ >= begin_) {
    return nextSeparator_;
  }
  const auto* const bytes = reinterpret_cast<const unsigned char*>(block_.data());
  std::size_t from = begin_;
  while (true) {
    const void* const found = std::memchr(bytes + from, 0xE2, end_ - from);
    if (found == nullptr) {
      nextSeparator_ = end_;
      return end_;
    }
    const std::size_t at =
        static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes);
    const bool second = at + 1 == end_ || bytes[at + 1] == 0x80;
    const bool third = at + 2 >= end_ || bytes[at + 2] == 0xA8 || bytes[at + 2] == 0xA9;
    if (second && third && (at + 3 <= end_ || !ended_)) {
      nextSeparator_ = at;
      return at;
    }
    from = at + 1;
  }
}

// Where the next byte beyond ASCII stands in the block, from begin_ on, else end_. Each part of a
// block is searched once, 32 bytes at a time while none of them is beyond ASCII.
std::size_t LineReader::NextBeyondAscii() {
  if (nextBeyondAscii_ != kUnknown && nextBeyondAscii_ >= begin_) {
    return nextBeyondAscii_;
  }
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  std::size_t at = begin_;
  for (; at + 32 <= end_; at += 32) {
    std::uint64_t words[4];
    std::memcpy(words, block_.data() + at, sizeof words);
    if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) != 0) {
      break;
    }
  }
  while (at < end_ && static_cast<unsigned char>(block_[at]) < 0x80) {
    ++at;
  }
  nextBeyondAscii_ = at;
  return at;
}

// A whole line of ASCII within the block, no longer than the longest, as nearly every line is,
// given as its bytes widened, nothing of it decoded or held: the rest of the block is widened in
// one pass the first time, and each line after in it is a part of what was widened. Against
// decoding each line into the line's text, whose vector code ends in a run a byte at a time, this
// reads the typical entries in fewer instructions a line and nearly without mispredicted branches
// (bench/README, figure 6).
bool LineReader::TakeAsciiLine(std::size_t start, std::size_t lineEnd, std::u16string_view& text) {
  if (!held_.empty() || length_ != 0 || continuations_ != Continuations::Held ||
      lineEnd - start > longest_ || lineEnd > NextBeyondAscii()) {
    return false;
  }
  if (start < wideFrom_ || lineEnd > wideUntil_) {
    if (!wide_) {
      wide_ = std::make_unique_for_overwrite<char16_t[]>(kBlock);
    }
    const auto* const bytes = reinterpret_cast<const unsigned char*>(block_.data());
    for (std::size_t i = start; i < end_; ++i) {
      wide_[i] = bytes[i];
    }
    wideFrom_ = start;
    wideUntil_ = end_;
  }
  text = std::u16string_view(wide_.get() + start, lineEnd - start);
  return true;
}

// A piece of the current line. Continuation bytes that go on after a long run are taken as that
// run was; a piece that ends the line and finds nothing held is decoded at once; otherwise the
// bytes are held until a block has gathered.
void LineReader::Take(std::string_view bytes, bool lineEnds) {
  if (continuations_ != Continuations::Held) {
    const std::size_t run = static_cast<std::size_t>(
        std::find_if_not(bytes.begin(), bytes.end(), IsContinuationByte) - bytes.begin());
    if (continuations_ == Continuations::Replaced) {
      AppendReplacements(run);
    }
    bytes.remove_prefix(run);
    NoteLength();
    if ((tooLong_ && holdsEntry_) || bytes.empty()) {
      return;
    }
    continuations_ = Continuations::Held;
  }
  if (lineEnds && held_.empty()) {
    Decode(bytes);
    return;
  }
  held_.append(bytes);
  if (held_.size() >= kBlock) {
    DecodeHeldPart();
  }
}

// Decodes what is held up to its last byte that is not a continuation byte, where the decoding
// of a whole line could not be in the middle of a sequence. What is left is that byte and the
// continuation bytes after it; when they are too many to hold, the first five decide how the
// rest are taken: a sequence is at most four bytes, so the fifth is either taken in by a broken
// sequence, as are all after it, or a U+FFFD of its own, as is each after it.
void LineReader::DecodeHeldPart() {
  std::size_t last = held_.size();
  while (last > 0 && IsContinuationByte(held_[last - 1])) {
    --last;
  }
  if (last == 0) {
    // Continuation bytes from the start of the line: each is a U+FFFD.
    AppendReplacements(held_.size());
    continuations_ = Continuations::Replaced;
    held_.clear();
    NoteLength();
    return;
  }
  --last;  // the last byte that is not a continuation byte
  if (last > 0) {
    Decode(std::string_view(held_).substr(0, last));
    held_.erase(0, last);
  }
  if ((tooLong_ && holdsEntry_) || held_.size() < kBlock / 2) {
    return;
  }
  const std::string_view head(held_.data(), 5);
  const std::size_t five = FromUtf8(head).size();
  const std::size_t six = FromUtf8(std::string_view(held_.data(), 6)).size();
  Decode(head);
  if (six > five) {
    AppendReplacements(held_.size() - head.size());
    continuations_ = Continuations::Replaced;
  } else {
    continuations_ = Continuations::Skipped;
  }
  held_.clear();
  NoteLength();
}

// Appends the text of a piece of the line and notes whether the line has become too long. A piece
// of ASCII, as nearly every line is, is widened at once.
void LineReader::Decode(std::string_view bytes) {
  const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
  // One pass that compiles to vector code: every byte is widened, and any beyond ASCII shows in
  // the bits gathered.
  char16_t* const units = Extend(bytes.size());
  unsigned char all = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    all |= data[i];
    units[i] = data[i];
  }
  if (all >= 0x80) {
    length_ = static_cast<std::size_t>(WriteFromUtf8(bytes, units) - units_.data());
    ascii_ = false;
  }
  NoteLength();
}

// Appends `count` U+FFFD to the text of the line.
void LineReader::AppendReplacements(std::size_t count) {
  std::fill_n(Extend(count), count, kReplacement);
  ascii_ = false;
}

// Room for `count` more code units at the end of the line's text, which count as part of it. The
// room grows as a string does, and what it once held is written over, never filled again.
char16_t* LineReader::Extend(std::size_t count) {
  const std::size_t at = length_;
  length_ += count;
  if (units_.size() < length_) {
    units_.resize(std::max(length_, units_.capacity()));
  }
  return units_.data() + at;
}

// A line whose text has grown past the longest is too long, and nothing more of it is kept. While
// what was read of it holds no entry (it is all blanks and line separators, as EntryLines tells
// them), the rest is still decoded, a piece at a time, to find whether it holds one.
void LineReader::NoteLength() {
  if (!tooLong_ && length_ <= longest_) {
    return;
  }
  tooLong_ = true;
  holdsEntry_ =
      holdsEntry_ || !EntryLines(std::u16string_view(units_.data(), length_)).front().empty();
  length_ = 0;
}

}  // namespace numora::cli
