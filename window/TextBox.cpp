#include "window/TextBox.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace numora {

namespace {

bool IsEnterKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Every line break that the box shows reads as CR LF: the breaks between paragraphs and the line
// separators inside one. Other characters, non-breaking spaces included, are read as they are.
std::u16string TextBox::Text() const {
  const QString raw = document()->toRawText();
  std::u16string text;
  text.reserve(static_cast<std::size_t>(raw.size()) + static_cast<std::size_t>(blockCount()));
  for (const QChar c : raw) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
      text += u"\r\n";
    } else {
      text.push_back(c.unicode());
    }
  }
  return text;
}

void TextBox::SetText(std::u16string_view text) {
  setPlainText(ToQString(text));
}

void TextBox::Select(int start, int length) {
  QTextCursor cursor(document());
  cursor.setPosition(start);
  cursor.setPosition(start + length, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

// Enter puts a line break at the caret, replacing the selection, whatever modifiers are held; the
// box would otherwise insert a line separator for Shift+Enter and nothing for Ctrl+Enter.
void TextBox::keyPressEvent(QKeyEvent* event) {
  if (IsEnterKey(event->key()) && !isReadOnly()) {
    QTextCursor cursor = textCursor();
    cursor.insertBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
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

// The listing replaces the box's whole text, one line per token.
void TextBoxListing::Show(std::span<const ListedToken> tokens) {
  box_->SetText(FormatListing(tokens));
}

}  // namespace numora
