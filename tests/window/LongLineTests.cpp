#include <QClipboard>
#include <QGuiApplication>
#include <QTextBlock>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "tests/support/Support.h"
#include "window/LongText.h"

namespace numora::test {
namespace {

// A line of `length` digits, 0 to 9 over and over, so that every position can be told apart.
std::u16string Digits(std::size_t length) {
  std::u16string line(length, u'0');
  for (std::size_t i = 0; i < length; ++i) {
    line[i] = static_cast<char16_t>(u'0' + i % 10);
  }
  return line;
}

// An editing key, and what it does in a line of any length: the caret and the anchor of the
// selection are positions of the text.
enum class Edit { kLeft, kRight, kShiftLeft, kShiftRight, kBackspace, kDelete, kTypeX };

struct Line {
  std::u16string text;
  std::size_t caret = 0;
  std::size_t anchor = 0;

  std::size_t Start() const { return std::min(caret, anchor); }
  std::size_t End() const { return std::max(caret, anchor); }
  void TakeOutSelection() {
    text.erase(Start(), End() - Start());
    caret = anchor = Start();
  }

  void Do(Edit edit) {
    switch (edit) {
      case Edit::kLeft:
        caret = anchor = caret > 0 ? caret - 1 : 0;
        break;
      case Edit::kRight:
        caret = anchor = std::min(caret + 1, text.size());
        break;
      case Edit::kShiftLeft:
        caret = caret > 0 ? caret - 1 : 0;
        break;
      case Edit::kShiftRight:
        caret = std::min(caret + 1, text.size());
        break;
      case Edit::kBackspace:
        if (caret != anchor) {
          TakeOutSelection();
        } else if (caret > 0) {
          text.erase(--caret, 1);
          anchor = caret;
        }
        break;
      case Edit::kDelete:
        if (caret != anchor) {
          TakeOutSelection();
        } else if (caret < text.size()) {
          text.erase(caret, 1);
        }
        break;
      case Edit::kTypeX:
        TakeOutSelection();
        text.insert(caret, 1, u'x');
        caret = anchor = caret + 1;
        break;
    }
  }
};

void Press(TextBox* box, Edit edit) {
  switch (edit) {
    case Edit::kLeft:
      QTest::keyClick(box, Qt::Key_Left);
      break;
    case Edit::kRight:
      QTest::keyClick(box, Qt::Key_Right);
      break;
    case Edit::kShiftLeft:
      QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
      break;
    case Edit::kShiftRight:
      QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
      break;
    case Edit::kBackspace:
      QTest::keyClick(box, Qt::Key_Backspace);
      break;
    case Edit::kDelete:
      QTest::keyClick(box, Qt::Key_Delete);
      break;
    case Edit::kTypeX:
      QTest::keyClick(box, Qt::Key_X);
      break;
  }
}

struct EditRow {
  const char* name;
  std::vector<Edit> keys;
};

void PrintTo(const EditRow& row, std::ostream* os) {
  *os << row.name;
}

class LongLineTest : public WindowTest, public ::testing::WithParamInterface<EditRow> {
 protected:
  // The places where a piece of the box's one line ends and the next begins, as positions of
  // the text.
  std::vector<std::size_t> PieceBoundaries() const {
    std::vector<std::size_t> boundaries;
    for (QTextBlock block = input->document()->begin(); block.isValid(); block = block.next()) {
      if (LongText::Continues(block)) {
        boundaries.push_back(static_cast<std::size_t>(block.position() - block.blockNumber()));
      }
    }
    return boundaries;
  }

