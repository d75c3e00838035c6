#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "tests/support/Support.h"
#include "window/LongText.h"

namespace numora::test {
namespace {

// A double-click on a character of the output box, after an entry was evaluated or a line was
// typed into the empty box.
struct ClickRow {
  const char* name;
  const char* entry;  // evaluated with Enter, or typed into the output box when `typed`
  bool typed;
  int line;    // counted from 0
  int column;  // the character double-clicked, counted from 0
  QString selected;
};

void PrintTo(const ClickRow& row, std::ostream* os) {
  *os << row.name;
}

class DoubleClickTest : public WindowTest, public ::testing::WithParamInterface<ClickRow> {
 protected:
  // The middle of a character of the output box, in the coordinates of its viewport.
  QPoint CharacterCentre(int line, int column) const {
    const QTextBlock block = output->document()->findBlockByNumber(line);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + column);
    const QRect left = output->cursorRect(cursor);
    cursor.setPosition(block.position() + column + 1);
    const QRect right = output->cursorRect(cursor);
    return {(left.x() + right.x()) / 2, left.center().y()};
  }
};

// A number is selected whole, with its sign, decimal point and exponent, wherever it is hit; a
// sign after an operand stays out; other words are selected as words.
TEST_P(DoubleClickTest, DoubleClickSelectsTheWholeNumber) {
  const ClickRow& row = GetParam();
  if (row.typed) {
    output->setFocus();
    QTest::keyClicks(output, QString::fromLatin1(row.entry));
  } else {
    Evaluate(QString::fromLatin1(row.entry));
  }
  const QString line = output->document()->findBlockByNumber(row.line).text();
  ASSERT_LT(row.column, line.size()) << line.toStdString();
  QTest::mouseDClick(output->viewport(), Qt::LeftButton, {}, CharacterCentre(row.line, row.column));
  EXPECT_EQ(output->textCursor().selectedText(), row.selected)
      << "double-click on '" << QString(line[row.column]).toStdString() << "' of "
      << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, DoubleClickTest,
    ::testing::Values(
        ClickRow{"ValueBeforeItsPoint", "2^0.5", false, 1, 1, "1.4142135623731"},
        ClickRow{"ValueOnItsPoint", "2^0.5", false, 1, 2, "1.4142135623731"},
        ClickRow{"ValueAfterItsPoint", "2^0.5", false, 1, 9, "1.4142135623731"},
        ClickRow{"NegativeOnItsSign", "(0-15)*10^40", false, 1, 0, "-1.5E+41"},
        ClickRow{"NegativeOnItsMantissa", "(0-15)*10^40", false, 1, 3, "-1.5E+41"},
        ClickRow{"NegativeOnItsExponentLetter", "(0-15)*10^40", false, 1, 4, "-1.5E+41"},
        ClickRow{"NegativeOnItsExponentSign", "(0-15)*10^40", false, 1, 5, "-1.5E+41"},
        ClickRow{"NegativeOnItsExponent", "(0-15)*10^40", false, 1, 7, "-1.5E+41"},
        ClickRow{"SmallValue", "2^(0-20)", false, 1, 18, "9.5367431640625E-07"},
        ClickRow{"LargeValue", "10^40", false, 1, 1, "1E+40"},
        ClickRow{"NegativeWhole", "2-5", false, 1, 1, "-3"},
        ClickRow{"PositiveWhole", "1+2", false, 1, 1, "3"},
        ClickRow{"OperandAfterSpacedMinus", "(0-15)*10^15", false, 0, 6, "15"},
        ClickRow{"OperandBeforePower", "(0-15)*10^15", false, 0, 9, "10"},
        ClickRow{"DecimalOperand", "2^0.5", false, 0, 3, "0.5"},
        ClickRow{"ErrorCode", "1/0", false, 1, 3, "03"},
        ClickRow{"ErrorMessageWord", "1/0", false, 1, 7, "Divide"},
        ClickRow{"OffendingText", "1/0", false, 1, 23, "1"},
        ClickRow{"MinusAfterAnOperand", "7-3", true, 0, 2, "3"},
        ClickRow{"MinusAfterABracket", "(-3)", true, 0, 2, "-3"},
        ClickRow{"PlusSign", "2*+4.5", true, 0, 4, "+4.5"},
        ClickRow{"LowerCaseExponent", "x 1.5e-3", true, 0, 5, "1.5e-3"},
        ClickRow{"LetterNotAnExponent", "2E", true, 0, 0, "2"},
        ClickRow{"SeveralPoints", "12.5.1", true, 0, 5, "12.5.1"}),
    [](const ::testing::TestParamInfo<ClickRow>& info) { return std::string(info.param.name); });

// A double-click on a number or a name of any length selects it whole, wherever in it the
// pointer is: at its start, in its middle, at its end, and beside each place where the box holds
// the line in two pieces.
struct LongWordRow {
  const char* name;
  std::u16string before;
  SharedText<std::u16string> word;  // the input box holds before, word and after as one line
  std::u16string after;
  SharedText<std::u16string> selected;  // the word, with the sign that belongs to it
};

void PrintTo(const LongWordRow& row, std::ostream* os) {
  *os << row.name;
}

std::u16string Cycle(std::u16string_view characters, std::size_t length) {
  std::u16string text(length, u' ');
  for (std::size_t i = 0; i < length; ++i) {
    text[i] = characters[i % characters.size()];
  }
  return text;
}

class LongWordTest : public WindowTest, public ::testing::WithParamInterface<LongWordRow> {
 protected:
  // Double-clicks the left half of the character at position `at` of the input box's text.
  void DoubleClickAt(std::size_t at) {
    QTextCursor cursor(input->document());
    cursor.setPosition(LongText::DocumentPosition(*input->document(), static_cast<qsizetype>(at)));
    input->setTextCursor(cursor);
    input->ensureCursorVisible();
    const QPoint point = input->cursorRect(cursor).center() + QPoint(2, 0);
    QTest::mouseDClick(input->viewport(), Qt::LeftButton, {}, point);
  }
};

TEST_P(LongWordTest, DoubleClickSelectsALongWordWhole) {
  const LongWordRow& row = GetParam();
  const std::u16string& word = *row.word;
  QGuiApplication::clipboard()->setText(ToQString(row.before + word + row.after));
  FocusInput();
  QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(input, Qt::Key_Return);
  const std::size_t start = row.before.size();
  std::vector<std::size_t> places = {start, start + 1, start + word.size() / 2,
                                     start + word.size() - 1};
  for (QTextBlock block = input->document()->begin(); block.isValid(); block = block.next()) {
    if (LongText::Continues(block)) {
      const auto boundary = static_cast<std::size_t>(block.position() - block.blockNumber());
      places.insert(places.end(), {boundary - 1, boundary, boundary + 1});
    }
  }
  for (const std::size_t at : places) {
    DoubleClickAt(at);
    EXPECT_TRUE(InputSelection() == *row.selected)
        << "double-click at " << at << " selected " << InputSelection().size() << " characters";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Long, LongWordTest,
    ::testing::Values(
        LongWordRow{"TwentyThousandDigits", u"2*",
                    [] { return u"-" + Cycle(u"1234567890", 20'000) + u".5e-3"; }, u"+1",
                    [] { return u"-" + Cycle(u"1234567890", 20'000) + u".5e-3"; }},
        LongWordRow{"ANumberInPieces", u"1+", [] { return Cycle(u"9876543210", 300'000); }, u"*2",
                    [] { return Cycle(u"9876543210", 300'000); }},
        LongWordRow{"ANameInPieces", u"2*", [] { return Cycle(u"sincostan", 300'000); }, u"(1)",
                    [] { return Cycle(u"sincostan", 300'000); }}),
    [](const ::testing::TestParamInfo<LongWordRow>& info) { return std::string(info.param.name); });

// How Copy Result is asked for.
enum class Trigger { kCtrlRInOutput, kCtrlROnButton, kContextMenu };

// What the window is made to do before Copy Result: evaluate an entry with Enter, click a
// button, or type into the output box.
struct CopyRow {
  const char* name;
  std::vector<Step> steps;
  const char* copied;  // nullptr: the clipboard keeps what it held
};

class CopyResultTest : public WindowTest,
                       public ::testing::WithParamInterface<std::tuple<CopyRow, Trigger>> {
 protected:
  // Chooses Copy Result from the output box's context menu. Returns whether it was enabled.
  bool CopyFromContextMenu() {
    const MenuChoice choice = ChooseFromOutputMenu(QStringLiteral("Copy Result"));
    EXPECT_TRUE(choice.offered) << "the context menu holds no Copy Result after Copy";
    return choice.enabled;
  }
};

void PrintTo(const std::tuple<CopyRow, Trigger>& param, std::ostream* os) {
  *os << std::get<0>(param).name;
}

// Copy Result puts the newest report's value on the clipboard without its leading blank, from
// the value kept when the report was written: Command1's lines and the user's edits in the output
// box do not change it. After an error report, or before any report, it copies nothing.
TEST_P(CopyResultTest, CopyResultCopiesTheNewestValue) {
  const auto& [row, trigger] = GetParam();
  QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
  for (const Step& step : row.steps) {
    Run(step);
  }
  const std::u16string outputBefore = output->Text();
  bool enabled = true;
  switch (trigger) {
    case Trigger::kCtrlRInOutput:
      output->setFocus();
      QTest::keyClick(output, Qt::Key_R, Qt::ControlModifier);
      break;
    case Trigger::kCtrlROnButton:
      command2->setFocus();
      QTest::keyClick(command2, Qt::Key_R, Qt::ControlModifier);
      break;
    case Trigger::kContextMenu:
      enabled = CopyFromContextMenu();
      break;
  }
  const QString expected = row.copied ? QString::fromLatin1(row.copied) : "held before";
  EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
  EXPECT_EQ(output->Text(), outputBefore) << "Ctrl+R typed into the box";
  if (trigger == Trigger::kContextMenu) {
    EXPECT_EQ(enabled, row.copied != nullptr) << "Copy Result is offered with nothing to copy";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, CopyResultTest,
    ::testing::Combine(
        ::testing::Values(
            CopyRow{"NoReportYet", {}, nullptr}, CopyRow{"Whole", {{Step::kEnter, "1+2"}}, "3"},
            CopyRow{"Zero", {{Step::kEnter, "0"}}, "0"},
            CopyRow{"Decimal", {{Step::kEnter, "2^0.5"}}, "1.4142135623731"},
            CopyRow{"NegativeWithExponent", {{Step::kEnter, "(0-15)*10^40"}}, "-1.5E+41"},
            CopyRow{"ExactInFull", {{Step::kEnter, "2^100"}}, "1267650600228229401496703205376"},
            CopyRow{"Error", {{Step::kEnter, "1/0"}}, nullptr},
            CopyRow{"ErrorAfterAResult", {{Step::kEnter, "1+2"}, {Step::kEnter, "1..2"}}, nullptr},
            CopyRow{"ResultAfterAnError", {{Step::kEnter, "1/0"}, {Step::kEnter, "2*3"}}, "6"},
            CopyRow{"Command2", {{Step::kEnter, "1/0"}, {Step::kCommand2}}, "25"},
            CopyRow{"CountLinesAfterAResult", {{Step::kEnter, "2-5"}, {Step::kCommand1}}, "-3"},
            CopyRow{"EditedOutput", {{Step::kEnter, "1+2"}, {Step::kTypeIntoOutput, "9 99 "}}, "3"},
            CopyRow{"OnlyCountLines", {{Step::kCommand1}}, nullptr}),
        ::testing::Values(Trigger::kCtrlRInOutput, Trigger::kCtrlROnButton, Trigger::kContextMenu)),
    [](const ::testing::TestParamInfo<std::tuple<CopyRow, Trigger>>& info) {
      const Trigger trigger = std::get<1>(info.param);
      return std::string(std::get<0>(info.param).name) +
             (trigger == Trigger::kCtrlRInOutput   ? "_CtrlRInOutput"
              : trigger == Trigger::kCtrlROnButton ? "_CtrlROnButton"
                                                   : "_ContextMenu");
    });

}  // namespace
}  // namespace numora::test
