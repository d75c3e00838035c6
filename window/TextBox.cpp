#include "window/TextBox.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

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

// A paragraph that goes on with the line of the paragraph before it carries this property in its
// format, which the undo history keeps with the text.
constexpr int kContinues = QTextFormat::UserProperty + 1;

bool Continues(const QTextBlock& block) {
  return block.blockFormat().boolProperty(kContinues);
}

// A text as the box holds it: its paragraphs, and for each paragraph after the first whether it
// goes on with the line before it.
struct Held {
  std::vector<QString> paragraphs{QString()};
  std::vector<bool> continues;
};

// A short text keeps its lines as paragraphs. A long one is packed: its line breaks become line
// separators inside a paragraph until the paragraph holds kParagraph characters, and a paragraph
// that reaches kLinePiece characters inside a line goes on in a new one (never between the halves
// of a surrogate pair), so that only a line longer than kParagraph is ever split. CR LF, CR, LF,
// U+2028 and U+2029 are each one line break.
bool IsLineBreak(QChar c) {
  return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

Held Hold(QStringView text) {
  Held held;
  const bool pack = text.size() > TextBox::kParagraph;
  auto start = [&held](bool continues) {
    held.paragraphs.emplace_back();
    held.continues.push_back(continues);
  };
  qsizetype i = 0;
  while (i < text.size()) {
    // The characters up to the next line break, as many as the paragraph has room for.
    QString& paragraph = held.paragraphs.back();
    const qsizetype room = std::max<qsizetype>(TextBox::kLinePiece - paragraph.size(), 0);
    qsizetype end = i;
    while (end < text.size() && end - i < room && !IsLineBreak(text[end])) {
      ++end;
    }
    paragraph += text.mid(i, end - i);
    i = end;
    if (i == text.size()) {
      break;
    }
    if (IsLineBreak(text[i])) {
      i += text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
      if (pack && paragraph.size() < TextBox::kParagraph) {
        paragraph += QChar::LineSeparator;
      } else {
        start(false);
      }
    } else if (text[i].isLowSurrogate()) {
      paragraph += text[i];
      ++i;
    } else {
      start(true);
    }
  }
  return held;
}

// A piece of a paragraph as the window's handlers read it: each line separator as CR LF, every
// other character as it is.
void AppendRead(std::u16string& text, QStringView piece) {
  for (const QChar c : piece) {
    if (c == QChar::LineSeparator) {
      text += u"\r\n";
    } else {
      text.push_back(c.unicode());
    }
  }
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
  return TextSkipping(taken ? enterBreak_.blockNumber() : -1);
}

// Every line break that the box shows reads as CR LF: the breaks between paragraphs, but for
// those within a long line and the one before paragraph `skippedBlock` (or -1), and the line
// separators inside a paragraph.
std::u16string TextBox::TextSkipping(int skippedBlock) const {
  std::u16string text;
  text.reserve(static_cast<std::size_t>(document()->characterCount()) +
               static_cast<std::size_t>(blockCount()));
  int number = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next(), ++number) {
    if (number > 0 && number != skippedBlock && !Continues(block)) {
      text += u"\r\n";
    }
    AppendRead(text, block.text());
  }
  return text;
}

// Replacing the text also empties the undo history.
void TextBox::SetText(std::u16string_view text) {
  setPlainText(QString());
  QTextCursor cursor(document());
  InsertAt(cursor, ToQString(text));
  document()->clearUndoRedoStacks();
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
  InsertAt(cursor, text);
  document()->clearUndoRedoStacks();
  document()->setModified(false);
}

// The text goes in at the cursor, in place of its selection, in one step of the undo history. The
// paragraph the cursor was in keeps its place in its line; each new paragraph starts a line or
// goes on with one as the text has it, the last one carrying what stood after the cursor.
void TextBox::InsertAt(QTextCursor& cursor, QStringView text) {
  const Held held = Hold(text);
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  QTextBlockFormat line = cursor.blockFormat();
  line.clearProperty(kContinues);
  QTextBlockFormat piece = line;
  piece.setProperty(kContinues, true);
  cursor.insertText(held.paragraphs.front());
  for (std::size_t i = 1; i < held.paragraphs.size(); ++i) {
    cursor.insertBlock(held.continues[i - 1] ? piece : line);
    cursor.insertText(held.paragraphs[i]);
  }
  cursor.endEditBlock();
}

// Pasted and dropped text goes in as plain text, held as the program's own is.
void TextBox::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly() || !source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  QTextCursor cursor = textCursor();
  InsertAt(cursor, source->text());
  setTextCursor(cursor);
  ensureCursorVisible();
}

// The selection is copied and dragged as plain text, each line break as LF.
QMimeData* TextBox::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  data->setText(ToQString(SelectedText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  return data;
}

// A long line held in several paragraphs reads as the one line it is.
std::u16string TextBox::SelectedText() const {
  const QTextCursor selection = textCursor();
  const int start = selection.selectionStart();
  const int end = selection.selectionEnd();
  std::u16string text;
  for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
       block = block.next()) {
    if (block.position() > start && !Continues(block)) {
      text += u"\r\n";
    }
    const int from = std::max(start - block.position(), 0);
    const int to = std::min(end - block.position(), block.length() - 1);
    AppendRead(text, QStringView(block.text()).mid(from, to - from));
  }
  return text;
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

// The caret is on the first line when no line break stands before it: no line separator and no
// break between paragraphs other than those within a long line.
bool TextBox::CaretOnFirstLine() const {
  const QTextCursor caret = textCursor();
  QTextBlock block = caret.block();
  if (block.text().left(caret.positionInBlock()).contains(QChar::LineSeparator)) {
    return false;
  }
  while (Continues(block)) {
    block = block.previous();
    if (block.text().contains(QChar::LineSeparator)) {
      return false;
    }
  }
  return block == document()->firstBlock();
}

// The caret is on the last line when no line break stands after it.
bool TextBox::CaretOnLastLine() const {
  const QTextCursor caret = textCursor();
  QTextBlock block = caret.block();
  if (block.text().mid(caret.positionInBlock()).contains(QChar::LineSeparator)) {
    return false;
  }
  for (block = block.next(); block.isValid() && Continues(block); block = block.next()) {
    if (block.text().contains(QChar::LineSeparator)) {
      return false;
    }
  }
  return !block.isValid();
}

// Enter puts a line break at the caret, whatever modifiers are held, and never replaces the
// selection: the selection is let go and the break goes in where the caret stands. The box would
// otherwise insert a line separator for Shift+Enter and nothing for Ctrl+Enter. Up on
// the first line and Down on the last, without Shift, Ctrl or Alt, step through what a listener
// offers instead of moving the caret.
void TextBox::keyPressEvent(QKeyEvent* event) {
  if (IsEnterKey(event->key()) && !isReadOnly()) {
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    // The paragraph before the caret keeps its place; the new one starts a line.
    QTextBlockFormat line = cursor.blockFormat();
    line.clearProperty(kContinues);
    cursor.insertBlock(line);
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
