#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>
#include <string>
#include <vector>

#include "WindowFixture.h"

namespace numora::test {
namespace {

// The lines a box shows its text on, as the text they hold, paragraph after paragraph.
std::vector<QString> ShownLines(const TextBox& box) {
  std::vector<QString> lines;
  const QTextDocument* document = box.document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    (void)document->documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      lines.push_back(
          block.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength()));
    }
  }
  return lines;
}

// Makes the box just wide enough for `fits` on one line, and not for one more character.
void FitTo(TextBox& box, const QString& fits) {
  const QFontMetricsF metrics(box.document()->defaultFont());
  const qreal text = metrics.horizontalAdvance(fits) + 2 * box.document()->documentMargin();
  const int chrome = box.width() - box.viewport()->width();
  box.resize(qCeil(text) + 1 + chrome, 300);
  QApplication::processEvents();
}

// A text typed into a box that holds `fits` on a line and not one character more, and the lines
// the box shows it on.
struct WrapRow {
  const char* name;
  QString text;
  QString fits;
  std::vector<QString> lines;
};

void PrintTo(const WrapRow& row, std::ostream* os) {
  *os << row.name << ": " << row.text.toStdString() << " in a box that holds "
      << row.fits.toStdString();
}

class WrappingTest : public ::testing::TestWithParam<WrapRow> {};

// The lines hold the text as typed, break where a blank or an operator allows and keep each
// number and name whole, whether laid out while typing, or again after the box is resized; the
// text, its copy and the undo history are those of a box too wide to wrap.
TEST_P(WrappingTest, BreaksOutsideNumbersAndNames) {
  const WrapRow& row = GetParam();
  TextBox narrow;
  TextBox wide;
  narrow.show();
  wide.show();
  FitTo(narrow, row.fits);
  FitTo(wide, row.text + row.text);
  QTest::keyClicks(&narrow, row.text);
  QTest::keyClicks(&wide, row.text);
  EXPECT_EQ(ShownLines(narrow), row.lines) << "while typing";
  EXPECT_EQ(ShownLines(wide), std::vector<QString>{row.text});

  FitTo(narrow, row.text + row.text);
  FitTo(narrow, row.fits);
  EXPECT_EQ(ShownLines(narrow), row.lines) << "after a resize";

  EXPECT_EQ(narrow.Text(), row.text.toStdU16String());
  EXPECT_EQ(narrow.document()->availableUndoSteps(), wide.document()->availableUndoSteps());
  narrow.setFocus();
  QTest::keySequence(&narrow, QKeySequence::SelectAll);
  QTest::keySequence(&narrow, QKeySequence::Copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), row.text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WrappingTest,
    ::testing::Values(
        WrapRow{"AfterPlus",
                "1234567+1234567+1234567",
                "1234567+12345",
                {"1234567+", "1234567+", "1234567"}},
        WrapRow{"AfterEachOperator",
                "123456-123456*123456/123456^123456",
                "123456-123",
                {"123456-", "123456*", "123456/", "123456^", "123456"}},
        WrapRow{"AfterClosingBracket", "(123456)-123456", "(123456)-12", {"(123456)-", "123456"}},
        WrapRow{"AtABlank", "1234567 1234567", "1234567 123", {"1234567 ", "1234567"}},
        WrapRow{"BlanksStayOnTheLineTheyEnd", "12 + 3456789", "12 + 345", {"12 + ", "3456789"}},
        WrapRow{"DecimalPointAndExponentStayWhole",
                "1+12345.678E-12",
                "1+12345.678E-1",
                {"1+", "12345.678E-12"}},
        WrapRow{"SignStaysWithItsNumber", "12*-1234567", "12*-12345", {"12*", "-1234567"}},
        WrapRow{"NameStaysWhole", "12+abcdefgh", "12+abcde", {"12+", "abcdefgh"}},
        WrapRow{"OpeningBracketGoesWithWhatItOpens", "12*(34567)", "12*(34567", {"12*", "(34567)"}},
        WrapRow{
            "NumberWiderThanTheBoxIsSplit", "1234567890123", "12345", {"12345", "67890", "123"}}),
    [](const auto& info) { return std::string(info.param.name); });

bool InNumber(QChar c) {
  return (c >= u'0' && c <= u'9') || c == u'.';
}

// Every line break a box shows inside a paragraph, with the characters on either side of it.
std::vector<QString> BreaksInsideNumbers(const TextBox& box) {
  std::vector<QString> cut;
  const QTextDocument* document = box.document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    (void)document->documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    const QString text = block.text();
    for (int i = 0; i + 1 < layout->lineCount(); ++i) {
      const int end = layout->lineAt(i).textStart() + layout->lineAt(i).textLength();
      if (InNumber(text[end - 1]) && InNumber(text[end])) {
        cut.push_back(text.mid(std::max(0, end - 12), 24));
      }
    }
  }
  return cut;
}

// At the window's default size, long entries of many numbers wrap in the input box, and their
// reports and tokens in the output box and the token listing, without a number cut in two.
TEST_F(WindowTest, BoxesWrapLongEntriesBetweenNumbers) {
  const QString entry = QStringLiteral(
      "123456.75 + 4567890.23 * 741.99 - 98765.4321 / 1234567.89 + 741.99 * 4567890.23 - "
      "123456.75 + 98765.4321");
  input->setFocus();
  QTest::keyClicks(input, entry);
  QApplication::processEvents();
  EXPECT_GT(ShownLines(*input).size(), 1U) << "the entry should wrap";
  EXPECT_EQ(BreaksInsideNumbers(*input), std::vector<QString>{}) << "input box";
  QTest::keyClick(input, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(BreaksInsideNumbers(*output), std::vector<QString>{}) << "output box";
  EXPECT_EQ(BreaksInsideNumbers(*debug), std::vector<QString>{}) << "token listing";
}

}  // namespace
}  // namespace numora::test
