#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <clocale>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "tests/support/Support.h"
#include "window/StepsDialog.h"

namespace numora::test {
namespace {

using EntryTest = WindowTest;

// A typed entry and what Enter makes of it.
struct EntryRow {
  const char* typed;
  std::u16string report;  // the whole output box afterwards
  std::int16_t counter;
  std::u16string kept = ToU16(QString::fromUtf8(typed));  // the input box afterwards
};

void PrintTo(const EntryRow& row, std::ostream* os) {
  *os << row.typed;
}

class TypedEntryTest : public WindowTest, public ::testing::WithParamInterface<EntryRow> {};

// The input box keeps the entry as typed, wholly selected; the report shows the normalised entry
// and its value, or one line per fault; the count stands at the characters read plus one, or at
// the number of faults plus one.
TEST_P(TypedEntryTest, EnterReportsTheEntryOnTopOfTheOutput) {
  const EntryRow& row = GetParam();
  Evaluate(QString::fromUtf8(row.typed));
  EXPECT_EQ(input->Text(), row.kept);
  EXPECT_EQ(InputSelection(), row.kept);
  EXPECT_EQ(input->textCursor().selectionStart(), 0);
  EXPECT_EQ(output->Text(), row.report);
  EXPECT_EQ(form->counter(), row.counter);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TypedEntryTest,
    ::testing::Values(
        // One entry for each form of report: a result, one fault, several faults.
        EntryRow{"1+ 2", u"1 + 2\r\n 3\r\n\r\n", 7},
        EntryRow{"1..2", u"Error\r\n  02, Invalid Number, \"1..2\"\r\n\r\n", 2},
        // A closing "=" asks for the value: the entry is evaluated without it.
        EntryRow{"2+2 = ", u"2 + 2\r\n 4\r\n\r\n", 9},
        EntryRow{"2+2==", u"Error\r\n  00, Bad Expression, \"2=\"\r\n\r\n", 2},
        // A fault met again is one row with its count.
        EntryRow{")1+2(", u"Error\r\n  02, Bad parentheses, \")1+2(\" (9 times)\r\n\r\n", 2},
        EntryRow{"1/0+2/0",
                 u"Error\r\n  03, Divide By Zero, \"1/0\"\r\n  03, Divide By Zero, \"2/0\"\r\n\r\n",
                 3}),
    [](const ::testing::TestParamInfo<EntryRow>& info) {
      return TestName(ToU16(QString::fromUtf8(info.param.typed)));
    });

// The box puts the line break in when Enter goes down, at the caret, letting go of any selection
// without erasing it; the entry is evaluated as it stood when Enter goes up.
struct CaretRow {
  const char* name;
  std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> moves;  // after typing 12+34
  std::u16string whileDown;                                      // the box with Enter held
  std::u16string entry;                                          // the box afterwards
  std::u16string report;
  std::int16_t counter;
};

void PrintTo(const CaretRow& row, std::ostream* os) {
  *os << row.name;
}

class CaretTest : public WindowTest, public ::testing::WithParamInterface<CaretRow> {};

TEST_P(CaretTest, EnterAnywhereEvaluatesTheEntryAsItStood) {
  const CaretRow& row = GetParam();
  FocusInput();
  QTest::keyClicks(input, "12+34");
  for (const auto& [key, modifiers] : row.moves) {
    QTest::keyClick(input, key, modifiers);
  }
  QTest::keyPress(input, Qt::Key_Return);
  EXPECT_EQ(input->Text(), row.whileDown);
  EXPECT_TRUE(output->Text().empty()) << "evaluated before Enter went up";
  QTest::keyRelease(input, Qt::Key_Return);
  EXPECT_EQ(input->Text(), row.entry);
  EXPECT_EQ(InputSelection(), row.entry);
  EXPECT_EQ(output->Text(), row.report);
  EXPECT_EQ(form->counter(), row.counter);
}

INSTANTIATE_TEST_SUITE_P(
    Carets, CaretTest,
    ::testing::Values(
        CaretRow{"AtTheEnd", {}, u"12+34\r\n", u"12+34", u"12 + 34\r\n 46\r\n\r\n", 8},
        CaretRow{"InTheMiddle",
                 {{Qt::Key_Left, {}}, {Qt::Key_Left, {}}},
                 u"12+\r\n34",
                 u"12+34",
                 u"12 + 34\r\n 46\r\n\r\n",
                 8},
        CaretRow{"AtTheStart",
                 {{Qt::Key_Home, {}}},
                 u"\r\n12+34",
                 u"12+34",
                 u"12 + 34\r\n 46\r\n\r\n",
                 8},
        // The caret stands at the selection's left end, where the line break goes in.
        CaretRow{"OverASelection",
                 {{Qt::Key_Left, {}},
                  {Qt::Key_Left, Qt::ShiftModifier},
                  {Qt::Key_Left, Qt::ShiftModifier}},
                 u"12\r\n+34",
                 u"12+34",
                 u"12 + 34\r\n 46\r\n\r\n",
                 8},
        CaretRow{"OverASelectionToTheEnd",
                 {{Qt::Key_Home, {}}, {Qt::Key_End, Qt::ShiftModifier}},
                 u"12+34\r\n",
                 u"12+34",
                 u"12 + 34\r\n 46\r\n\r\n",
                 8}),
    [](const ::testing::TestParamInfo<CaretRow>& info) { return std::string(info.param.name); });

// Enter and keypad Enter with every combination of Shift, Ctrl and Alt: the box holds one line
// break while the key is down and the entry is evaluated when it goes up, leaving nothing behind.
struct EnterKeyRow {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

std::string KeyName(const EnterKeyRow& row) {
  std::string name;
  if (row.modifiers & Qt::ShiftModifier)
    name += "Shift";
  if (row.modifiers & Qt::ControlModifier)
    name += "Ctrl";
  if (row.modifiers & Qt::AltModifier)
    name += "Alt";
  return name + (row.key == Qt::Key_Enter ? "KeypadEnter" : "Enter");
}

void PrintTo(const EnterKeyRow& row, std::ostream* os) {
  *os << KeyName(row);
}

class EnterKeyTest : public WindowTest, public ::testing::WithParamInterface<EnterKeyRow> {};

TEST_P(EnterKeyTest, EveryEnterEvaluates) {
  const auto [key, modifiers] = GetParam();
  FocusInput();
  QTest::keyClicks(input, "2*3");
  QTest::keyPress(input, key, modifiers);
  EXPECT_EQ(input->Text(), u"2*3\r\n");
  QTest::keyRelease(input, key, modifiers);
  EXPECT_EQ(input->Text(), u"2*3");
  EXPECT_EQ(InputSelection(), u"2*3");
  EXPECT_EQ(input->document()->blockCount(), 1);
  EXPECT_EQ(output->Text(), u"2*3\r\n 6\r\n\r\n");
  EXPECT_EQ(form->counter(), 6);
  EXPECT_EQ(QApplication::focusWidget(), input);
}

std::vector<EnterKeyRow> EnterKeys() {
  std::vector<EnterKeyRow> rows;
  for (const auto& [key, keypad] :
       {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
    for (int held = 0; held < 8; ++held) {
      Qt::KeyboardModifiers modifiers = keypad;
      if (held & 1)
        modifiers |= Qt::ShiftModifier;
      if (held & 2)
        modifiers |= Qt::ControlModifier;
      if (held & 4)
        modifiers |= Qt::AltModifier;
      rows.push_back({key, modifiers});
    }
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Modifiers, EnterKeyTest, ::testing::ValuesIn(EnterKeys()),
                         [](const ::testing::TestParamInfo<EnterKeyRow>& info) {
                           return KeyName(info.param);
                         });

// Held down, Enter repeats its press and release; each repeated press adds a line break and
// only the final release evaluates, once.
TEST_F(EntryTest, HeldEnterEvaluatesOnceOnRelease) {
  FocusInput();
  QTest::keyClicks(input, "7");
  QTest::keyPress(input, Qt::Key_Return);
  for (int i = 0; i < 2; ++i) {
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(input, &release);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(input, &repeat);
  }
  EXPECT_EQ(input->Text(), u"7\r\n\r\n\r\n");
  EXPECT_TRUE(output->Text().empty());
  QTest::keyRelease(input, Qt::Key_Return);
  EXPECT_EQ(input->Text(), u"7");
  EXPECT_EQ(output->Text(), u"7\r\n 7\r\n\r\n");
  EXPECT_EQ(form->counter(), 8);
}

// Keys other than Enter only edit the box; releasing them evaluates nothing.
TEST_F(EntryTest, OtherKeysOnlyEdit) {
  FocusInput();
  QTest::keyClicks(input, "1+2");
  for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Shift, Qt::Key_Space, Qt::Key_Backspace,
                            Qt::Key_Escape, Qt::Key_Delete, Qt::Key_End}) {
    QTest::keyClick(input, key);
  }
  EXPECT_EQ(input->Text(), u"1+");
  EXPECT_TRUE(output->Text().empty());
  EXPECT_EQ(debug->Text(), u"Text1");
  EXPECT_EQ(form->counter(), 0);
}

// A pasted text of several lines, then Enter at its end: each line that is not blank is an entry,
// evaluated in turn, its report on top of the one before; the box keeps the last line's entry and
// the token listing its tokens. A line break never joins two lines into one entry.
struct PastedRow {
  std::u16string pasted;
  std::u16string box;     // the input box afterwards, wholly selected
  std::u16string output;  // the whole output box afterwards
  std::u16string listing;
  std::int16_t counter;
};

void PrintTo(const PastedRow& row, std::ostream* os) {
  *os << test::Escape(row.pasted);
}

class PastedLinesTest : public WindowTest, public ::testing::WithParamInterface<PastedRow> {};

TEST_P(PastedLinesTest, EachLineIsAnEntry) {
  const PastedRow& row = GetParam();
  QGuiApplication::clipboard()->setText(ToQString(row.pasted));
  FocusInput();
  QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_EQ(input->Text(), row.box);
  EXPECT_EQ(InputSelection(), row.box);
  EXPECT_EQ(output->Text(), row.output);
  EXPECT_EQ(debug->Text(), row.listing);
  EXPECT_EQ(form->counter(), row.counter);
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, PastedLinesTest,
    ::testing::Values(
        // 8 characters read, 2 for Enter, plus one.
        PastedRow{u"1+1\r\n2+2", u"2+2", u"2 + 2\r\n 4\r\n\r\n1 + 1\r\n 2\r\n\r\n",
                  u"N, 2\r\nS, +\r\nN, 2\r\n", 11},
        // An empty line between; the last line's fault sets the count.
        PastedRow{
            u"1+1\n\n2*3\r4/0", u"4/0",
            u"Error\r\n  03, Divide By Zero, \"4/0\"\r\n\r\n2*3\r\n 6\r\n\r\n1 + 1\r\n 2\r\n\r\n",
            u"N, 4\r\nS, /\r\nN, 0\r\n", 2},
        // Once joined into 1+2, each line is now reported on its own.
        PastedRow{u"1+\n2", u"2", u"2\r\n 2\r\n\r\nError\r\n  00, Bad Expression, \"1+\"\r\n\r\n",
                  u"N, 2\r\n", 8},
        // A line of blanks and a line break at the end leave no entry; blanks inside a line stay.
        PastedRow{u"  7 \r\n   \r\n2 ^ 3\n", u"2 ^ 3", u"2^3\r\n 8\r\n\r\n7\r\n 7\r\n\r\n",
                  u"N, 2\r\nS, ^\r\nN, 3\r\n", 21},
        // Each line's ans is the value of the line before it that had one; 15 characters read, 2
        // for Enter, plus one.
        PastedRow{u"6*7\n1/0\nans+1", u"ans+1",
                  u"ans + 1\r\n 43\r\n\r\nError\r\n  03, Divide By Zero, \"1/0\"\r\n\r\n6*7\r\n "
                  u"42\r\n\r\n",
                  u"L, ans\r\nS, +\r\nN, 1\r\n", 18}),
    [](const ::testing::TestParamInfo<PastedRow>& info) {
      return test::TestName(info.param.pasted);
    });

// Every kind of line break separates two entries, whether the text is pasted with Ctrl+V, dropped
// onto the box, or put in at the caret as an input method does: CR, LF, CR LF, U+2028 and U+2029.
enum class Way { kPaste, kDrop, kInsert };

// Drags `text` over the box's empty text and drops it there.
void Drop(TextBox* box, const QString& text) {
  box->SetText(u"");
  QMimeData data;
  data.setText(text);
  const QPoint at(5, 5);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box->viewport(), &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box->viewport(), &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box->viewport(), &drop);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
}

class LineBreakTest : public WindowTest,
                      public ::testing::WithParamInterface<std::tuple<std::u16string_view, Way>> {};

TEST_P(LineBreakTest, EveryLineBreakSeparatesEntries) {
  const auto [lineBreak, way] = GetParam();
  const std::u16string text = u"1+1" + std::u16string(lineBreak) + u"2*3";
  SCOPED_TRACE(test::Escape(text));
  FocusInput();
  if (way == Way::kPaste) {
    QGuiApplication::clipboard()->setText(ToQString(text));
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
  } else if (way == Way::kDrop) {
    Drop(input, ToQString(text));
  } else {
    input->insertPlainText(ToQString(text));
  }
  ASSERT_EQ(input->Text(), u"1+1\r\n2*3");
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_EQ(output->Text(), u"2*3\r\n 6\r\n\r\n1 + 1\r\n 2\r\n\r\n");
  EXPECT_EQ(input->Text(), u"2*3");
  EXPECT_EQ(InputSelection(), u"2*3");
  EXPECT_EQ(debug->Text(), u"N, 2\r\nS, *\r\nN, 3\r\n");
  EXPECT_EQ(form->counter(), 11);
}

// The test name of a line break and a way of putting it in.
std::string BreakName(const ::testing::TestParamInfo<std::tuple<std::u16string_view, Way>>& info) {
  const std::u16string text = u"1+1" + std::u16string(std::get<0>(info.param)) + u"2*3";
  const Way way = std::get<1>(info.param);
  return test::TestName(text) + (way == Way::kPaste  ? "_Pasted"
                                 : way == Way::kDrop ? "_Dropped"
                                                     : "_Inserted");
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, LineBreakTest,
    ::testing::Combine(::testing::Values(u"\r", u"\n", u"\r\n", u"\u2028", u"\u2029"),
                       ::testing::Values(Way::kPaste, Way::kDrop, Way::kInsert)),
    BreakName);

// Enter never erases the entry: after Enter, and after Up, the entry stands wholly selected, and
// Enter evaluates it again, its report on top of the one before.
struct EnterAgainStep {
  enum Kind { kType, kEnter, kUp } kind;
  const char* typed = "";         // typed before the key, for kType
  std::u16string box;             // the input box afterwards, wholly selected
  std::u16string_view topReport;  // the newest report afterwards
  std::size_t reports;            // how many reports stand in the output box
};

struct EnterAgainRow {
  const char* name;
  std::vector<EnterAgainStep> steps;
};

void PrintTo(const EnterAgainRow& row, std::ostream* os) {
  *os << row.name;
}

class EnterAgainTest : public WindowTest, public ::testing::WithParamInterface<EnterAgainRow> {};

TEST_P(EnterAgainTest, EnterNeverErasesTheEntry) {
  FocusInput();
  const auto& steps = GetParam().steps;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const EnterAgainStep& step = steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1));
    if (step.kind == EnterAgainStep::kType) {
      QTest::keyClicks(input, QString::fromUtf8(step.typed));
    }
    QTest::keyClick(input, step.kind == EnterAgainStep::kUp ? Qt::Key_Up : Qt::Key_Return);
    EXPECT_EQ(input->Text(), step.box);
    EXPECT_EQ(InputSelection(), step.box);
    const std::u16string output = this->output->Text();
    EXPECT_EQ(output.substr(0, step.topReport.size()), step.topReport);
    std::size_t reports = 0;
    for (std::size_t at = output.find(u"\r\n\r\n"); at != std::u16string::npos;
         at = output.find(u"\r\n\r\n", at + 4)) {
      ++reports;
    }
    EXPECT_EQ(reports, step.reports);
  }
}

