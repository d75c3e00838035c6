#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <string>
#include <vector>

#include "tests/support/Support.h"
#include "window/LongText.h"
#include "window/TextBox.h"

namespace numora::test {
namespace {

// A text put into a document and what it reads back as: every line break as CR LF.
struct HeldRow {
  const char* name;
  SharedText<std::u16string> text;
  SharedText<std::u16string> read;
};

void PrintTo(const HeldRow& row, std::ostream* os) {
  *os << row.name;
}

// `count` copies of `line`, each followed by `lineBreak`.
std::u16string Lines(std::u16string_view line, std::u16string_view lineBreak, std::size_t count) {
  std::u16string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += line;
    text += lineBreak;
  }
  return text;
}

// A line of `length` digits, 0 to 9 over and over, so that every position can be told apart.
std::u16string Digits(std::size_t length) {
  std::u16string line(length, u'0');
  for (std::size_t i = 0; i < length; ++i) {
    line[i] = static_cast<char16_t>(u'0' + i % 10);
  }
  return line;
}

const std::u16string kEmoji = u"\U0001F600";  // a surrogate pair

std::vector<HeldRow> HeldRows() {
  return {
      {"Empty", u"", u""},
      {"OneLine", u"1+2", u"1+2"},
      {"EveryLineBreak", u"1\r2\n3\r\n4\u20285\u20296", u"1\r\n2\r\n3\r\n4\r\n5\r\n6"},
      {"EndsInABreak", u"1\r\n", u"1\r\n"},
      {"ManyShortLines", [] { return Lines(u"1+2", u"\n", 50'000); },
       [] { return Lines(u"1+2", u"\r\n", 50'000); }},
      {"ManyLinesEndingInCr", [] { return Lines(u"1+2", u"\r", 5'000); },
       [] { return Lines(u"1+2", u"\r\n", 5'000); }},
      {"ALongLine", [] { return Digits(300'000); }, [] { return Digits(300'000); }},
      {"ALongLineBetweenShortOnes", [] { return u"1\n" + Digits(300'000) + u"\r\n2"; },
       [] { return u"1\r\n" + Digits(300'000) + u"\r\n2"; }},
      {"LongLinesOfSurrogatePairs",
       [] {
         return test::Repeated(kEmoji, 150'001) + u"\n" + u"1" + test::Repeated(kEmoji, 150'001);
       },
       [] {
         return test::Repeated(kEmoji, 150'001) + u"\r\n" + u"1" + test::Repeated(kEmoji, 150'001);
       }},
      {"ALongLineOfBreaks", [] { return test::Repeated(u"\r\n", 200'000); },
       [] { return test::Repeated(u"\r\n", 200'000); }},
  };
}

class HeldTextTest : public ::testing::TestWithParam<HeldRow> {};

// Whatever goes in reads back as it went in, and none of the document's paragraphs starts inside
// a surrogate pair. Put in between two characters of a text, in place of a selection, it reads
// back there; undone, the text is as before, and redone, as after.
TEST_P(HeldTextTest, ReadsBackAsItWentIn) {
  const HeldRow& row = GetParam();
  QTextDocument document;
  QTextCursor cursor(&document);
  LongText::Insert(cursor, ToQString(*row.text));
  EXPECT_TRUE(LongText::Read(document) == *row.read) << test::Escape(LongText::Read(document));
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    EXPECT_FALSE(!block.text().isEmpty() && block.text().front().isLowSurrogate())
        << "paragraph " << block.blockNumber() << " starts inside a surrogate pair";
  }

  QTextDocument around;
  QTextCursor at(&around);
  LongText::Insert(at, u"ab\r\nxyz\r\ncd");
  at.setPosition(3);
  at.setPosition(6, QTextCursor::KeepAnchor);
  LongText::Insert(at, ToQString(*row.text));
  const std::u16string inside = u"ab\r\n" + *row.read + u"\r\ncd";
  EXPECT_TRUE(LongText::Read(around) == inside);
  around.undo();
  EXPECT_EQ(LongText::Read(around), u"ab\r\nxyz\r\ncd");
  around.redo();
  EXPECT_TRUE(LongText::Read(around) == inside) << "redo lost where a line goes on";
}

INSTANTIATE_TEST_SUITE_P(Texts, HeldTextTest, ::testing::ValuesIn(HeldRows()),
                         [](const ::testing::TestParamInfo<HeldRow>& info) {
                           return std::string(info.param.name);
                         });

// A long line is held in more than one paragraph, so that no paragraph is laid out whole for a
// change somewhere else in the line.
TEST(LongText, ALongLineIsHeldInPieces) {
  QTextDocument document;
  QTextCursor cursor(&document);
  LongText::Insert(cursor, ToQString(Digits(1'000'000)));
  EXPECT_GT(document.blockCount(), 1);
  for (QTextBlock block = document.begin().next(); block.isValid(); block = block.next()) {
    EXPECT_TRUE(LongText::Continues(block)) << "paragraph " << block.blockNumber();
  }
}

// Every position of the text read back has its place in the document: the text read up to that
// place is the text up to the position. A position inside a CR LF stands for the place after it.
TEST(LongText, PositionsCountTheTextReadBack) {
  const std::u16string text = u"12\r\n" + Digits(300'000) + u"\n\n" + Lines(u"3*4", u"\n", 2'000);
  QTextDocument document;
  QTextCursor cursor(&document);
  LongText::Insert(cursor, ToQString(text));
  const std::u16string read = LongText::Read(document);
  ASSERT_TRUE(read.size() > text.size());
  std::vector<std::size_t> positions = {0, 1, 2, 3, 4, 5, read.size() - 1, read.size()};
  for (std::size_t at = 4; at < read.size(); at += 997) {
    positions.push_back(at);
  }
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const std::size_t start = LongText::Read(document, 0, block.position()).size();
    positions.insert(positions.end(), {start, start + 1});
    if (start > 0) {
      positions.push_back(start - 1);
    }
  }
  for (const std::size_t at : positions) {
    const int place = LongText::DocumentPosition(document, static_cast<qsizetype>(at));
    const bool insideBreak = at > 0 && at < read.size() && read[at - 1] == u'\r';
    EXPECT_TRUE(LongText::Read(document, 0, place) == read.substr(0, at + (insideBreak ? 1 : 0)))
        << "position " << at;
  }
  EXPECT_EQ(LongText::DocumentPosition(document, static_cast<qsizetype>(read.size()) + 5),
            document.characterCount() - 1);
}

// Between two pieces of a line the line goes on: no line break stands there, the cursor leaves
// the start of the later piece for the end of the earlier one, and a step forward crosses back.
TEST(LongText, ThePlaceBetweenPiecesIsInsideTheLine) {
  QTextDocument document;
  QTextCursor cursor(&document);
  LongText::Insert(cursor, ToQString(u"1+2\n" + Digits(300'000) + u"\n3"));
  QTextBlock piece = document.begin();
  while (piece.isValid() && !LongText::Continues(piece)) {
    piece = piece.next();
  }
  ASSERT_TRUE(piece.isValid()) << "the long line is held in one paragraph";
  QTextCursor at(piece);
  EXPECT_TRUE(LongText::LineBreakBefore(at));
  EXPECT_TRUE(LongText::LineBreakAfter(at));
  LongText::LeavePieceStart(at);
  EXPECT_EQ(at.position(), piece.position() - 1);
  LongText::CrossToNextPiece(at);
  EXPECT_EQ(at.position(), piece.position());

  at.setPosition(piece.position() + 5);
  at.setPosition(piece.position(), QTextCursor::KeepAnchor);
  LongText::LeavePieceStart(at);
  EXPECT_EQ(at.anchor(), piece.position() + 5) << "the selection lost its anchor";
  EXPECT_EQ(at.position(), piece.position() - 1);

  QTextCursor first(&document);
  EXPECT_FALSE(LongText::LineBreakBefore(first));
  EXPECT_TRUE(LongText::LineBreakAfter(first));
  first.movePosition(QTextCursor::End);
  EXPECT_TRUE(LongText::LineBreakBefore(first));
  EXPECT_FALSE(LongText::LineBreakAfter(first));
}

}  // namespace
}  // namespace numora::test
