#include "window/BoxLayout.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>
#include <algorithm>
#include <limits>

namespace numora {

namespace {

bool IsBlank(QChar c) {
  return c == u' ' || c == u'\t';
}

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// The characters that end an operand: after one of them a sign is an operator.
bool EndsOperand(QChar c) {
  return IsDigit(c) || c.isLetter() || c == u'.' || c == u')';
}

}  // namespace

// A break may follow a blank, an operator or a closing bracket, never an opening one, which goes
// to the next line with what it opens. A + or - is an operator only after an operand's end,
// and not after the E of an exponent that follows a digit or a decimal point; otherwise it is the
// sign of the number after it and stays with it.
bool BoxLayout::MayBreakBefore(QStringView text, qsizetype at) {
  const QChar before = text[at - 1];
  if (IsBlank(before) || before == u'*' || before == u'/' || before == u'^' || before == u')') {
    return true;
  }
  if (before != u'+' && before != u'-') {
    return false;
  }
  if (at < 2 || !EndsOperand(text[at - 2])) {
    return false;
  }
  const bool exponent = (text[at - 2] == u'E' || text[at - 2] == u'e') && at >= 3 &&
                        (IsDigit(text[at - 3]) || text[at - 3] == u'.');
  return !exponent;
}

// A paragraph is laid out the box's way whenever it has no lines yet.
QRectF BoxLayout::blockBoundingRect(const QTextBlock& block) const {
  if (block.isValid() && block.layout()->lineCount() == 0) {
    const_cast<BoxLayout*>(this)->LayOut(block);
  }
  return QPlainTextDocumentLayout::blockBoundingRect(block);
}

// An edit within one paragraph has it laid out again at once, the box's way; the paragraphs of a
// wider edit are laid out when shown.
void BoxLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
  QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
  const QTextDocument* doc = document();
  const QTextBlock block = doc->findBlock(from);
  if (block != doc->findBlock(std::max(0, from + charsRemoved + charsAdded - 1)) ||
      !block.isValid() || block.layout()->lineCount() == 0) {
    return;
  }
  const int linesBefore = doc->lineCount();
  LayOut(block);
  if (doc->lineCount() != linesBefore) {
    Q_EMIT update(QRectF(0., -doc->documentMargin(), 1000000000., 1000000000.));
  }
}

// The paragraph's lines stand one under the other within the box's width, less the margins. A
// line that the width ends before the paragraph's end, right after a character of a number or a
// name, goes back to the last place within it where a break is allowed, if there is one.
void BoxLayout::LayOut(const QTextBlock& block) {
  QTextDocument* doc = document();
  QTextLayout* layout = block.layout();
  const QTextOption option = doc->defaultTextOption();
  layout->setTextOption(option);
  const qreal margin = doc->documentMargin();
  qreal extraMargin = 0;
  if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators) {
    extraMargin = QFontMetrics(block.charFormat().font()).horizontalAdvance(QChar(0x21B5));
  }
  qreal width = view_->width();
  if (width <= 0) {
    width = std::numeric_limits<int>::max();
  }
  width -= 2 * margin + extraMargin;
  const QString text = block.text();
  const qsizetype size = text.size();
  qreal height = 0;
  layout->beginLayout();
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(width);
    const qsizetype start = line.textStart();
    const qsizetype end = start + line.textLength();
    if (end < size && end > start && text[end - 1] != QChar::LineSeparator &&
        !MayBreakBefore(text, end)) {
      qsizetype at = end - 1;
      while (at > start && !MayBreakBefore(text, at)) {
        --at;
      }
      if (at > start) {
        line.setNumColumns(static_cast<int>(at - start), width);
      }
    }
    line.setPosition(QPointF(margin, height));
    height += line.height();
    if (line.leading() < 0) {
      height += qCeil(line.leading());
    }
  }
  layout->endLayout();
  const int linesBefore = doc->lineCount();
  const_cast<QTextBlock&>(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
  if (doc->lineCount() != linesBefore) {
    Q_EMIT documentSizeChanged(documentSize());
  }
}

}  // namespace numora
