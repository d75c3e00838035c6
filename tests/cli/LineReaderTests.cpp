// The reader of standard input on its own, over a file: a line past the longest entry, in any
// shape, is given as too long (or as empty, when it holds no entry) while the reader holds no
// more of it than a fixed amount, and the line after it is read as usual.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cli/LineReader.h"
#include "engine/MathParser.h"
#include "tests/support/Support.h"

namespace numora::test {
namespace {

using numora::cli::LineReader;

constexpr std::size_t kLongest = numora::MathParser::kMaxEntryLength;

// What the reader may hold of one line, whatever its length: a few of its 64 KiB blocks of
// bytes, and the text of the longest entry with a block's worth more.
constexpr std::size_t kMostBytesHeld = 2 << 16;
constexpr std::size_t kMostUnitsKept = kLongest + (2 << 16);

// A file holding `contents`, open for reading and removed when the case ends.
class InputFile {
 public:
  explicit InputFile(std::string_view contents) {
    std::string path = ::testing::TempDir() + "numora-reader-XXXXXX";
    fd_ = ::mkstemp(path.data());
    EXPECT_GE(fd_, 0) << "cannot create " << path;
    ::unlink(path.c_str());
    for (std::size_t done = 0; fd_ >= 0 && done < contents.size();) {
      const ssize_t n = ::write(fd_, contents.data() + done, contents.size() - done);
      if (n <= 0)
        break;
      done += static_cast<std::size_t>(n);
    }
    ::lseek(fd_, 0, SEEK_SET);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

struct LongLine {
  std::string name;
  SharedText<std::string> line;
  std::string lineBreak;  // empty: the line ends the input
};

void PrintTo(const LongLine& c, std::ostream* os) {
  *os << c.name;
}

class TooLongLine : public ::testing::TestWithParam<LongLine> {};

// A long line, then "1+2" on the next line when the case has a line break: the long line is given
// as `want` with no text, read on to its end without being held, and the line after it is read as
// usual.
void ExpectReadWithoutHolding(const LongLine& c, LineReader::Result want) {
  InputFile input(*c.line + (c.lineBreak.empty() ? "" : c.lineBreak + "1+2\n"));
  LineReader reader(input.fd(), kLongest, nullptr);
  std::u16string_view text;
  EXPECT_EQ(reader.Next(text), want);
  EXPECT_EQ(text, u"");
  EXPECT_LE(reader.heldCapacity(), kMostBytesHeld) << "bytes held of a line of " << c.line->size();
  EXPECT_LE(reader.keptCapacity(), kMostUnitsKept) << "text kept of a line of " << c.line->size();
  if (!c.lineBreak.empty()) {
    EXPECT_EQ(reader.Next(text), LineReader::Result::Line);
    EXPECT_EQ(text, u"1+2");
  }
  EXPECT_EQ(reader.Next(text), LineReader::Result::End);
}

TEST_P(TooLongLine, IsGivenAsTooLongWithoutBeingHeld) {
  ExpectReadWithoutHolding(GetParam(), LineReader::Result::TooLong);
}

const std::string kGrin = "\xF0\x9F\x98\x80";  // two code units

INSTANTIATE_TEST_SUITE_P(
    Shapes, TooLongLine,
    ::testing::Values(
        LongLine{"Ascii", [] { return std::string(3'000'000, '1'); }, "\n"},
        LongLine{"AsciiEndedByCr", [] { return std::string(3'000'000, '1'); }, "\r"},
        LongLine{"AsciiEndedByCrLf", [] { return std::string(3'000'000, '1'); }, "\r\n"},
        LongLine{"TwoByteCharacters", [] { return Repeated("\xC3\xA9", 1'000'000); }, "\n"},
        LongLine{"ThreeByteCharacters", [] { return Repeated("\xE2\x82\xAC", 1'000'000); }, "\r\n"},
        LongLine{"FourByteCharacters", [] { return Repeated(kGrin, 1'000'000); }, "\r"},
        LongLine{"InvalidBytes", [] { return std::string(3'000'000, '\xFF'); }, "\n"},
        LongLine{"ContinuationBytes", [] { return "1" + std::string(3'000'000, '\x80'); }, "\n"},
        LongLine{"ContinuationBytesFromTheStart", [] { return std::string(3'000'000, '\x80'); },
                 "\r"},
        LongLine{"BrokenSequenceThenContinuationBytes",
                 [] { return std::string(40'000, '1') + "\xE0" + std::string(3'000'000, '\x80'); },
                 "\n"},
        LongLine{"AsciiThenFourByteCharacters",
                 [] { return std::string(32'765, '1') + Repeated(kGrin, 1'000'000); }, "\r"},
        LongLine{"FourByteCharactersThenAscii",
                 [] { return Repeated(kGrin, 16'383) + std::string(3'000'000, '1'); }, "\n"},
        LongLine{"LimitInsideAPairThenMore",
                 [] { return std::string(32'765, '1') + kGrin + Repeated("\xC3\xA9", 1'000'000); },
                 "\n"},
        LongLine{"FourByteCharactersAcrossEveryBlockEnd",
                 [] { return "1" + Repeated(kGrin + "12", 500'000); }, "\r\n"},
        // The input ends with the block that made the line too long.
        LongLine{"OneBlockOfContinuationBytesAtTheEnd", [] { return std::string(1 << 16, '\x80'); },
                 ""},
        LongLine{"OneBlockEndingInContinuationBytesAtTheEnd",
                 [] { return "1" + std::string((1 << 16) - 1, '\x80'); }, ""},
        LongLine{"AsciiAtTheEnd", [] { return std::string(3'000'000, '1'); }, ""},
        // Blanks so far, then an entry after the limit.
        LongLine{"BlanksThenADigit", [] { return std::string(3'000'000, ' ') + "1"; }, "\n"},

        LongLine{"BlanksThenContinuationBytes",
                 [] { return std::string(40'000, ' ') + "\xC3" + std::string(3'000'000, '\x80'); },
                 "\n"},
        LongLine{"BlanksThenContinuationBytesFromABlockStart",
                 [] { return std::string(1 << 16, ' ') + std::string(3'000'000, '\x80'); }, ""}),
    [](const auto& info) { return info.param.name; });

// A line of nothing but blanks and line separators holds no entry, whatever its length: it is
// given as an empty line, read on to its end without being held, and the line after it is read
// as usual.
class EntrylessLine : public ::testing::TestWithParam<LongLine> {};

TEST_P(EntrylessLine, IsGivenAsEmptyWithoutBeingHeld) {
  ExpectReadWithoutHolding(GetParam(), LineReader::Result::Line);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EntrylessLine,
    ::testing::Values(LongLine{"JustPastTheLongest", std::string(kLongest + 1, ' '), "\n"},
                      LongLine{"Blanks", [] { return std::string(3'000'000, ' '); }, "\r\n"},
                      LongLine{"BlanksAtTheEnd", [] { return std::string(3'000'000, ' '); }, ""},
                      LongLine{"BlanksEndedByALineSeparator",
                               [] { return std::string(100'000, ' '); }, "\xE2\x80\xA9"}),
    [](const auto& info) { return info.param.name; });

// With a longest line of many blocks, runs of continuation bytes are each U+FFFD up to it, or
// all one with the broken sequence before them, and past it the line is too long.
struct RunCase {
  std::string name;
  SharedText<std::string> line;
  SharedText<std::u16string> text;  // empty: too long
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

class LongestOfManyBlocks : public ::testing::TestWithParam<RunCase> {};

TEST_P(LongestOfManyBlocks, TakesRunsOfContinuationBytes) {
  constexpr std::size_t kLongestOfManyBlocks = 300'000;
  const RunCase& c = GetParam();
  InputFile input(*c.line + "\n1+2");
  LineReader reader(input.fd(), kLongestOfManyBlocks, nullptr);
  std::u16string_view text;
  EXPECT_EQ(reader.Next(text),
            c.text->empty() ? LineReader::Result::TooLong : LineReader::Result::Line);
  EXPECT_TRUE(text == *c.text) << "text of " << text.size() << " units, not " << c.text->size();
  // The text grows as a string does, doubling its room.
  EXPECT_LE(reader.keptCapacity(), 2 * (kLongestOfManyBlocks + (1 << 16)));
  EXPECT_EQ(reader.Next(text), LineReader::Result::Line);
  EXPECT_EQ(text, u"1+2");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LongestOfManyBlocks,
    ::testing::Values(
        RunCase{"FromTheStart", [] { return std::string(250'000, '\x80'); },
                [] { return std::u16string(250'000, u'\xFFFD'); }},
        RunCase{"FromTheStartPastTheLongest", [] { return std::string(400'000, '\x80'); }, u""},
        RunCase{"AfterACharacter", [] { return "1" + std::string(250'000, '\x80'); },
                [] { return u"1" + std::u16string(250'000, u'\xFFFD'); }},
        RunCase{"AfterACharacterPastTheLongest", [] { return "1" + std::string(400'000, '\x80'); },
                u""},
        RunCase{"AfterABrokenSequence",
                [] { return "\xC0" + std::string(1'000'000, '\x80') + "+1"; }, u"\xFFFD+1"}),
    [](const auto& info) { return info.param.name; });

// The CR that ends a long line is followed by a run of CRs, each ending an empty line but the
// last, whose LF is part of it.
TEST(LineBreaks, AfterALongLineAreEmptyLines) {
  InputFile input(Repeated(kGrin, 1'000'000) + std::string(100'000, '\r') + "\n1+2");
  LineReader reader(input.fd(), kLongest, nullptr);
  std::u16string_view text;
  EXPECT_EQ(reader.Next(text), LineReader::Result::TooLong);
  int empty = 0;
  LineReader::Result result;
  while ((result = reader.Next(text)) == LineReader::Result::Line && text.empty())
    ++empty;
  EXPECT_EQ(empty, 99'999);
  EXPECT_EQ(result, LineReader::Result::Line);
  EXPECT_EQ(text, u"1+2");
  EXPECT_LE(reader.heldCapacity(), kMostBytesHeld);
}

// U+2028 and U+2029 end a line as CR and LF do, wherever they fall: across the end of a block,
// right after a CR, or cut short by the end of the input, when their bytes are the line's. The
// start of another character that falls across a block's end is no line break.
TEST(LineSeparators, EndLinesWhereverTheyFall) {
  struct SeparatorCase {
    const char* name;
    std::string input;
    std::vector<std::u16string> lines;
  };
  const std::string kLs = "\xE2\x80\xA8";
  const std::string kPs = "\xE2\x80\xA9";
  constexpr std::size_t kBlock = 1 << 16;
  const SeparatorCase cases[] = {
      {"AcrossABlockEndAfterOneByte",
       std::string(kBlock - 1, '1') + kLs + "2",
       {std::u16string(kBlock - 1, u'1'), u"2"}},
      {"AcrossABlockEndAfterTwoBytes",
       std::string(kBlock - 2, '1') + kPs + "2",
       {std::u16string(kBlock - 2, u'1'), u"2"}},
      {"EuroSignAcrossABlockEnd",
       std::string(kBlock - 1, '1') + "\xE2\x82\xAC" + "2",
       {std::u16string(kBlock - 1, u'1') + u"\u20AC2"}},
      {"AfterACr", "1\r" + kLs + "2\n", {u"1", u"", u"2"}},
      {"BeforeAnLf", "1" + kLs + "\n2", {u"1", u"", u"2"}},
      {"CutShortByTheEnd", "1+\xE2\x80", {u"1+\uFFFD"}},
      {"CutShortAtABlockEnd",
       std::string(kBlock - 2, '1') + "\xE2\x80",
       {std::u16string(kBlock - 2, u'1') + u"\uFFFD"}},
  };
  for (const SeparatorCase& c : cases) {
    InputFile input(c.input);
    LineReader reader(input.fd(), 300'000, nullptr);
    std::u16string_view text;
    for (const std::u16string& line : c.lines) {
      ASSERT_EQ(reader.Next(text), LineReader::Result::Line) << c.name;
      EXPECT_TRUE(text == line) << c.name << ": " << text.size() << " units, not " << line.size();
    }
    EXPECT_EQ(reader.Next(text), LineReader::Result::End) << c.name;
  }
}

// A line whose break ends what a read brought in is given at once, before the reader waits for
// more input, so that an answer comes as soon as its line is sent: over a pipe whose writer stays
// open, the reader must not ask for more until the line is out. Asking for more before the line is
// given counts as holding it back; the writer is closed then, so that the case cannot hang.
TEST(LineSeparators, EndingWhatWasReadGiveTheLineWithoutWaiting) {
  const std::pair<const char*, std::string> cases[] = {
      {"Lf", "\n"}, {"LineSeparator", "\xE2\x80\xA8"}, {"ParagraphSeparator", "\xE2\x80\xA9"}};
  for (const auto& [name, lineBreak] : cases) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const std::string sent = "1+2" + lineBreak;
    ASSERT_EQ(::write(pipe[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
    int waits = 0;
    bool heldBack = false;
    LineReader reader(pipe[0], kLongest, [&] {
      if (++waits > 1 && pipe[1] >= 0) {
        heldBack = true;
        ::close(pipe[1]);
        pipe[1] = -1;
      }
    });
    std::u16string_view text;
    EXPECT_EQ(reader.Next(text), LineReader::Result::Line) << name;
    EXPECT_EQ(text, u"1+2") << name;
    EXPECT_FALSE(heldBack) << name << ": the line waited for more input";
    if (pipe[1] >= 0)
      ::close(pipe[1]);
    ::close(pipe[0]);
  }
}

// A physical line of many short entries separated by U+2028 gives each entry as a line of its
// own, none too long, while the reader holds no more than a fixed amount of it.
TEST(LineSeparators, SplitALongLineIntoShortOnes) {
  InputFile input(Repeated("1+1\xE2\x80\xA8", 100'000) + "2\n");
  LineReader reader(input.fd(), kLongest, nullptr);
  std::u16string_view text;
  for (int i = 0; i < 100'000; ++i) {
    ASSERT_EQ(reader.Next(text), LineReader::Result::Line) << "line " << i;
    ASSERT_EQ(text, u"1+1") << "line " << i;
  }
  EXPECT_EQ(reader.Next(text), LineReader::Result::Line);
  EXPECT_EQ(text, u"2");
  EXPECT_EQ(reader.Next(text), LineReader::Result::End);
  EXPECT_LE(reader.heldCapacity(), kMostBytesHeld);
  EXPECT_LE(reader.keptCapacity(), kMostUnitsKept);
}

// Lines read one after another, each into the room the lines before it left: a line is its own
// text, however much longer the one before it was, and is told as ASCII only when it holds
// nothing else, wherever in it the first other character stands, in whichever block.
TEST(Lines, EachIsItsOwnTextAndToldAsAsciiOrNot) {
  struct LineCase {
    const char* name;
    std::string bytes;
    std::u16string text;
    bool ascii;
    std::string lineBreak = "\n";
  };
  const LineCase lines[] = {
      {"Ascii", "1+2", u"1+2", true},
      {"AsciiOverManyBlocks", std::string(200'000, '1'), std::u16string(200'000, u'1'), true},
      {"ShortAfterALongOne", "3*4", u"3*4", true},
      {"TwoByteCharacterAfterManyBlocks", std::string(200'000, '2') + "\xC3\xA9",
       std::u16string(200'000, u'2') + u"\u00E9", false},
      {"EndedByALineSeparator", "3*4", u"3*4", true, "\xE2\x80\xA8"},
      {"NonAsciiEndedByAParagraphSeparator", "\xC3\xA9", u"\u00E9", false, "\xE2\x80\xA9"},
      {"AsciiAfterAnOtherLine", "5", u"5", true},
      {"TwoByteCharacter", "\xC3\xA9", u"\u00E9", false},
      {"ContinuationBytesOverABlock", std::string(70'000, '\x80'),
       std::u16string(70'000, u'\xFFFD'), false},
      {"Empty", "", u"", true},
      {"InvalidByteAfterACharacter", "1\xFF", u"1\xFFFD", false},
  };
  std::string input;
  for (const LineCase& line : lines)
    input += line.bytes + line.lineBreak;
  InputFile file(input);
  LineReader reader(file.fd(), 300'000, nullptr);
  std::u16string_view text;
  for (const LineCase& line : lines) {
    ASSERT_EQ(reader.Next(text), LineReader::Result::Line) << line.name;
    EXPECT_TRUE(text == line.text)
        << line.name << ": " << text.size() << " units, not " << line.text.size();
    EXPECT_EQ(reader.lineIsAscii(), line.ascii) << line.name;
  }
  EXPECT_EQ(reader.Next(text), LineReader::Result::End);
}

// Many short lines over many blocks, as a file of entries is: each is its own text, whether it
// falls within a block, across a block's end or next to a line of other characters, whichever
// line break ends it.
TEST(Lines, ManyShortOnesOverManyBlocksAreEachTheirOwn) {
  const std::string kBreaks[] = {"\n", "\r\n", "\r", "\xE2\x80\xA8"};
  std::vector<std::u16string> texts;
  std::string input;
  for (int i = 0; input.size() < 5 * (1 << 16); ++i) {
    std::u16string text;
    std::string bytes;
    for (int k = 0; k <= i % 40; ++k) {
      const char digit = static_cast<char>('0' + (i + k) % 10);
      text += static_cast<char16_t>(digit);
      bytes += digit;
    }
    if (i % 7 == 3) {
      text += u"\u00E9";
      bytes += "\xC3\xA9";
    }
    texts.push_back(text);
    input += bytes + kBreaks[i % 5 == 4 ? i / 5 % 4 : 0];
  }
  InputFile file(input);
  LineReader reader(file.fd(), kLongest, nullptr);
  std::u16string_view text;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(reader.Next(text), LineReader::Result::Line) << "line " << i;
    ASSERT_TRUE(text == texts[i]) << "line " << i << ": " << text.size() << " units, not "
                                  << texts[i].size();
    ASSERT_EQ(reader.lineIsAscii(), i % 7 != 3) << "line " << i;
  }
  EXPECT_EQ(reader.Next(text), LineReader::Result::End);
}

}  // namespace
}  // namespace numora::test