  // The keys pressed in the box holding `text` with the caret at `at` do what they do in a line.
  void ExpectKeysEditAsInALine(const std::u16string& text, std::size_t at) {
    SCOPED_TRACE("caret at " + std::to_string(at) + " of " + std::to_string(text.size()));
    input->SetText(text);
    input->Select(static_cast<qsizetype>(at), 0);
    Line line{text, at, at};
    for (const Edit edit : GetParam().keys) {
      Press(input, edit);
      line.Do(edit);
    }
    const std::u16string box = input->Text();
    EXPECT_EQ(box.size(), line.text.size());
    EXPECT_TRUE(box == line.text)
        << "the box differs from position "
        << std::mismatch(box.begin(), box.end(), line.text.begin(), line.text.end()).first -
               box.begin();
    EXPECT_TRUE(InputSelection() == line.text.substr(line.Start(), line.End() - line.Start()))
        << "selected " << InputSelection().size() << " characters";
  }
};

// Every editing key does at a boundary between the pieces of a long line, and anywhere in a line
// of 100,000 characters, what it does in a short line. The caret's place is seen through the
// character typed there.
TEST_P(LongLineTest, EveryKeyEditsAsInAShortLine) {
  FocusInput();
  const std::u16string longLine = Digits(300'000);
  input->SetText(longLine);
  const std::vector<std::size_t> boundaries = PieceBoundaries();
  ASSERT_FALSE(boundaries.empty()) << "the long line is held in one piece";
  for (const std::size_t at :
       {boundaries.front() - 1, boundaries.front(), boundaries.front() + 1, boundaries.back()}) {
    ExpectKeysEditAsInALine(longLine, at);
  }
  const std::u16string line = Digits(100'000);
  for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{50'000},
                               std::size_t{99'999}, std::size_t{100'000}}) {
    ExpectKeysEditAsInALine(line, at);
  }
}

using enum Edit;

INSTANTIATE_TEST_SUITE_P(
    Keys, LongLineTest,
    ::testing::Values(
        EditRow{"Left", {kLeft, kTypeX}}, EditRow{"Right", {kRight, kTypeX}},
        EditRow{"RightTwice", {kRight, kRight, kTypeX}},
        EditRow{"LeftTwiceThenRight", {kLeft, kLeft, kRight, kTypeX}},
        EditRow{"RightTwiceThenLeft", {kRight, kRight, kLeft, kTypeX}},
        EditRow{"Backspace", {kBackspace, kBackspace, kTypeX}},
        EditRow{"Delete", {kDelete, kDelete, kTypeX}},
        EditRow{"ShiftRightThrice", {kShiftRight, kShiftRight, kShiftRight}},
        EditRow{"ShiftLeftThrice", {kShiftLeft, kShiftLeft, kShiftLeft, kTypeX}},
        EditRow{"ShiftRightThenBack", {kShiftRight, kShiftRight, kShiftLeft, kDelete}},
        EditRow{"ShiftLeftThenBack", {kShiftLeft, kShiftLeft, kShiftRight, kBackspace}}),
    [](const ::testing::TestParamInfo<EditRow>& info) { return std::string(info.param.name); });

// A line of ones and then 2345678, pasted: End, Left seven times and Backspace take out the last
// 1, whether the ones are 8,192 or fill exactly the first piece the box holds a long line in.
TEST_F(WindowTest, BackspaceAfterAPastedLineTakesOutOneCharacter) {
  FocusInput();
  input->SetText(Digits(300'000));
  const QTextBlock second = input->document()->firstBlock().next();
  ASSERT_TRUE(second.isValid() && LongText::Continues(second));
  for (const std::size_t ones :
       {std::size_t{8192}, static_cast<std::size_t>(second.position() - 1)}) {
    SCOPED_TRACE(std::to_string(ones) + " ones");
    input->SetText(u"");
    const std::u16string pasted = std::u16string(ones, u'1') + u"2345678";
    QGuiApplication::clipboard()->setText(ToQString(pasted));
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(input, Qt::Key_End);
    for (int i = 0; i < 7; ++i) {
      QTest::keyClick(input, Qt::Key_Left);
    }
    QTest::keyClick(input, Qt::Key_Backspace);
    EXPECT_TRUE(input->Text() == std::u16string(ones - 1, u'1') + u"2345678")
        << input->Text().size() << " characters left";
  }
}

// Home and End go to the start and end of the row that holds the caret. A line is drawn as one
// line: in a line of 100,000 characters every row but the last is as long as the first.
TEST_F(WindowTest, HomeAndEndKeepToTheCaretsRow) {
  FocusInput();
  const auto caret = [this] {
    return LongText::Read(*input->document(), 0, input->textCursor().position()).size();
  };
  const auto row = [&](std::size_t at) {
    input->Select(static_cast<qsizetype>(at), 0);
    QTest::keyClick(input, Qt::Key_Home);
    const std::size_t start = caret();
    QTest::keyClick(input, Qt::Key_End, Qt::ShiftModifier);
    return std::pair{start, caret()};
  };
  input->SetText(Digits(100'000));
  const auto [firstStart, firstEnd] = row(0);
  ASSERT_EQ(firstStart, 0u);
  ASSERT_GT(firstEnd, 10u);
  for (const std::size_t at : {std::size_t{1}, std::size_t{50'000}, std::size_t{99'999}}) {
    const auto [start, end] = row(at);
    EXPECT_LE(start, at);
    EXPECT_GE(end, at);
    EXPECT_TRUE(end - start == firstEnd || end == 100'000)
        << "the row at " << at << " holds " << end - start << " characters";
  }

  input->SetText(Digits(300'000));
  for (QTextBlock block = input->document()->begin(); block.isValid(); block = block.next()) {
    if (LongText::Continues(block)) {
      const auto at = static_cast<std::size_t>(block.position() - block.blockNumber());
      const auto [start, end] = row(at);
      EXPECT_LE(start, at);
      EXPECT_GE(end, at);
      EXPECT_GT(end, start);
    }
  }
}

}  // namespace
}  // namespace numora::test
