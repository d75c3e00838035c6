#include <QKeySequence>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <string>
#include <vector>

#include "WindowFixture.h"

namespace numora::test {
namespace {

// The window is made to do its steps (Enter on an entry, a click of a button) before undo is
// tried.
class HistoryTest : public WindowTest {
 protected:
  void RunAll(const std::vector<Step>& steps) {
    for (const Step& step : steps)
      Run(step);
  }

  // Clicks into a box, which takes the focus, and puts the caret at its start.
  void ClickInto(TextBox* box) {
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTest::keySequence(box, QKeySequence(QKeySequence::MoveToStartOfDocument));
  }

  // Presses the undo keys three times in a box, then the redo keys as often: neither changes
  // any of the three boxes.
  void ExpectUndoAndRedoChangeNothing(TextBox* box) {
    const std::u16string texts[] = {input->Text(), output->Text(), debug->Text()};
    for (const QKeySequence::StandardKey keys : {QKeySequence::Undo, QKeySequence::Redo}) {
      SCOPED_TRACE(keys == QKeySequence::Undo ? "undo" : "redo");
      for (int i = 0; i < 3; ++i) {
        QTest::keySequence(box, QKeySequence(keys));
      }
      EXPECT_EQ(input->Text(), texts[0]);
      EXPECT_EQ(output->Text(), texts[1]);
      EXPECT_EQ(debug->Text(), texts[2]);
    }
  }
};

struct UndoRow {
  const char* name;
  std::vector<Step> steps;
  const char* box;  // the box in which undo is pressed
};

void PrintTo(const UndoRow& row, std::ostream* os) {
  *os << row.name;
}

class ProgramWriteTest : public HistoryTest, public ::testing::WithParamInterface<UndoRow> {};

// Whatever the program wrote stays: undo and redo in any box change none of the three boxes, and
// the box has nothing to undo.
TEST_P(ProgramWriteTest, UndoNeverTakesBackWhatTheProgramWrote) {
  const UndoRow& row = GetParam();
  RunAll(row.steps);
  TextBox* box = Find<TextBox>(row.box);
  ASSERT_NE(box, nullptr);
  ClickInto(box);
  ExpectUndoAndRedoChangeNothing(box);
  EXPECT_FALSE(box->document()->isUndoAvailable());
  EXPECT_FALSE(box->document()->isRedoAvailable());
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ProgramWriteTest,
    ::testing::Values(
        UndoRow{"ThreeReports",
                {{Step::kEnter, "1+2"}, {Step::kEnter, "1/0"}, {Step::kEnter, "2^0.5"}},
                "TextOutput"},
        UndoRow{"CountLines", {{Step::kCommand1}, {Step::kCommand1}}, "TextOutput"},
        UndoRow{"ReportsAndCountLines",
                {{Step::kEnter, "7*6"}, {Step::kCommand1}, {Step::kCommand2}},
                "TextOutput"},
        UndoRow{"CleanedEntry", {{Step::kEnter, "1+2"}}, "TextInput"},
        UndoRow{"TwoCleanedEntries", {{Step::kEnter, "1+2"}, {Step::kEnter, "3*4"}}, "TextInput"},
        UndoRow{"Prompt", {}, "TextInput"},
        UndoRow{"TokenListing", {{Step::kEnter, "1+2"}, {Step::kCommand2}}, "TextDebug"}),
    [](const ::testing::TestParamInfo<UndoRow>& info) { return std::string(info.param.name); });

// The user's own edit in the output box can be undone and redone until the program writes into
// the box again: a report or Command1's lines. From then on it stays, like the program's text.
class UserEditTest : public HistoryTest, public ::testing::WithParamInterface<Step> {};

TEST_P(UserEditTest, UserEditInOutputIsUndoableUntilTheNextWrite) {
  Run({Step::kEnter, "1+2"});
  ClickInto(output);
  const std::u16string history = output->Text();
  QTest::keyClicks(output, "note ");
  ASSERT_EQ(output->Text(), u"note " + history);
  QTest::keySequence(output, QKeySequence(QKeySequence::Undo));
  EXPECT_EQ(output->Text(), history);
  QTest::keySequence(output, QKeySequence(QKeySequence::Redo));
  EXPECT_EQ(output->Text(), u"note " + history);

  Run(GetParam());
  const std::u16string written = output->Text();
  ASSERT_NE(written.find(u"note " + history), std::u16string::npos);
  ClickInto(output);
  ExpectUndoAndRedoChangeNothing(output);
  EXPECT_EQ(output->Text(), written);
}

INSTANTIATE_TEST_SUITE_P(NextWrites, UserEditTest,
                         ::testing::Values(Step{Step::kEnter, "2*3"}, Step{Step::kCommand1},
                                           Step{Step::kCommand2}),
                         [](const ::testing::TestParamInfo<Step>& info) {
                           return std::string(info.param.kind == Step::kEnter      ? "Report"
                                              : info.param.kind == Step::kCommand1 ? "Command1"
                                                                                   : "Command2");
                         });

// In the input box, typing over the cleaned entry can be undone until the next Enter; a paste
// too.
TEST_F(HistoryTest, UserEditInInputIsUndoableUntilTheNextEnter) {
  Evaluate("1+2");
  QTest::keyClicks(input, "4*");
  EXPECT_EQ(input->Text(), u"4*");
  QTest::keySequence(input, QKeySequence(QKeySequence::Undo));
  EXPECT_EQ(input->Text(), u"1+2");
  QTest::keySequence(input, QKeySequence(QKeySequence::Redo));
  QTest::keyClicks(input, "5");
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_EQ(input->Text(), u"4*5");
  EXPECT_EQ(output->Text(), u"4*5\r\n 20\r\n\r\n1 + 2\r\n 3\r\n\r\n");
  ExpectUndoAndRedoChangeNothing(input);
  EXPECT_EQ(input->Text(), u"4*5");
}

// Command1's lines go at the end of the box, and the box then shows its end, however many reports
// stand above; the next report brings the top back into view.
TEST_F(HistoryTest, Command1ShowsTheEndAndAReportTheTop) {
  for (int i = 1; i <= 12; ++i) {
    Evaluate(QStringLiteral("%1*%1").arg(i));
  }
  QScrollBar* scroll = output->verticalScrollBar();
  ASSERT_EQ(scroll->value(), 0);
  ASSERT_GT(scroll->maximum(), 0) << "the reports fit into the box";

  auto visible = [this](QTextCursor::MoveOperation where) {
    QTextCursor cursor(output->document());
    cursor.movePosition(where);
    return output->viewport()->rect().contains(output->cursorRect(cursor));
  };
  Click(command1);
  EXPECT_EQ(scroll->value(), scroll->maximum());
  EXPECT_TRUE(visible(QTextCursor::End)) << "the last count line is out of sight";
  EXPECT_FALSE(visible(QTextCursor::Start));
  EXPECT_EQ(output->document()->lastBlock().text(), " 10");

  Click(command1);
  EXPECT_TRUE(visible(QTextCursor::End));
  EXPECT_EQ(output->document()->lastBlock().text(), " 11");

  Click(command2);
  EXPECT_EQ(scroll->value(), 0);
  EXPECT_TRUE(visible(QTextCursor::Start)) << "the new report is out of sight";
}

}  // namespace
}  // namespace numora::test