constexpr auto kType = EnterAgainStep::kType, kEnter = EnterAgainStep::kEnter,
               kUp = EnterAgainStep::kUp;

INSTANTIATE_TEST_SUITE_P(
    Again, EnterAgainTest,
    ::testing::Values(
        EnterAgainRow{"EnterTwice",
                      {{kType, "1+2", u"1+2", u"1 + 2\r\n 3\r\n\r\n", 1},
                       {kEnter, "", u"1+2", u"1 + 2\r\n 3\r\n\r\n1 + 2\r\n 3\r\n\r\n", 2},
                       {kEnter, "", u"1+2", u"1 + 2\r\n 3\r\n\r\n1 + 2\r\n 3\r\n\r\n", 3}}},
        EnterAgainRow{"UpThenEnter",
                      {{kType, "5*8", u"5*8", u"5*8\r\n 40\r\n\r\n", 1},
                       {kType, "6*7", u"6*7", u"6*7\r\n 42\r\n\r\n", 2},
                       {kUp, "", u"5*8", u"6*7\r\n 42\r\n\r\n", 2},
                       {kEnter, "", u"5*8", u"5*8\r\n 40\r\n\r\n6*7\r\n 42\r\n\r\n", 3}}},
        // The prompt is a placeholder, no entry: Enter at the start reports nothing.
        EnterAgainRow{"EnterAtTheStart", {{kEnter, "", u"", u"", 0}}}),
    [](const ::testing::TestParamInfo<EnterAgainRow>& info) {
      return std::string(info.param.name);
    });

