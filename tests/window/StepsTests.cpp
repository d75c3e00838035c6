#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "window/StepsDialog.h"

namespace numora::test {
namespace {

// How Show Steps is asked for.
enum class Trigger { kCtrlEInOutput, kCtrlEInInput, kCtrlEOnButton, kContextMenu };

// What the window is made to do before Show Steps, and the steps view the dialog then shows.
struct StepsRow {
  const char* name;
  std::vector<Step> steps;
  const char* view;  // lines joined by LF
};

void PrintTo(const std::tuple<StepsRow, Trigger>& param, std::ostream* os) {
  *os << std::get<0>(param).name;
}

class ShowStepsTest : public WindowTest,
                      public ::testing::WithParamInterface<std::tuple<StepsRow, Trigger>> {
 protected:
  // Asks for the steps as `trigger` says; returns whether the item was enabled, for the menu.
  bool AskForSteps(Trigger trigger) {
    switch (trigger) {
      case Trigger::kCtrlEInOutput:
        output->setFocus();
        QTest::keyClick(output, Qt::Key_E, Qt::ControlModifier);
        break;
      case Trigger::kCtrlEInInput:
        input->setFocus();
        QTest::keyClick(input, Qt::Key_E, Qt::ControlModifier);
        break;
      case Trigger::kCtrlEOnButton:
        command1->setFocus();
        QTest::keyClick(command1, Qt::Key_E, Qt::ControlModifier);
        break;
      case Trigger::kContextMenu: {
        const MenuChoice choice = ChooseFromOutputMenu(QStringLiteral("Show Steps"));
        EXPECT_TRUE(choice.offered) << "the context menu holds no Show Steps after Copy";
        return choice.enabled;
      }
    }
    return true;
  }

  StepsDialog* Dialog() const { return form->findChild<StepsDialog*>(); }
};

// The dialog, titled "Steps", shows the newest entry's steps view as read-only text; typing into
// it changes nothing, Escape closes it, and none of the window's boxes changes. Before any entry
// the item is disabled and nothing opens.
TEST_P(ShowStepsTest, ShowsTheNewestEntrysSteps) {
  const auto& [row, trigger] = GetParam();
  for (const Step& step : row.steps) {
    Run(step);
  }
  const std::u16string inputBefore = input->Text();
  const std::u16string outputBefore = output->Text();
  const std::u16string debugBefore = debug->Text();
  const bool enabled = AskForSteps(trigger);
  if (trigger == Trigger::kContextMenu) {
    EXPECT_EQ(enabled, row.view != nullptr) << "Show Steps is enabled with no entry";
  }
  StepsDialog* dialog = Dialog();
  if (row.view == nullptr) {
    EXPECT_TRUE(dialog == nullptr || !dialog->isVisible()) << "a dialog opened with no entry";
    return;
  }
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Steps"));
  auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("StepsText"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->toPlainText(), QString::fromUtf8(row.view));
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);

  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9+"));
  EXPECT_EQ(text->toPlainText(), QString::fromUtf8(row.view)) << "the steps took typing";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible()) << "Escape left the dialog open";
  EXPECT_EQ(input->Text(), inputBefore);
  EXPECT_EQ(output->Text(), outputBefore);
  EXPECT_EQ(debug->Text(), debugBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ShowStepsTest,
    ::testing::Combine(
        ::testing::Values(
            StepsRow{"NoEntryYet", {}, nullptr},
            StepsRow{"OnlyCountLines", {{Step::kCommand1}}, nullptr},
            StepsRow{"Brackets",
                     {{Step::kEnter, "(4*3) - (4*2)"}},
                     "(4*3) - (4*2)\n= 12 - (4*2)\n= 12 - 8\n= 4"},
            StepsRow{"Fault",
                     {{Step::kEnter, "2 + 1/0*5"}},
                     "2 + 1/0*5\n= 2 + 1*5      1/0: 03 Divide By Zero, counts as 1\n= 2 + 5\n"
                     "= 7\nError\n  03, Divide By Zero, \"1/0\""},
            StepsRow{"TurnedAway",
                     {{Step::kEnter, "12.5.1"}},
                     "Error\n  02, Invalid Number, \"12.5.1\""},
            StepsRow{"NewestOfTwo",
                     {{Step::kEnter, "1+2"}, {Step::kEnter, "8-3-2"}},
                     "8 - 3 - 2\n= 5 - 2\n= 3"},
            StepsRow{
                "Command2", {{Step::kEnter, "1/0"}, {Step::kCommand2}}, "(3 + 2)*5\n= 5*5\n= 25"},
            StepsRow{"CountLinesAfterAnEntry",
                     {{Step::kEnter, "SIN(30)"}, {Step::kCommand1}},
                     "sin(30)\n= 0.5"},
            StepsRow{"EditedOutput",
                     {{Step::kEnter, "2*3"}, {Step::kTypeIntoOutput, "9 99 "}},
                     "2*3\n= 6"}),
        ::testing::Values(Trigger::kCtrlEInOutput, Trigger::kCtrlEInInput, Trigger::kCtrlEOnButton,
                          Trigger::kContextMenu)),
    [](const ::testing::TestParamInfo<std::tuple<StepsRow, Trigger>>& info) {
      const Trigger trigger = std::get<1>(info.param);
      return std::string(std::get<0>(info.param).name) +
             (trigger == Trigger::kCtrlEInOutput   ? "_CtrlEInOutput"
              : trigger == Trigger::kCtrlEInInput  ? "_CtrlEInInput"
              : trigger == Trigger::kCtrlEOnButton ? "_CtrlEOnButton"
                                                   : "_ContextMenu");
    });

// The steps can be selected from the keyboard and copied; the dialog opens again on the next
// entry's steps.
TEST_F(WindowTest, StepsCanBeCopiedAndShownAgain) {
  Evaluate(QStringLiteral("2*(1-5)"));
  QTest::keyClick(input, Qt::Key_E, Qt::ControlModifier);
  auto* dialog = form->findChild<StepsDialog*>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  QWidget* text = QApplication::focusWidget();
  ASSERT_EQ(text, dialog->findChild<QPlainTextEdit*>(QStringLiteral("StepsText")));
  QTest::keySequence(text, QKeySequence::SelectAll);
  QTest::keySequence(text, QKeySequence::Copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("2*(1 - 5)\n= 2*(-4)\n= -8"));
  QTest::keyClick(text, Qt::Key_Escape);
  ASSERT_FALSE(dialog->isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), 1000)) << "the window is not active again";

  Evaluate(QStringLiteral("2^3^2"));
  QTest::keyClick(input, Qt::Key_E, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(QApplication::focusWidget())->toPlainText(),
            QStringLiteral("2^3^2\n= 2^9\n= 512"));
}

