#include <string>

#include "WindowFixture.h"

namespace numora::test {
namespace {

using CommandTest = WindowTest;

// The lines `Command1` appends after the count stood at `from`: each a line break, a blank and
// the number.
std::u16string CountLines(int from, int to) {
  std::u16string lines;
  for (int n = from; n <= to; ++n) {
    lines += u"\r\n " + ToU16(QString::number(n));
  }
  return lines;
}

// Command1 counts on from where the entry before it left the count: up to ten, or one step when
// the count already stood at nine or more. The lines go at the very end of the output box.
struct CountRow {
  const char* name;
  const char* typed;  // entry evaluated before the clicks; none when empty
  std::int16_t before;
  int clicks;
  std::u16string appended;
  std::int16_t after;
};

void PrintTo(const CountRow& row, std::ostream* os) {
  *os << row.name;
}

class CountUpTest : public WindowTest, public ::testing::WithParamInterface<CountRow> {};

TEST_P(CountUpTest, Command1CountsOnFromTheCount) {
  const CountRow& row = GetParam();
  if (*row.typed) {
    Evaluate(QString::fromLatin1(row.typed));
  }
  ASSERT_EQ(form->counter(), row.before);
  const std::u16string report = output->Text();
  const std::u16string entry = input->Text();
  for (int i = 0; i < row.clicks; ++i)
    Click(command1);
  EXPECT_EQ(output->Text(), report + row.appended);
  EXPECT_EQ(form->counter(), row.after);
  EXPECT_EQ(input->Text(), entry);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CountUpTest,
    ::testing::Values(CountRow{"FirstClick", "", 0, 1,
                               u"\r\n 1\r\n 2\r\n 3\r\n 4\r\n 5\r\n 6\r\n 7\r\n 8\r\n 9\r\n 10",
                               10},
                      // After the first click every further click adds one more number.
                      CountRow{"ThreeClicks", "", 0, 3, CountLines(1, 12), 12},
                      CountRow{"AfterAnError", "1..2", 2, 1, CountLines(3, 10), 10},
                      CountRow{"After1plus2", "1+2", 6, 1, CountLines(7, 10), 10},
                      CountRow{"FromNine", "1+2+34", 9, 1, u"\r\n 10", 10},
                      CountRow{"FromTen", "1+2+345", 10, 2, u"\r\n 11\r\n 12", 12}),
    [](const ::testing::TestParamInfo<CountRow>& info) { return std::string(info.param.name); });

// Command2 reports (3 + 2)*5 on top as an Enter would; twice gives two identical reports. The
// input box and the count are untouched; the token box shows the expression's tokens.
TEST_F(CommandTest, Command2ReportsTheTestExpression) {
  Evaluate("1+2");
  Click(command1);
  const std::u16string below = output->Text();
  Click(command2);
  Click(command2);
  EXPECT_EQ(output->Text(), u"(3 + 2)*5\r\n 25\r\n\r\n(3 + 2)*5\r\n 25\r\n\r\n" + below);
  EXPECT_EQ(form->counter(), 10);
  EXPECT_EQ(input->Text(), u"1+2");
  EXPECT_EQ(InputSelection(), u"1+2");
  EXPECT_EQ(debug->Text(), u"S, (\r\nN, 3\r\nS, +\r\nN, 2\r\nS, )\r\nS, *\r\nN, 5\r\n");
}

TEST_F(CommandTest, Command2LeavesTheInputBoxAlone) {
  Click(command2);
  EXPECT_EQ(output->Text(), u"(3 + 2)*5\r\n 25\r\n\r\n");
  EXPECT_TRUE(input->Text().empty());
  EXPECT_EQ(form->counter(), 0);
}

// The buttons answer the keyboard too: Space on a focused button clicks it.
TEST_F(CommandTest, SpaceOnAFocusedButtonClicksIt) {
  command2->setFocus();
  QTest::keyClick(command2, Qt::Key_Space);
  EXPECT_EQ(output->Text(), u"(3 + 2)*5\r\n 25\r\n\r\n");
}

}  // namespace
}  // namespace numora::test