// A click into the input box at the start and the keys typed there are the entry, with nothing of
// the prompt in it.
TEST_F(EntryTest, ClickAndTypeAtTheStart) {
  command1->setFocus();
  QTest::mouseClick(input->viewport(), Qt::LeftButton, {}, input->viewport()->rect().center());
  ASSERT_EQ(QApplication::focusWidget(), input);
  QTest::keyClicks(input, "2+2");
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_EQ(output->Text(), u"2 + 2\r\n 4\r\n\r\n");
  EXPECT_EQ(input->Text(), u"2+2");
}

// An input box with no entry in it, typed or pasted over the last entry, and Enter.
struct NoEntryRow {
  const char* name;
  const char* text;    // typed, or pasted when it holds a line break
  std::u16string box;  // the input box afterwards
};

void PrintTo(const NoEntryRow& row, std::ostream* os) {
  *os << row.name;
}

class NoEntryTest : public WindowTest, public ::testing::WithParamInterface<NoEntryRow> {};

// Enter on a box that is empty or holds only blanks makes no report: the line break Enter put in
// goes again, the output box, the token listing and the count stay, and Command1 counts on from
// the count the last report left.
TEST_P(NoEntryTest, EnterMakesNoReport) {
  Evaluate("1+2");
  const std::u16string output = this->output->Text();
  const std::u16string listing = debug->Text();
  ASSERT_EQ(form->counter(), 6);
  QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(input, Qt::Key_Delete);
  const QString text = QString::fromLatin1(GetParam().text);
  if (text.contains(u'\n')) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
  } else {
    QTest::keyClicks(input, text);
  }
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_EQ(input->Text(), GetParam().box) << "Enter's line break stayed";
  EXPECT_EQ(this->output->Text(), output);
  EXPECT_EQ(debug->Text(), listing);
  EXPECT_EQ(form->counter(), 6);
  Click(command1);
  EXPECT_EQ(this->output->Text(), output + u"\r\n 7\r\n 8\r\n 9\r\n 10");
}

