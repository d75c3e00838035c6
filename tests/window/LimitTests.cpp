#include <QClipboard>
#include <QGuiApplication>
#include <string>

#include "WindowFixture.h"

namespace numora::test {
namespace {

using LimitTest = WindowTest;

// An entry longer than the count can hold: pasted (line breaks as CR LF) and evaluated with
// Enter. The count stops at 32,767 while the box is read; the engine refuses entries of more than
// 32,766 characters after the line breaks are gone.
struct LongRow {
  const char* name;
  std::u16string pasted;
  std::size_t cleanedLength;
  std::u16string reportTail;  // the report after the normalised entry, or the whole report
  std::int16_t counter;
};

// `count` lines of "1+", then a last line; lines are ended by CR LF unless `oneLine`.
std::u16string Sum(int count, std::u16string_view last, bool oneLine) {
  std::u16string text;
  for (int i = 0; i < count; ++i) {
    text += oneLine ? u"1+" : u"1+\r\n";
  }
  return text + std::u16string(last);
}

const std::u16string kTooLong = u"Error\r\n  06, Expression too long, \"\"\r\n\r\n";

void PrintTo(const LongRow& row, std::ostream* os) {
  *os << row.name;
}

class LongEntryTest : public WindowTest, public ::testing::WithParamInterface<LongRow> {};

TEST_P(LongEntryTest, LongEntryIsCleanedAndReported) {
  const LongRow& row = GetParam();
  QGuiApplication::clipboard()->setText(ToQString(row.pasted));
  FocusInput();
  QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(input->Text().size(), row.pasted.size());
  QTest::keyClick(input, Qt::Key_Return);

  const std::u16string entry = input->Text();
  EXPECT_EQ(entry.size(), row.cleanedLength);
  EXPECT_EQ(entry.find_first_of(u"\r\n"), std::u16string::npos);
  EXPECT_EQ(input->textCursor().selectionStart(), 0);
  EXPECT_EQ(static_cast<std::size_t>(input->textCursor().selectionEnd()), row.cleanedLength);
  EXPECT_EQ(form->counter(), row.counter);
  // The report shows the entry normalised, a blank on each side of every plus sign.
  std::u16string expected = row.reportTail;
  if (row.reportTail != kTooLong) {
    std::u16string normalised;
    for (const char16_t c : entry) {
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
        LongRow{"Longest", Sum(16382, u"11", true), 32766, u"\r\n 16393\r\n\r\n", 32767},
        LongRow{"OneTooLong", Sum(16382, u"111", true), 32767, kTooLong, 2},
        // 40,000 characters with a line break after every plus sign.
        LongRow{"PastedLinesLeavingLessThanTheLimit", Sum(9999, u"1111", false), 20002,
                u"\r\n 11110\r\n\r\n", 32767},
        LongRow{"PastedLinesLeavingMoreThanTheLimit",
                Sum(9999, u"1111", false) + std::u16string(39200 - 20002, u'1'), 39200, kTooLong,
                2}),
    [](const ::testing::TestParamInfo<LongRow>& info) { return std::string(info.param.name); });

// Clicked on and on, Command1 counts one line a click up to 32,767; a click there appends
// nothing and the count stays.
TEST_F(LimitTest, Command1StopsAt32767) {
  int clicks = 0;
  while (form->counter() < 32767 && clicks < 40000) {
    Click(command1);
    ++clicks;
  }
  ASSERT_EQ(form->counter(), 32767);
  EXPECT_EQ(clicks, 1 + 32767 - 10);
  const std::u16string full = output->Text();
  EXPECT_EQ(full.substr(full.size() - 16), u"\r\n 32766\r\n 32767");
  EXPECT_EQ(output->document()->blockCount(), 32768);

  Click(command1);
  EXPECT_EQ(form->counter(), 32767);
  EXPECT_EQ(output->Text(), full);
}

// An entry long enough to bring the count to 32,767 leaves Command1 nothing to append.
TEST_F(LimitTest, Command1AppendsNothingAfterALongEntry) {
  QGuiApplication::clipboard()->setText(ToQString(Sum(9999, u"1111", false)));
  FocusInput();
  QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(input, Qt::Key_Return);
  ASSERT_EQ(form->counter(), 32767);
  const std::u16string report = output->Text();
  Click(command1);
  EXPECT_EQ(output->Text(), report);
  EXPECT_EQ(form->counter(), 32767);
}

}  // namespace
}  // namespace numora::test
