#pragma once

#include <QPlainTextDocumentLayout>
#include <QRectF>
#include <QStringView>
#include <QTextBlock>
#include <QTextDocument>
#include <QWidget>

namespace numora {

// The layout of a text box's document: lines wrap at the box's width, each line ending at the last
// place within the width where a person would break a calculation. A line breaks after a blank or
// after an operator (+ - * / ^ or a closing bracket) rather than inside a number or a name; a sign
// or an exponent's sign stays with its number, an opening bracket with what it opens. Only a run
// with no such place that alone is wider than the box is split where the width ends it. The text
// itself is never changed.
//
// Each line is first filled as far as the width goes, anywhere, in time that grows with the
// line's length only, then taken back to its last such place; bench/README has the cost.
class BoxLayout : public QPlainTextDocumentLayout {
  Q_OBJECT

 public:
  // The lines are as wide as `view`, the box's viewport, where the document is shown.
  BoxLayout(QTextDocument* document, const QWidget* view)
      : QPlainTextDocumentLayout(document), view_(view) {}

  // Whether a line of `text` may end right before position `at` (0 < at < size) without cutting a
  // number or a name.
  static bool MayBreakBefore(QStringView text, qsizetype at);

  QRectF blockBoundingRect(const QTextBlock& block) const override;

 protected:
  void documentChanged(int from, int charsRemoved, int charsAdded) override;

 private:
  void LayOut(const QTextBlock& block);

  const QWidget* view_;
};

}  // namespace numora