INSTANTIATE_TEST_SUITE_P(
    NoEntry, NoEntryTest,
    ::testing::Values(NoEntryRow{"Empty", "", u""}, NoEntryRow{"Blanks", "   ", u"   "},
                      NoEntryRow{"BlankLines", "  \n \r\n", u"  \r\n \r\n"},
                      NoEntryRow{"LineBreaksOnly", "\r\n\n\r", u"\r\n\r\n\r\n"}),
    [](const ::testing::TestParamInfo<NoEntryRow>& info) { return std::string(info.param.name); });

// Reports stack newest first with one empty line between
// them, and the token box shows the tokens of the last entry only.
TEST_F(EntryTest, ReportsStackNewestFirst) {
  FocusInput();
  Evaluate("1+2");
  EXPECT_EQ(output->Text(), u"1 + 2\r\n 3\r\n\r\n");
  EXPECT_EQ(debug->Text(), u"N, 1\r\nS, +\r\nN, 2\r\n");
  Evaluate("1/0+2/0");
  Evaluate("2^10");
  EXPECT_EQ(output->Text(),
            Lines({u"2^10", u" 1024", u"", u"Error", u"  03, Divide By Zero, \"1/0\"",
                   u"  03, Divide By Zero, \"2/0\"", u"", u"1 + 2", u" 3", u"", u""}));
  EXPECT_EQ(debug->Text(), u"N, 2\r\nS, ^\r\nN, 10\r\n");
}

