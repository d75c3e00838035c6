#include "cli/LineReader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/Utf8.h"

namespace numora::cli {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

}  // namespace

// A line ends at LF or at the end of the input; its bytes are decoded as they arrive, so what is
// held of a line stays within a block and the longest line's text.
LineReader::Result LineReader::Next(std::u16string& text) {
  text.clear();
  held_.clear();
  continuations_ = Continuations::Held;
  tooLong_ = false;
  bool any = false;
  while (true) {
    if (begin_ == end_) {
      if (!Fill()) {
        if (failed_) {
          return Result::Failed;
        }
        if (!any) {
          return Result::End;
        }
        break;
      }
    }
    any = true;
    const char* const start = block_.data() + begin_;
    const std::size_t available = end_ - begin_;
    const char* const lf = static_cast<const char*>(std::memchr(start, '\n', available));
    const std::size_t length = lf ? static_cast<std::size_t>(lf - start) : available;
    begin_ += lf ? length + 1 : length;
    if (!tooLong_) {
      Take({start, length}, lf != nullptr, text);
    }
    if (lf) {
      break;
    }
  }
  if (!tooLong_ && !held_.empty()) {
    Decode(held_, text);
  }
  return tooLong_ ? Result::TooLong : Result::Line;
}

// Output is handed on before a read that may wait; a read cut short by a signal is made again.
bool LineReader::Fill() {
  if (beforeWait_) {
    beforeWait_();
  }
  ssize_t n = 0;
  do {
    n = ::read(fd_, block_.data(), block_.size());
  } while (n < 0 && errno == EINTR);
  begin_ = 0;
  end_ = 0;
  failed_ = n < 0;
  if (n <= 0) {
    return false;
  }
  end_ = static_cast<std::size_t>(n);
  return true;
}

// A piece of the current line. Continuation bytes that go on after a long run are taken as that
// run was; a piece that ends the line and finds nothing held is decoded at once; otherwise the
// bytes are held until a block has gathered.
void LineReader::Take(std::string_view bytes, bool lineEnds, std::u16string& text) {
  if (continuations_ != Continuations::Held) {
    const std::size_t run = static_cast<std::size_t>(
        std::find_if_not(bytes.begin(), bytes.end(), IsContinuationByte) - bytes.begin());
    if (continuations_ == Continuations::Replaced) {
      text.append(run, kReplacement);
    }
    bytes.remove_prefix(run);
    tooLong_ = text.size() > longest_;
    if (tooLong_ || bytes.empty()) {
      return;
    }
    continuations_ = Continuations::Held;
  }
  if (lineEnds && held_.empty()) {
    Decode(bytes, text);
    return;
  }
  held_.append(bytes);
  if (held_.size() >= kBlock) {
    DecodeHeldPart(text);
  }
}

// Decodes what is held up to its last byte that is not a continuation byte, where the decoding
// of a whole line could not be in the middle of a sequence. What is left is that byte and the
// continuation bytes after it; when they are too many to hold, the first five decide how the
// rest are taken: a sequence is at most four bytes, so the fifth is either taken in by a broken
// sequence, as are all after it, or a U+FFFD of its own, as is each after it.
void LineReader::DecodeHeldPart(std::u16string& text) {
  std::size_t last = held_.size();
  while (last > 0 && IsContinuationByte(held_[last - 1])) {
    --last;
  }
  if (last == 0) {
    // Continuation bytes from the start of the line: each is a U+FFFD.
    text.append(held_.size(), kReplacement);
    continuations_ = Continuations::Replaced;
    held_.clear();
    tooLong_ = text.size() > longest_;
    return;
  }
  --last;  // the last byte that is not a continuation byte
  if (last > 0) {
    Decode(std::string_view(held_).substr(0, last), text);
    held_.erase(0, last);
  }
  if (tooLong_) {
    held_.clear();
    return;
  }
  if (held_.size() < kBlock / 2) {
    return;
  }
  const std::string_view head(held_.data(), 5);
  const std::size_t five = FromUtf8(head).size();
  const std::size_t six = FromUtf8(std::string_view(held_.data(), 6)).size();
  Decode(head, text);
  if (tooLong_) {
    held_.clear();
    return;
  }
  if (six > five) {
    text.append(held_.size() - head.size(), kReplacement);
    continuations_ = Continuations::Replaced;
  } else {
    continuations_ = Continuations::Skipped;
  }
  held_.clear();
  tooLong_ = text.size() > longest_;
  if (tooLong_) {
    text.clear();
  }
}

// Appends the text of a piece of the line, CRs taken out, and notes when the line has become
// too long; then nothing more of it is kept. A piece of ASCII without CR, as nearly every line
// is, is widened at once.
void LineReader::Decode(std::string_view bytes, std::u16string& text) {
  const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t at = text.size();
  bool widened = false;
  if (std::memchr(data, '\r', bytes.size()) == nullptr) {
    // One pass that compiles to vector code: every byte is widened, and any beyond ASCII shows
    // in the bits gathered.
    text.resize(at + bytes.size());
    char16_t* const units = text.data() + at;
    unsigned char all = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      all |= data[i];
      units[i] = data[i];
    }
    widened = all < 0x80;
    if (!widened) {
      text.resize(at);
    }
  }
  if (!widened) {
    AppendFromUtf8(bytes, text);
    text.erase(std::remove(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), u'\r'),
               text.end());
  }
  if (text.size() > longest_) {
    tooLong_ = true;
    text.clear();
  }
}

}  // namespace numora::cli
