#include "window/StepsDialog.h"

#include <QFontDatabase>
#include <QLabel>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/MathParser.h"
#include "window/TextBox.h"

namespace numora {

namespace {

// Every line of a view in turn, as the dialog reads it: each step line after "= ".
template <typename Each>
void ForEachLine(const StepsView& view, Each&& each) {
  class Lines final : public StepsSink {
   public:
    explicit Lines(Each& each) : each_(each) {}
    void Line(StepsLine kind, std::u16string_view text) override {
      line_.clear();
      if (kind == StepsLine::Step) {
        line_ += u"= ";
      }
      line_ += text;
      each_(std::u16string_view(line_));
    }

   private:
    Each& each_;
    std::u16string line_;
  };
  Lines lines(each);
  view.Write(lines);
}

// How many characters of a line are shown: all of a short line, of a long one kShownLength,
// never ending between the halves of a surrogate pair.
qsizetype ShownLength(std::u16string_view line) {
  if (static_cast<qsizetype>(line.size()) <= StepsDialog::kShownLength) {
    return static_cast<qsizetype>(line.size());
  }
  qsizetype length = StepsDialog::kShownLength;
  if (QChar::isHighSurrogate(line[static_cast<std::size_t>(length) - 1])) {
    --length;
  }
  return length;
}

}  // namespace

// The text copies from `view`, which the dialog keeps beside it.
StepsText::StepsText(const StepsView& view, QWidget* parent)
    : QPlainTextEdit(parent), view_(view) {}

// A selection that reaches into the "…" of a cut line, or past it, takes the rest of that line;
// one that starts in it starts where the line was cut.
QMimeData* StepsText::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  const QTextBlock first = document()->findBlock(cursor.selectionStart());
  const QTextBlock last = document()->findBlock(cursor.selectionEnd());
  const int firstLine = first.blockNumber();
  const int lastLine = last.blockNumber();
  const qsizetype from = cursor.selectionStart() - first.position();
  const qsizetype to = cursor.selectionEnd() - last.position();
  QString copied;
  int line = 0;
  ForEachLine(view_, [&](std::u16string_view text) {
    if (line >= firstLine && line <= lastLine) {
      const qsizetype shown = ShownLength(text);
      const bool cut = shown < static_cast<qsizetype>(text.size());
      const qsizetype start = line == firstLine ? std::min(from, shown) : 0;
      qsizetype end = static_cast<qsizetype>(text.size());
      if (line == lastLine && (!cut || to <= shown)) {
        end = std::min<qsizetype>(to, end);
      }
      if (line != firstLine) {
        copied += u'\n';
      }
      copied +=
          ToQString(text.substr(static_cast<std::size_t>(start),
                                static_cast<std::size_t>(std::max<qsizetype>(end - start, 0))));
    }
    ++line;
  });
  auto* data = new QMimeData;
  data->setText(copied);
  return data;
}

// The steps stand one a line, unwrapped, in a fixed-width font, so that a step lines up with the
// one before it.
StepsDialog::StepsDialog(QWidget* parent)
    : QDialog(parent),
      cutNote_(new QLabel(
          tr("Lines longer than %L1 characters are cut short with \u201c\u2026\u201d here; "
             "Copy gives them whole.")
              .arg(kShownLength),
          this)),
      text_(new StepsText(view_, this)) {
  setObjectName(QStringLiteral("StepsDialog"));
  setWindowTitle(tr("Steps"));
  setModal(false);
  cutNote_->setObjectName(QStringLiteral("StepsCutNote"));
  cutNote_->setWordWrap(true);
  cutNote_->hide();
  text_->setObjectName(QStringLiteral("StepsText"));
  text_->setAccessibleName(tr("Steps"));
  text_->setReadOnly(true);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cutNote_);
  layout->addWidget(text_);
  resize(560, 360);
  // Once closed, the keys go back to the window it was opened over.
  connect(this, &QDialog::finished, this, [this] {
    if (QWidget* owner = parentWidget()) {
      owner->window()->activateWindow();
    }
  });
}

// The view goes into the text line by line, each cut to what is shown, so that the longest
// entry's view costs the dialog only what it shows instead of every line whole (bench/README,
// figure 7).
void StepsDialog::Show() {
  text_->clear();
  QTextCursor cursor(text_->document());
  cursor.beginEditBlock();
  bool first = true;
  bool cut = false;
  ForEachLine(view_, [&](std::u16string_view line) {
    if (!first) {
      cursor.insertBlock();
    }
    first = false;
    const qsizetype shown = ShownLength(line);
    cursor.insertText(ToQString(line.substr(0, static_cast<std::size_t>(shown))));
    if (shown < static_cast<qsizetype>(line.size())) {
      cursor.insertText(QStringLiteral("\u2026"));
      cut = true;
    }
  });
  cursor.endEditBlock();
  text_->document()->clearUndoRedoStacks();
  cutNote_->setVisible(cut);
  text_->moveCursor(QTextCursor::Start);
  text_->setFocus(Qt::OtherFocusReason);
  show();
  raise();
  activateWindow();
}

}  // namespace numora
