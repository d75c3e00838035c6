#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QScrollBar>
#include <QToolTip>

#include "WindowFixture.h"

namespace numora::test {
namespace {

using LayoutTest = WindowTest;

// One control of the window as laid out in twips: 15 twips make one pixel.
struct ControlRow {
  const char* name;
  const char* kind;  // Qt class the control is made of
  QString caption;   // label or button caption, or the initial text of a box
  QRect twips;       // left, top, width, height
  // What assistive tools are told: the name starts with the text the control shows, the
  // description says what the control does, and so does its tooltip.
  QAccessible::Role role;
  QString accessibleName;
  QString description;
  Qt::ScrollBarPolicy verticalScrollBar;  // boxes only
};

const ControlRow kControls[] = {
    {"TextInput",
     "numora::TextBox",
     "",
     {120, 360, 4455, 1455},
     QAccessible::EditableText,
     "Input",
     "Type an expression, such as (3 + 2)*5, and press Enter to evaluate it",
     Qt::ScrollBarAlwaysOn},
    {"TextOutput",
     "numora::TextBox",
     "",
     {120, 2280, 4455, 4575},
     QAccessible::EditableText,
     "Output",
     "Every report so far, the newest on top: the expression and its value, or its errors",
     Qt::ScrollBarAlwaysOn},
    {"TextDebug",
     "numora::TextBox",
     "Text1",
     {4920, 2280, 1455, 4575},
     QAccessible::EditableText,
     "Token listing",
     "The tokens of the last expression, one a line: N number, L name, S symbol",
     Qt::ScrollBarAlwaysOff},
    {"Command1",
     "QPushButton",
     "Command1",
     {5400, 360, 1335, 615},
     QAccessible::Button,
     "Command1, count up to ten",
     "Counts up to ten in the output box",
     {}},
    {"Command2",
     "QPushButton",
     "Command2",
     {7080, 360, 1335, 615},
     QAccessible::Button,
     "Command2, evaluate (3 + 2)*5",
     "Evaluates (3 + 2)*5",
     {}},
    {"LabelInput",
     "QLabel",
     "Input",
     {120, 120, 1095, 255},
     QAccessible::StaticText,
     "Input",
     "",
     {}},
    {"LabelOutput",
     "QLabel",
     "Output",
     {120, 2040, 1575, 255},
     QAccessible::StaticText,
     "Output",
     "",
     {}},
};

QRect Pixels(const QRect& twips) {
  return {twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15};
}

// The caption or text a control shows: a box's text as the handlers read it.
QString Caption(QWidget* control) {
  if (auto* box = qobject_cast<TextBox*>(control)) {
    return ToQString(box->Text());
  }
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    return button->text();
  }
  return qobject_cast<QLabel*>(control)->text();
}

TEST_F(LayoutTest, EveryControlHasItsNameKindCaptionPlaceAndRole) {
  EXPECT_EQ(form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(),
            std::size(kControls));
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    auto* control = Find<QWidget>(row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), form.get());
    EXPECT_STREQ(control->metaObject()->className(), row.kind);
    EXPECT_EQ(Caption(control), row.caption);
    EXPECT_EQ(control->geometry(), Pixels(row.twips));
    EXPECT_TRUE(control->isVisible());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), row.role);
    EXPECT_EQ(accessible->text(QAccessible::Name), row.accessibleName);
    EXPECT_EQ(accessible->text(QAccessible::Description), row.description);
    if (qobject_cast<TextBox*>(control) == nullptr) {
      EXPECT_TRUE(row.accessibleName.startsWith(Caption(control)));
    }
    EXPECT_EQ(control->toolTip(), row.description);
    EXPECT_EQ(accessible->parent(), QAccessible::queryAccessibleInterface(form.get()));
    if (auto* box = qobject_cast<TextBox*>(control)) {
      EXPECT_FALSE(box->isReadOnly());
      EXPECT_EQ(box->verticalScrollBarPolicy(), row.verticalScrollBar);
      EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
  }
}

// Resting the mouse on a box or a button shows what it does as a tooltip; over the labels and
// the window's background none comes up.
TEST_F(LayoutTest, TheMouseRestingOnAControlShowsWhatItDoes) {
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    auto* control = Find<QWidget>(row.name);
    auto* box = qobject_cast<TextBox*>(control);
    QWidget* under = box != nullptr ? box->viewport() : control;
    QTest::mouseMove(form.get(), QPoint(2, 2));
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
    QTest::mouseMove(under, under->rect().center());
    if (row.description.isEmpty()) {
      QTest::qWait(1500);
      EXPECT_FALSE(QToolTip::isVisible());
    } else {
      ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
      EXPECT_EQ(QToolTip::text(), row.description);
    }
  }
  QToolTip::hideText();
}

