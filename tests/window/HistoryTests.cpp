#include <QKeySequence>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <string>
#include <tuple>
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

// In the output box, once the user's last edit is undone: further undo takes nothing the program
// wrote, and redo (Ctrl+Y) puts the edit back once.
void ExpectUndoTakesNothingAndRedoPutsBack(TextBox* output, const std::u16string& undone,
                                           const std::u16string& redone) {
  for (int i = 0; i < 3; ++i) {
    QTest::keySequence(output, QKeySequence(QKeySequence::Undo));
  }
  EXPECT_EQ(output->Text(), undone) << "undo took back what the program wrote";
  QTest::keyClick(output, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(output->Text(), redone);
  QTest::keyClick(output, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(output->Text(), redone);
}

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

// The user's own edit in the output box stays undoable when the program writes into the box
// afterwards, a report on top or Command1's lines at the end: undo takes back the edit alone, and
// leaves what the program wrote where it went. Nothing the program wrote is ever undone.
class UserEditTest : public HistoryTest, public ::testing::WithParamInterface<Step> {};

TEST_P(UserEditTest, UserEditInOutputStaysUndoableUnderLaterWrites) {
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
  const std::size_t note = written.find(u"note " + history);
  ASSERT_NE(note, std::u16string::npos);
  ClickInto(output);
  QTest::keySequence(output, QKeySequence(QKeySequence::Undo));
  std::u16string undone = written;
  undone.erase(note, 5);
  EXPECT_EQ(output->Text(), undone);
  ExpectUndoTakesNothingAndRedoPutsBack(output, undone, written);
}

INSTANTIATE_TEST_SUITE_P(NextWrites, UserEditTest,
                         ::testing::Values(Step{Step::kEnter, "2*3"}, Step{Step::kCommand1},
                                           Step{Step::kCommand2}),
                         [](const ::testing::TestParamInfo<Step>& info) {
                           return std::string(info.param.kind == Step::kEnter      ? "Report"
                                              : info.param.kind == Step::kCommand1 ? "Command1"
                                                                                   : "Command2");
                         });

// Click into the output box, Ctrl+A, Delete, then entries and Command1: Ctrl+Z there brings the
// whole history back, below the newer reports and above the newer count lines; a second Ctrl+Z
// takes nothing the program wrote.
TEST_F(HistoryTest, DeletedHistoryComesBackBelowNewerReports) {
  Evaluate("5*8");
  Evaluate("1/0");
  const std::u16string history = output->Text();
  ClickInto(output);
  QTest::keyClick(output, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(output, Qt::Key_Delete);
  ASSERT_TRUE(output->Text().empty());

  Evaluate("6*7");
  ClickInto(output);
  QTest::keyClick(output, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(output->Text(), u"6*7\r\n 42\r\n\r\n" + history);

  QTest::keyClick(output, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(output, Qt::Key_Delete);
  Evaluate("2^3");
  Click(command1);
  Evaluate("1+1");
  // The count stood at 6 after 2^3: Command1 counts on from 7.
  const std::u16string count = u"\r\n" + Lines({u" 7", u" 8", u" 9", u" 10"});
  ASSERT_EQ(output->Text(), u"1 + 1\r\n 2\r\n\r\n2^3\r\n 8\r\n\r\n" + count);
  ClickInto(output);
  QTest::keyClick(output, Qt::Key_Z, Qt::ControlModifier);
  const std::u16string restored =
      u"1 + 1\r\n 2\r\n\r\n2^3\r\n 8\r\n\r\n6*7\r\n 42\r\n\r\n" + history + count;
  EXPECT_EQ(output->Text(), restored);
  ExpectUndoTakesNothingAndRedoPutsBack(output, restored,
                                        u"1 + 1\r\n 2\r\n\r\n2^3\r\n 8\r\n\r\n" + count);
}

// Redo is Ctrl+Y as well as Ctrl+Shift+Z in a text box, whatever keys the platform binds to redo
// (the offscreen platform binds Ctrl+Y, X11 does not: the test runs on both), and after an edit
// of the user's beneath a write of the program's as well.
class RedoKeyTest : public ::testing::TestWithParam<bool> {};

TEST_P(RedoKeyTest, RedoKeysPutBackWhatUndoTookBack) {
  const bool ctrlY = GetParam();
  TextBox box;
  box.show();
  box.setFocus();
  box.SetText(u"1+2");
  QTest::keyClick(&box, Qt::Key_End);
  QTest::keyClicks(&box, "*3");
  ASSERT_EQ(box.Text(), u"1+2*3");
  for (const bool written : {false, true}) {
    SCOPED_TRACE(written ? "beneath a write" : "alone");
    if (written) {
      box.Prepend(QStringLiteral("7\n"));
    }
    const std::u16string typed = box.Text();
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(box.Text(), written ? u"7\r\n1+2" : u"1+2");
    if (ctrlY) {
      QTest::keyClick(&box, Qt::Key_Y, Qt::ControlModifier);
    } else {
      QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    EXPECT_EQ(box.Text(), written ? typed : u"1+2*3");
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, RedoKeyTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "CtrlY" : "CtrlShiftZ");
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
