#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>
#include <string>

#include "WindowFixture.h"
#include "tests/support/Support.h"

namespace numora::test {
namespace {

class LimitTest : public WindowTest {
 protected:
  // Pastes `text` into the empty input box and presses Enter.
  void EnterPasted(const std::u16string& text) {
    QGuiApplication::clipboard()->setText(ToQString(text));
    FocusInput();
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(input, Qt::Key_Return);
  }
};

// An entry longer than the count can hold, pasted and evaluated with Enter. The count stops at
// 32,767 while the box is read; the engine refuses entries of more than 32,766 characters.
struct LongRow {
  const char* name;
  SharedText<std::u16string> pasted;
  std::u16string reportTail;  // the report after the normalised entry, or the whole report
  std::int16_t counter;
};

// `count` times "1+", then a last piece.
std::u16string Sum(int count, std::u16string_view last) {
  return test::Repeated(u"1+", static_cast<std::size_t>(count)) + std::u16string(last);
}

const std::u16string kTooLong = u"Error\r\n  06, Expression too long, \"\"\r\n\r\n";

void PrintTo(const LongRow& row, std::ostream* os) {
  *os << row.name;
}

class LongEntryTest : public WindowTest, public ::testing::WithParamInterface<LongRow> {};

TEST_P(LongEntryTest, LongEntryIsKeptAndReported) {
  const LongRow& row = GetParam();
  const std::u16string& pasted = *row.pasted;
  QGuiApplication::clipboard()->setText(ToQString(pasted));
  FocusInput();
  QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(input->Text().size(), pasted.size());
  QTest::keyClick(input, Qt::Key_Return);

  EXPECT_TRUE(input->Text() == pasted) << "the box lost part of the entry";
  EXPECT_TRUE(InputSelection() == pasted) << "the entry is not wholly selected";
  EXPECT_EQ(form->counter(), row.counter);
  // The report shows the entry normalised, a blank on each side of every plus sign.
  std::u16string expected = row.reportTail;
  if (row.reportTail != kTooLong) {
    std::u16string normalised;
    for (const char16_t c : pasted) {
      normalised += c == u'+' ? std::u16string(u" + ") : std::u16string(1, c);
    }
    expected = normalised + row.reportTail;
  }
  const std::u16string report = output->Text();
  EXPECT_TRUE(report == expected) << "the report starts "
                                  << QString(ToQString(report).left(60)).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Limits, LongEntryTest,
    ::testing::Values(
        // 16,382 ones and 11: 32,766 characters, and 32,768 with the line break of Enter.
        LongRow{"Longest", [] { return Sum(16382, u"11"); }, u"\r\n 16393\r\n\r\n", 32767},
        LongRow{"OneTooLong", [] { return Sum(16382, u"111"); }, kTooLong, 2},
        LongRow{"AMillionCharacters", [] { return std::u16string(1'000'000, u'1'); }, kTooLong, 2}),
    [](const ::testing::TestParamInfo<LongRow>& info) { return std::string(info.param.name); });

// The length of an entry is counted in code units before the blanks are taken out, and a line of
// nothing but blanks is no entry whatever its length, and a box of no entry makes no report: the
// same length rule as numora-eval's for an argument and a line of its input.
struct BlankRow {
  const char* name;
  std::u16string pasted;
  std::u16string report;
};

void PrintTo(const BlankRow& row, std::ostream* os) {
  *os << row.name;
}

class EntryLengthTest : public WindowTest, public ::testing::WithParamInterface<BlankRow> {};

TEST_P(EntryLengthTest, CountsBlanksAndSkipsBlankLines) {
  const BlankRow& row = GetParam();
  QGuiApplication::clipboard()->setText(ToQString(row.pasted));
  FocusInput();
  QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(input, Qt::Key_Return);
  const std::u16string report = output->Text();
  EXPECT_TRUE(report == row.report)
      << "the report is " << QString(ToQString(report).left(60)).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Limits, EntryLengthTest,
    ::testing::Values(
        BlankRow{"BlanksOneMoreThanTheLongest", std::u16string(32767, u' '), u""},
        BlankRow{"ManyBlanks", std::u16string(100'000, u' '), u""},
        BlankRow{"DigitThenBlanksLongest", u"1" + std::u16string(32765, u' '), u"1\r\n 1\r\n\r\n"},
        BlankRow{"DigitThenBlanksOneMore", u"1" + std::u16string(32766, u' '), kTooLong},
        BlankRow{"LongBlankLineThenAnEntry", std::u16string(40000, u' ') + u"\n2",
                 u"2\r\n 2\r\n\r\n"}),
    [](const ::testing::TestParamInfo<BlankRow>& info) { return std::string(info.param.name); });

// A line over the limit among pasted lines is reported "06"; the lines around it are evaluated
// as ever, and the box keeps the last line, however long.
TEST_F(LimitTest, ALineOverTheLimitLosesNothingAroundIt) {
  const std::u16string tooLong(40000, u'1');
  const std::u16string reports[] = {u"3*4\r\n 12\r\n\r\n", kTooLong, u"1 + 2\r\n 3\r\n\r\n"};
  FocusInput();
  input->insertPlainText(ToQString(u"1+2\r\n" + tooLong + u"\r\n3*4"));
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_TRUE(output->Text() == reports[0] + reports[1] + reports[2]);
  EXPECT_EQ(input->Text(), u"3*4");
  EXPECT_EQ(form->counter(), 32767);

  output->SetText(u"");
  QTest::keyClick(input, Qt::Key_End);
  input->insertPlainText(ToQString(u"\r\n" + tooLong));
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_TRUE(output->Text() == kTooLong + reports[0]);
  EXPECT_TRUE(input->Text() == tooLong);
  EXPECT_TRUE(InputSelection() == tooLong);
  EXPECT_EQ(form->counter(), 2);
}

// A line far longer than any entry stays one line through the user's edits: copied whole, split
// only where Enter goes down, joined again by undo, and evaluated as one entry. It follows a line
// of thousands of characters, so that the whole text is long.
TEST_F(LimitTest, ALongLineStaysOneLineThroughEdits) {
  std::u16string line(300'000, u'1');
  line[150'000] = u'2';
  const std::u16string first = u"1" + std::u16string(4999, u' ');
  const std::u16string text = first + u"\r\n" + line;
  const std::size_t lineStart = first.size() + 2;
  QGuiApplication::clipboard()->setText(ToQString(text));
  FocusInput();
  QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(input->Text() == text);
  QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(input, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(ToU16(QGuiApplication::clipboard()->text()) == first + u"\n" + line)
      << "copied with more line breaks than it has";

  for (const std::size_t at : {lineStart + 10, lineStart + 200'000, lineStart + line.size() - 1}) {
    SCOPED_TRACE("Enter at " + std::to_string(at));
    input->Select(static_cast<qsizetype>(at), 0);
    QTest::keyPress(input, Qt::Key_Return);
    const std::u16string split = text.substr(0, at) + u"\r\n" + text.substr(at);
    EXPECT_TRUE(input->Text() == split);
    QTest::keySequence(input, QKeySequence(QKeySequence::Undo));
    EXPECT_TRUE(input->Text() == text) << "undo left a line break";
    QTest::keySequence(input, QKeySequence(QKeySequence::Redo));
    EXPECT_TRUE(input->Text() == split);
    QTest::keySequence(input, QKeySequence(QKeySequence::Undo));
  }

  // Backspace right after the 2 takes out the 2 and nothing else.
  input->Select(static_cast<qsizetype>(lineStart + 150'001), 0);
  QTest::keyClick(input, Qt::Key_Backspace);
  std::u16string ones = line;
  ones.erase(150'000, 1);
  EXPECT_TRUE(input->Text() == first + u"\r\n" + ones);

  QTest::keyClick(input, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_TRUE(output->Text() == kTooLong + u"1\r\n 1\r\n\r\n") << test::Escape(output->Text());
  EXPECT_TRUE(InputSelection() == ones);
}

// A paste of many short lines gives one report each, in order, the last line's newest.
TEST_F(LimitTest, ManyPastedLinesAreEachReported) {
  constexpr int kLines = 20'000;
  QString pasted;
  for (int i = 1; i <= kLines; ++i) {
    pasted += QStringLiteral("%1*2\n").arg(i);
  }
  QGuiApplication::clipboard()->setText(pasted);
  FocusInput();
  QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(input, Qt::Key_Return);
  const QString output = ToQString(this->output->Text());
  EXPECT_TRUE(output.startsWith(QStringLiteral("20000*2\r\n 40000\r\n\r\n19999*2\r\n 39998\r\n")));
  EXPECT_TRUE(output.endsWith(QStringLiteral("2*2\r\n 4\r\n\r\n1*2\r\n 2\r\n\r\n")));
  EXPECT_EQ(output.count(QStringLiteral("\r\n\r\n")), kLines);
  EXPECT_EQ(input->Text(), u"20000*2");
  QTest::keyClick(input, Qt::Key_Up);
  EXPECT_EQ(input->Text(), u"19999*2");
}

// Clicked on and on, Command1 counts one line a click up to 32,767; a click there appends
// nothing and the count stays. An entry of 32,757 characters, 32,759 with the line break of Enter,
// leaves the count at 32,760, where thousands of clicks would have left it.
TEST_F(LimitTest, Command1StopsAt32767) {
  EnterPasted(Sum(16378, u"1"));
  ASSERT_EQ(form->counter(), 32760);
  const std::u16string report = output->Text();
  int clicks = 0;
  while (form->counter() < 32767 && clicks < 100) {
    Click(command1);
    ++clicks;
  }
  ASSERT_EQ(form->counter(), 32767);
  EXPECT_EQ(clicks, 7);
  const std::u16string full =
      report + u"\r\n 32761\r\n 32762\r\n 32763\r\n 32764\r\n 32765\r\n 32766\r\n 32767";
  EXPECT_TRUE(output->Text() == full)
      << "the box ends " << test::Escape(output->Text().substr(report.size()));

  Click(command1);
  EXPECT_EQ(form->counter(), 32767);
  EXPECT_TRUE(output->Text() == full)
      << "the box ends " << test::Escape(output->Text().substr(report.size()));
}

// An entry long enough to bring the count to 32,767 leaves Command1 nothing to append.
TEST_F(LimitTest, Command1AppendsNothingAfterALongEntry) {
  EnterPasted(Sum(16382, u"11"));
  ASSERT_EQ(form->counter(), 32767);
  const std::u16string report = output->Text();
  Click(command1);
  EXPECT_EQ(output->Text(), report);
  EXPECT_EQ(form->counter(), 32767);
}

}  // namespace
}  // namespace numora::test