// ans is the value of the newest entry that had one, typed or Command2's, and 0 before any; an
// error report leaves it as it was.
TEST_F(EntryTest, AnsIsTheNewestValue) {
  FocusInput();
  Evaluate("ans");
  EXPECT_EQ(output->Text(), u"ans\r\n 0\r\n\r\n");
  const struct {
    const char* entry;  // typed and Enter, or Command2 when null
    std::u16string report;
  } steps[] = {
      {"6*7", u"6*7\r\n 42\r\n\r\n"},
      {"ans+1", u"ans + 1\r\n 43\r\n\r\n"},
      {"1/0", u"Error\r\n  03, Divide By Zero, \"1/0\"\r\n\r\n"},
      {"sqrt(-ans)", u"Error\r\n  08, Invalid Argument, \"sqrt(-ans)\"\r\n\r\n"},
      {"ANS*2", u"ans*2\r\n 86\r\n\r\n"},
      {nullptr, u"(3 + 2)*5\r\n 25\r\n\r\n"},
      {"ans-5", u"ans - 5\r\n 20\r\n\r\n"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.entry ? step.entry : "Command2");
    const std::u16string before = output->Text();
    if (step.entry) {
      input->selectAll();
      Evaluate(QString::fromLatin1(step.entry));
    } else {
      Click(command2);
    }
    EXPECT_EQ(output->Text(), step.report + before);
  }
  // The steps of the newest entry show what ans stood for in it.
  QTest::keyClick(input, Qt::Key_E, Qt::ControlModifier);
  auto* dialog = form->findChild<StepsDialog*>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  EXPECT_EQ(dialog->findChild<QPlainTextEdit*>(QStringLiteral("StepsText"))->toPlainText(),
            QStringLiteral("ans - 5      ans = 25\n= 20"));
}