// Assistive tools see a window named by its caption, holding the seven controls.
TEST_F(LayoutTest, WindowIsAnAccessibleWindowNamedByItsCaption) {
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), "Numora");
  EXPECT_EQ(window->childCount(), static_cast<int>(std::size(kControls)));
  EXPECT_FALSE(window->state().invisible);
}

// At the standard font the window opens at its default client size; how it grows and shrinks
// is told in WindowSizeTests.
TEST_F(LayoutTest, WindowHasItsCaptionAndClientSize) {
  EXPECT_EQ(form->windowTitle(), "Numora");
  EXPECT_EQ(form->size(), QSize(711, 468));
  EXPECT_TRUE(form->isWindow());
}

// The darkest pixel of the input box's first line, right of where the caret stands, and how many
// pixels there are drawn darker than the box's background.
struct Ink {
  int darkest = 255;
  int drawn = 0;
};
Ink InkOfFirstLine(TextBox* box) {
  const QImage shown = box->viewport()->grab().toImage();
  const int base = qGray(box->palette().color(QPalette::Base).rgb());
  const int lineBottom = std::min(shown.height(), 2 * box->fontMetrics().lineSpacing());
  Ink ink;
  for (int y = 0; y < lineBottom; ++y) {
    for (int x = shown.width() / 16; x < shown.width(); ++x) {
      const int gray = qGray(shown.pixel(x, y));
      ink.darkest = std::min(ink.darkest, gray);
      ink.drawn += gray < base ? 1 : 0;
    }
  }
  return ink;
}

// The window opens with the focus in the input box, which is empty and shows the prompt as its
// placeholder, drawn in the placeholder colour (nothing darker than it), not as text.
TEST_F(LayoutTest, OpensWithFocusInTheEmptyInputBoxShowingThePrompt) {
  EXPECT_EQ(QApplication::focusWidget(), input);
  EXPECT_TRUE(input->Text().empty());
  EXPECT_EQ(input->placeholderText(), "Enter Expression Here");
  EXPECT_EQ(form->counter(), 0);
  const QColor placeholder = input->palette().color(QPalette::PlaceholderText);
  const QColor base = input->palette().color(QPalette::Base);
  // The placeholder colour may be see-through: it is drawn over the background.
  const double alpha = placeholder.alphaF();
  const int placeholderGray = static_cast<int>(
      std::lround(alpha * qGray(placeholder.rgb()) + (1 - alpha) * qGray(base.rgb())));
  const Ink prompt = InkOfFirstLine(input);
  EXPECT_GT(prompt.drawn, 20) << "the prompt is not shown";
  EXPECT_GE(prompt.darkest, placeholderGray - 8);
  // Typed text is drawn in the text colour, darker than the prompt, and the prompt goes.
  QTest::keyClicks(input, "888888888888");
  EXPECT_LT(InkOfFirstLine(input).darkest, placeholderGray - 8);
  QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(input, Qt::Key_Backspace);
  EXPECT_EQ(InkOfFirstLine(input).drawn, prompt.drawn);
}

// The first keys typed after the start replace the prompt and Enter evaluates them; the output
// box stays empty until the report arrives.
TEST_F(LayoutTest, TypingRightAfterTheStartGivesAReport) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClicks(focus, "2+3");
  EXPECT_TRUE(output->Text().empty());
  QTest::keyClick(focus, Qt::Key_Return);
  EXPECT_EQ(output->Text(), u"2 + 3\r\n 5\r\n\r\n");
  EXPECT_EQ(input->Text(), u"2+3");
  EXPECT_EQ(InputSelection(), u"2+3");
}

// Tab walks the controls in tab order (output box, input box, Command1, Command2, token listing)
// and wraps round; Shift+Tab walks back; the labels take no focus, and the boxes pass Tab on
// instead of typing it. The walk starts in the input box, where the focus opens.
TEST_F(LayoutTest, TabWalksTheTabOrder) {
  const std::vector<QWidget*> order = {output, input, command1, command2, debug};
  ASSERT_EQ(QApplication::focusWidget(), input);
  for (std::size_t i = 2; i <= order.size() + 1; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order[i % order.size()])
        << "after Tab number " << i - 1 << " the focus is on "
        << QApplication::focusWidget()->objectName().toStdString();
  }
  for (std::size_t i = order.size() + 1; i-- > 1;) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), order[i % order.size()])
        << "after Shift+Tab the focus is on "
        << QApplication::focusWidget()->objectName().toStdString();
  }
  EXPECT_EQ(Find<QLabel>("LabelInput")->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(Find<QLabel>("LabelOutput")->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(input->Text().empty());
  EXPECT_TRUE(output->Text().empty());
  EXPECT_EQ(debug->Text(), u"Text1");
}

}  // namespace
}  // namespace numora::test