// The dialog stands beside the window: the calculator takes keys with the dialog open, the dialog
// keeps the steps it was opened for, and Ctrl+E brings it to the front with the newest entry's.
TEST_F(WindowTest, TheCalculatorStaysInUseBesideTheSteps) {
  Evaluate(QStringLiteral("2*(1-5)"));
  QTest::keyClick(input, Qt::Key_E, Qt::ControlModifier);
  auto* dialog = form->findChild<StepsDialog*>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("StepsText"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(dialog->findChild<QWidget*>(QStringLiteral("StepsCutNote"))->isVisible());

  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  input->setFocus();
  QTest::keySequence(input, QKeySequence::SelectAll);
  QTest::keyClicks(input, QStringLiteral("8-3-2"));
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_EQ(output->Text().substr(0, 9), u"8 - 3 - 2");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(text->toPlainText(), QStringLiteral("2*(1 - 5)\n= 2*(-4)\n= -8"));

  QTest::keyClick(input, Qt::Key_E, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }, 2000))
      << "the dialog did not come to the front";
  EXPECT_EQ(text->toPlainText(), QStringLiteral("8 - 3 - 2\n= 5 - 2\n= 3"));
  EXPECT_EQ(form->findChildren<StepsDialog*>().size(), 1);
}

// Lines longer than the dialog shows are cut with "…", and the dialog says so; Copy gives the
// view whole, as numora-eval --steps writes it, and a selection that ends in the "…" takes the
// rest of its line.
TEST_F(WindowTest, LongStepsAreCutInTheDialogButCopiedWhole) {
  QString entry = QStringLiteral("1");
  while (entry.size() < 4500) {
    entry += QStringLiteral("+1");
  }
  QGuiApplication::clipboard()->setText(entry);
  input->setFocus();
  QTest::keySequence(input, QKeySequence::SelectAll);
  QTest::keySequence(input, QKeySequence::Paste);
  QTest::keyClick(input, Qt::Key_Return);
  QTest::keyClick(input, Qt::Key_E, Qt::ControlModifier);
  auto* dialog = form->findChild<StepsDialog*>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("StepsText"));

  MathParser parser;
  StepsView view;
  parser.ParseWithSteps(ToU16(entry), view);
  QString whole;
  WriteStepsText(view, u"\n", [&whole](std::u16string_view piece) { whole += ToQString(piece); });
  const QStringList wholeLines = whole.split(u'\n');
  const QStringList shownLines = text->toPlainText().split(u'\n');
  ASSERT_EQ(shownLines.size(), wholeLines.size());
  for (qsizetype i = 0; i < shownLines.size(); ++i) {
    if (wholeLines[i].size() <= StepsDialog::kShownLength) {
      EXPECT_EQ(shownLines[i], wholeLines[i]) << "line " << i;
    } else {
      EXPECT_EQ(shownLines[i], wholeLines[i].left(StepsDialog::kShownLength) + u'\u2026')
          << "line " << i;
    }
  }
  EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("StepsCutNote"))->isVisible());

  QTest::keySequence(text, QKeySequence::SelectAll);
  QTest::keySequence(text, QKeySequence::Copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), whole);

  // From the third character of the first line to the "…" of the second, then to just before it.
  QTextCursor cursor = text->textCursor();
  cursor.setPosition(2);
  const int secondLine = text->document()->findBlockByNumber(1).position();
  cursor.setPosition(secondLine + StepsDialog::kShownLength + 1, QTextCursor::KeepAnchor);
  text->setTextCursor(cursor);
  QTest::keySequence(text, QKeySequence::Copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), wholeLines[0].mid(2) + u'\n' + wholeLines[1]);
  cursor.setPosition(2);
  cursor.setPosition(secondLine + 10, QTextCursor::KeepAnchor);
  text->setTextCursor(cursor);
  QTest::keySequence(text, QKeySequence::Copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            wholeLines[0].mid(2) + u'\n' + wholeLines[1].left(10));
}

}  // namespace
}  // namespace numora::test