// A selection in the output box, made with the keys or the mouse, and what brings the next report.
struct SelectionRow {
  const char* name;
  bool withMouse;  // a double-click on the number of the first line, else Ctrl+A in the box
  Step report;
};

void PrintTo(const SelectionRow& row, std::ostream* os) {
  *os << row.name;
}

class OutputSelectionTest : public WindowTest,
                            public ::testing::WithParamInterface<SelectionRow> {};

// A new report clears the selection in the output box, so that nothing highlighted is left on
// older reports; the newest report stands on top.
TEST_P(OutputSelectionTest, ANewReportClearsIt) {
  const SelectionRow& row = GetParam();
  Evaluate("12345+1");
  if (row.withMouse) {
    QTextCursor at(output->document());
    at.setPosition(2);
    QTest::mouseDClick(output->viewport(), Qt::LeftButton, {}, output->cursorRect(at).center());
    ASSERT_EQ(output->SelectedText(), u"12345");
  } else {
    output->setFocus();
    QTest::keyClick(output, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(output->SelectedText(), output->Text());
  }
  Run(row.report);
  EXPECT_FALSE(output->textCursor().hasSelection());
  EXPECT_TRUE(output->SelectedText().empty());
  const std::u16string top = row.report.kind == Step::kCommand2 ? u"(3 + 2)*5" : u"7 + 8";
  EXPECT_EQ(output->Text().substr(0, top.size()), top);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, OutputSelectionTest,
    ::testing::Values(SelectionRow{"SelectAllThenEnter", false, {Step::kEnter, "7+8"}},
                      SelectionRow{"DoubleClickThenEnter", true, {Step::kEnter, "7+8"}},
                      SelectionRow{"SelectAllThenCommand2", false, {Step::kCommand2}},
                      SelectionRow{"DoubleClickThenCommand2", true, {Step::kCommand2}}),
    [](const ::testing::TestParamInfo<SelectionRow>& info) {
      return std::string(info.param.name);
    });

// What the user typed into the output box stays below the new report, and the report is put in
// at the top without taking anything out, however long the history is; the box then shows it.
TEST_F(EntryTest, ReportGoesOnTopOfALongHistory) {
  QString history;
  for (int i = 0; i < 50000; ++i) {
    history += QStringLiteral("line %1\n").arg(i);
  }
  output->setPlainText(history);
  QTest::keyClicks(output, "typed");
  const std::u16string before = output->Text();

  int changes = 0;
  QObject::connect(output->document(), &QTextDocument::contentsChange,
                   [&changes](int position, int removed, int added) {
                     ++changes;
                     EXPECT_EQ(position, 0);
                     EXPECT_EQ(removed, 0);
                     EXPECT_EQ(added, 9);  // "5*5", " 25" and three line breaks
                   });
  QScrollBar* scroll = output->verticalScrollBar();
  scroll->setValue(scroll->maximum());
  ASSERT_GT(scroll->value(), 0);
  QTest::keyClick(output, Qt::Key_Tab);
  Evaluate("5*5");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(scroll->value(), 0) << "the new report is out of sight";
  EXPECT_EQ(output->Text(), u"5*5\r\n 25\r\n\r\n" + before);
  EXPECT_EQ(output->document()->blockCount(), 50004);
}

// The window runs under the user's locale; one that writes numbers with a decimal comma changes
// no report.
TEST_F(EntryTest, DecimalCommaLocaleChangesNothing) {
  const QStringList entries = {"0.1+0.2", "2.5*2", "1,5", "1.5e3", "1/3", "sin(30)", "3.5..1"};
  for (const QString& entry : entries) {
    Evaluate(entry);
  }
  Click(command2);
  const std::u16string inCLocale = output->Text();
  ASSERT_EQ(inCLocale.substr(inCLocale.size() - 19), u"0.1 + 0.2\r\n 0.3\r\n\r\n");

  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (Debian package locales-all)";
  }
  const QLocale savedLocale;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  output->clear();
  for (const QString& entry : entries) {
    Evaluate(entry);
  }
  Click(command2);
  std::setlocale(LC_ALL, saved.c_str());
  QLocale::setDefault(savedLocale);
  EXPECT_EQ(output->Text(), inCLocale);
}

}  // namespace
}  // namespace numora::test
