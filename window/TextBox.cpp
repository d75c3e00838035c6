#include "window/TextBox.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <utility>

namespace numora {

namespace {

bool IsEnterKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// The characters that end an operand: before a sign they make it an operator, not part of the
// number after it.
bool EndsOperand(QChar c) {
  return IsDigit(c) || c.isLetter() || c == u'.' || c == u')';
}

// Where the number around `position` of `line` starts and ends (one past its last character), or
// {position, position} when there is none. A number is a run of digits and decimal points holding
// a digit, then optionally an exponent (E or e, an optional sign, digits). A sign written right
// before it belongs to it, unless what stands before the sign ends an operand. `position` may lie
// inside the number or at either end of it. The line is read from its start, so that a sign or an
// exponent is never taken for a number of its own.
std::pair<qsizetype, qsizetype> NumberAround(const QString& line, qsizetype position) {
  const qsizetype n = line.size();
  auto digitAt = [&](qsizetype i) { return i < n && IsDigit(line[i]); };
  qsizetype i = 0;
  while (i < n) {
    if (!digitAt(i) && !(line[i] == u'.' && digitAt(i + 1))) {
      ++i;
      continue;
    }
    qsizetype start = i;
    while (i < n && (IsDigit(line[i]) || line[i] == u'.')) {
      ++i;
    }
    if (i < n && (line[i] == u'E' || line[i] == u'e')) {
      const qsizetype digits =
          i + 1 < n && (line[i + 1] == u'+' || line[i + 1] == u'-') ? i + 2 : i + 1;
      if (digitAt(digits)) {
        i = digits;
        while (digitAt(i)) {
          ++i;
        }
      }
    }
    if (start > 0 && (line[start - 1] == u'-' || line[start - 1] == u'+') &&
        (start == 1 || !EndsOperand(line[start - 2]))) {
      --start;
    }
    if (start <= position && position <= i) {
      return {start, i};
    }
    if (start > position) {
      break;
    }
  }
  return {position, position};
}

}  // namespace

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

std::u16string TextBox::Text() const {
  return TextSkipping(-1);
}

// Enter's line break is the break between paragraphs right before the place just after it, as
// long as that place is still the start of a paragraph other than the first.
std::u16string TextBox::TextWithoutEnterBreak(bool& taken) const {
  taken = !enterBreak_.isNull() && enterBreak_.atBlockStart() && enterBreak_.blockNumber() > 0;
  return TextSkipping(taken ? enterBreak_.position() - 1 : -1);
}

// Every line break that the box shows reads as CR LF: the breaks between paragraphs and the line
// separators inside one, except the one at `skipped` (a position in the box, or -1), which is
// left out. Other characters, non-breaking spaces included, are read as they are.
std::u16string TextBox::TextSkipping(qsizetype skipped) const {
  const QString raw = document()->toRawText();
  std::u16string text;
  text.reserve(static_cast<std::size_t>(raw.size()) + static_cast<std::size_t>(blockCount()));
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const QChar c = raw[i];
    if (i == skipped) {
      continue;
    }
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
      text += u"\r\n";
    } else {
      text.push_back(c.unicode());
    }
  }
  return text;
}

// Replacing the text also empties the undo history.
void TextBox::SetText(std::u16string_view text) {
  setPlainText(ToQString(text));
  document()->setModified(false);
}

void TextBox::Prepend(const QString& text) {
  Insert(QTextCursor::Start, text);
}

void TextBox::Append(const QString& text) {
  Insert(QTextCursor::End, text);
}

// The program's insertion leaves nothing to undo, neither itself nor the user's edits before it;
// the user's caret and selection stay on the text they were on.
void TextBox::Insert(QTextCursor::MoveOperation where, const QString& text) {
  QTextCursor cursor(document());
  cursor.movePosition(where);
  cursor.insertText(text);
  document()->clearUndoRedoStacks();
  document()->setModified(false);
}

void TextBox::Select(int start, int length) {
  QTextCursor cursor(document());
  cursor.setPosition(start);
  cursor.setPosition(start + length, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

// The caret ends at the end of the text, the selection's anchor at its start.
void TextBox::SelectAll() {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

// The caret is on the first line when no line break stands before it: it is in the first
// paragraph, before any line separator there.
bool TextBox::CaretOnFirstLine() const {
  const QTextCursor caret = textCursor();
  return caret.blockNumber() == 0 &&
         !caret.block().text().left(caret.positionInBlock()).contains(QChar::LineSeparator);
}

// The caret is on the last line when no line break stands after it.
bool TextBox::CaretOnLastLine() const {
  const QTextCursor caret = textCursor();
  return caret.blockNumber() == blockCount() - 1 &&
         !caret.block().text().mid(caret.positionInBlock()).contains(QChar::LineSeparator);
}

// Enter puts a line break at the caret, replacing the selection, whatever modifiers are held; the
// box would otherwise insert a line separator for Shift+Enter and nothing for Ctrl+Enter. Up on
// the first line and Down on the last, without Shift, Ctrl or Alt, step through what a listener
// offers instead of moving the caret.
void TextBox::keyPressEvent(QKeyEvent* event) {
  if (IsEnterKey(event->key()) && !isReadOnly()) {
    QTextCursor cursor = textCursor();
    cursor.insertBlock();
    setTextCursor(cursor);
    enterBreak_ = cursor;
    enterBreak_.clearSelection();
    ensureCursorVisible();
    event->accept();
    return;
  }
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && event->key() == Qt::Key_Up && CaretOnFirstLine() &&
      isSignalConnected(QMetaMethod::fromSignal(&TextBox::stepBack))) {
    Q_EMIT stepBack();
    event->accept();
    return;
  }
  if (plain && event->key() == Qt::Key_Down && CaretOnLastLine() &&
      isSignalConnected(QMetaMethod::fromSignal(&TextBox::stepForward))) {
    Q_EMIT stepForward();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

// A held key repeats its press and release; only the final release counts as the key going up.
void TextBox::keyReleaseEvent(QKeyEvent* event) {
  QPlainTextEdit::keyReleaseEvent(event);
  if (!event->isAutoRepeat()) {
    Q_EMIT keyUp(event->key(), event->modifiers());
  }
}

// A double-click selects the word under the pointer, or the whole number when it is on one.
void TextBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) {
    return;
  }
  const QTextCursor at = cursorForPosition(event->position().toPoint());
  const QTextBlock block = at.block();
  const auto [start, end] = NumberAround(block.text(), at.positionInBlock());
  if (start == end) {
    return;
  }
  QTextCursor number(document());
  number.setPosition(block.position() + static_cast<int>(start));
  number.setPosition(block.position() + static_cast<int>(end), QTextCursor::KeepAnchor);
  setTextCursor(number);
}

// The context menu holds the standard editing actions, then the box's own.
void TextBox::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu(createStandardContextMenu());
  if (!contextActions_.isEmpty()) {
    menu->addSeparator();
    menu->addActions(contextActions_);
  }
  menu->exec(event->globalPos());
}

// The listing replaces the box's whole text, one line per token.
void TextBoxListing::Show(std::span<const ListedToken> tokens) {
  box_->SetText(FormatListing(tokens));
}

}  // namespace numora
