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
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "window/BoxLayout.h"
#include "window/LongText.h"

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

// Where the name around `position` of `line` starts and ends: the run of letters that holds the
// character after `position`, or the one before it; {position, position} when there is none.
std::pair<qsizetype, qsizetype> NameAround(const QString& line, qsizetype position) {
  const auto letterAt = [&](qsizetype i) {
    return i >= 0 && i < line.size() && line[i].isLetter();
  };
  if (!letterAt(position) && !letterAt(position - 1)) {
    return {position, position};
  }
  qsizetype start = position;
  qsizetype end = position;
  while (letterAt(start - 1)) {
    --start;
  }
  while (letterAt(end)) {
    ++end;
  }
  return {start, end};
}

}  // namespace

// Lines wrap as BoxLayout breaks them: first anywhere the box's width ends them, which takes time
// that grows with the line's length only (wrapped between words, a long line without blanks took
// time that grows with the square of its length), then back to the last blank or operator.
TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
  auto* held = new QTextDocument(this);
  held->setDocumentLayout(new BoxLayout(held, viewport()));
  setDocument(held);
  setTabChangesFocus(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWordWrapMode(QTextOption::WrapAnywhere);
  // An edit of the user's own ends what redo could put back.
  connect(document(), &QTextDocument::contentsChange, this, [this] {
    if (programEdits_ == 0) {
      redo_.clear();
    }
  });
}

std::u16string TextBox::Text() const {
  return LongText::Read(*document());
}

// Enter's line break is the break between paragraphs right before the place just after it, as
// long as that place is still the start of a paragraph other than the first.
std::u16string TextBox::TextWithoutEnterBreak(bool& taken) const {
  taken = !enterBreak_.isNull() && enterBreak_.atBlockStart() && enterBreak_.blockNumber() > 0;
  return LongText::Read(*document(), taken ? enterBreak_.blockNumber() : -1);
}

// The line break goes in the same undo step as its Enter, so that the step changes nothing.
void TextBox::TakeOutEnterBreak() {
  bool there = false;
  (void)TextWithoutEnterBreak(there);
  if (!there) {
    return;
  }
  QTextCursor cursor = enterBreak_;
  cursor.joinPreviousEditBlock();
  cursor.deletePreviousChar();
  cursor.endEditBlock();
  setTextCursor(cursor);
  enterBreak_ = QTextCursor();
}

// Replacing the text also empties the undo history.
void TextBox::SetText(std::u16string_view text) {
  const ProgramEdit edit(this);
  setPlainText(QString());
  QTextCursor cursor(document());
  LongText::Insert(cursor, ToQString(text));
  document()->clearUndoRedoStacks();
  programWrites_.clear();
  redo_.clear();
  document()->setModified(false);
}

void TextBox::Prepend(const QString& text) {
  Insert(QTextCursor::Start, text);
}

void TextBox::Append(const QString& text) {
  Insert(QTextCursor::End, text);
}

// The program's insertion can never be undone by itself. While the user has edits of their own to
// undo, it goes on the undo history, marked as the program's, so that those edits can still be
// undone beneath it; otherwise the history is emptied. The user's caret and selection stay on the
// text they were on.
void TextBox::Insert(QTextCursor::MoveOperation where, const QString& text) {
  Write(where, [&text](QTextCursor& cursor) { LongText::Insert(cursor, text); });
}

void TextBox::Write(QTextCursor::MoveOperation where,
                    const std::function<void(QTextCursor&)>& write) {
  const ProgramEdit edit(this);
  const bool userSteps = UserStepsToUndo();
  const int before = document()->characterCount();
  QTextCursor cursor(document());
  cursor.movePosition(where);
  write(cursor);
  const int length = document()->characterCount() - before;
  if (where == QTextCursor::Start) {
    for (Redone& redone : redo_) {
      redone.position += length;
    }
  }
  if (userSteps) {
    programWrites_.push_back({where, length, document()->availableUndoSteps()});
  } else {
    document()->clearUndoRedoStacks();
    programWrites_.clear();
  }
  document()->setModified(false);
}

// The steps on the undo history that are the program's writes lie on top of one another; below
// the lowest of them, and between them, every step is the user's.
bool TextBox::UserStepsToUndo() const {
  const int steps = document()->availableUndoSteps();
  int program = 0;
  for (const ProgramWrite& write : programWrites_) {
    program += write.steps <= steps ? 1 : 0;
  }
  return steps > program;
}

// Undo takes back the user's last edit, however many of the program's writes went on top of it:
// they are taken off, the edit is undone, and they go on top again, so that nothing the program
// wrote is lost or moved from where it went. What the undo took back is kept for redo: the place
// it changed, and what stood there, with the paragraphs' formats.
void TextBox::Undo() {
  if (!UserStepsToUndo()) {
    return;
  }
  const ProgramEdit edit(this);
  // Each write on top is taken off with its text, as the document holds it.
  std::vector<std::pair<ProgramWrite, QTextDocumentFragment>> writes;
  while (!programWrites_.empty() &&
         programWrites_.back().steps == document()->availableUndoSteps()) {
    const ProgramWrite write = programWrites_.back();
    programWrites_.pop_back();
    QTextCursor written(document());
    const int end =
        write.where == QTextCursor::Start ? write.length : document()->characterCount() - 1;
    written.setPosition(end - write.length);
    written.setPosition(end, QTextCursor::KeepAnchor);
    writes.emplace_back(write, written.selection());
    document()->undo();
  }
  const QString done = document()->toRawText();
  QTextCursor caret = textCursor();
  document()->undo(&caret);
  const QString undone = document()->toRawText();
  // The texts before and after differ between a common start and a common end.
  qsizetype start = 0;
  const qsizetype shorter = std::min(done.size(), undone.size());
  while (start < shorter && done[start] == undone[start]) {
    ++start;
  }
  qsizetype end = 0;
  while (end < shorter - start && done[done.size() - 1 - end] == undone[undone.size() - 1 - end]) {
    ++end;
  }
  QTextCursor changed(document());
  document()->redo();
  changed.setPosition(static_cast<int>(start));
  changed.setPosition(static_cast<int>(done.size() - end), QTextCursor::KeepAnchor);
  Redone redone{static_cast<int>(start), static_cast<int>(undone.size() - end - start),
                changed.selection()};
  document()->undo();
  setTextCursor(caret);
  for (auto write = writes.rbegin(); write != writes.rend(); ++write) {
    const auto& [place, text] = *write;
    Write(place.where, [&text](QTextCursor& cursor) {
      cursor.beginEditBlock();
      cursor.insertFragment(text);
      cursor.endEditBlock();
    });
    if (place.where == QTextCursor::Start) {
      redone.position += place.length;
    }
  }
  redo_.push_back(std::move(redone));
  LeavePieceStart();
  ensureCursorVisible();
}

// Redo puts back what the user's last undo took back, as an edit of the user's, until the user
// edits the text or the program replaces it.
void TextBox::Redo() {
  if (redo_.empty()) {
    return;
  }
  const ProgramEdit edit(this);
  const Redone redone = std::move(redo_.back());
  redo_.pop_back();
  QTextCursor cursor(document());
  cursor.setPosition(redone.position);
  cursor.setPosition(redone.position + redone.length, QTextCursor::KeepAnchor);
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  cursor.insertFragment(redone.text);
  cursor.endEditBlock();
  setTextCursor(cursor);
  LeavePieceStart();
  ensureCursorVisible();
}

// Pasted and dropped text goes in as plain text, held as the program's own is.
void TextBox::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly() || !source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  QTextCursor cursor = textCursor();
  LongText::Insert(cursor, source->text());
  setTextCursor(cursor);
  ensureCursorVisible();
}

// The selection is copied and dragged as plain text, each line break as LF.
QMimeData* TextBox::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  data->setText(ToQString(SelectedText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  return data;
}

std::u16string TextBox::SelectedText() const {
  const QTextCursor selection = textCursor();
  return LongText::Read(*document(), selection.selectionStart(), selection.selectionEnd());
}

void TextBox::Select(qsizetype start, qsizetype length) {
  QTextCursor cursor(document());
  cursor.setPosition(LongText::DocumentPosition(*document(), start));
  cursor.setPosition(LongText::DocumentPosition(*document(), start + length),
                     QTextCursor::KeepAnchor);
  LongText::LeavePieceStart(cursor);
  setTextCursor(cursor);
}

// The caret ends at the end of the text, the selection's anchor at its start.
void TextBox::SelectAll() {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

namespace {

// The keys that step the caret forward over a character or word, with or without selecting, or
// delete forward.
bool StepsForward(const QKeyEvent* event) {
  for (const auto keys :
       {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, QKeySequence::MoveToNextWord,
        QKeySequence::SelectNextWord, QKeySequence::Delete, QKeySequence::DeleteEndOfWord}) {
    if (event->matches(keys)) {
      return true;
    }
  }
  return false;
}

// Redo is Ctrl+Y as well as Ctrl+Shift+Z, whatever the platform binds to it besides.
bool IsRedo(const QKeyEvent* event) {
  const QKeyCombination pressed = event->keyCombination();
  const Qt::KeyboardModifiers modifiers = pressed.keyboardModifiers() & ~Qt::KeypadModifier;
  return event->matches(QKeySequence::Redo) ||
         (pressed.key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
         (pressed.key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

bool Selects(const QKeyEvent* event) {
  return event->matches(QKeySequence::SelectNextChar) ||
         event->matches(QKeySequence::SelectNextWord);
}

}  // namespace

// Between two pieces of a long line the caret stands at the end of the earlier one, and a key that
// steps forward from there first crosses into the later one, so that every key does what it does
// anywhere else in a line.
void TextBox::EditKey(QKeyEvent* event) {
  if (StepsForward(event)) {
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() || Selects(event)) {
      LongText::CrossToNextPiece(cursor);
      setTextCursor(cursor);
    }
  }
  QPlainTextEdit::keyPressEvent(event);
  LeavePieceStart();
}

// The caret never rests at the start of a piece that goes on with a line, but at the end of the
// piece before, the same place in the line.
void TextBox::LeavePieceStart() {
  QTextCursor cursor = textCursor();
  const int before = cursor.position();
  LongText::LeavePieceStart(cursor);
  if (cursor.position() != before) {
    setTextCursor(cursor);
  }
}

// Enter puts a line break at the caret, whatever modifiers are held, and never replaces the
// selection: the selection is let go and the break goes in where the caret stands. The box would
// otherwise insert a line separator for Shift+Enter and nothing for Ctrl+Enter. The undo and redo
// keys go to the box's own undo and redo. Up on the first line and Down on the last, without
// Shift, Ctrl or Alt, step through what a listener offers instead of moving the caret.
void TextBox::keyPressEvent(QKeyEvent* event) {
  if (IsEnterKey(event->key()) && !isReadOnly()) {
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    LongText::InsertLineBreak(cursor);
    setTextCursor(cursor);
    enterBreak_ = cursor;
    enterBreak_.clearSelection();
    ensureCursorVisible();
    event->accept();
    return;
  }
  if (!isReadOnly() && event->matches(QKeySequence::Undo)) {
    Undo();
    event->accept();
    return;
  }
  if (!isReadOnly() && IsRedo(event)) {
    Redo();
    event->accept();
    return;
  }
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && event->key() == Qt::Key_Up && !LongText::LineBreakBefore(textCursor()) &&
      isSignalConnected(QMetaMethod::fromSignal(&TextBox::stepBack))) {
    Q_EMIT stepBack();
    event->accept();
    return;
  }
  if (plain && event->key() == Qt::Key_Down && !LongText::LineBreakAfter(textCursor()) &&
      isSignalConnected(QMetaMethod::fromSignal(&TextBox::stepForward))) {
    Q_EMIT stepForward();
    event->accept();
    return;
  }
  EditKey(event);
}

// A click or a drag leaves the caret where keys leave it.
void TextBox::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  LeavePieceStart();
}

// A held key repeats its press and release; only the final release counts as the key going up.
void TextBox::keyReleaseEvent(QKeyEvent* event) {
  QPlainTextEdit::keyReleaseEvent(event);
  if (!event->isAutoRepeat()) {
    Q_EMIT keyUp(event->key(), event->modifiers());
  }
}

// A double-click selects the whole number under the pointer, or the whole name, however long
// the line; elsewhere it selects the word under the pointer.
void TextBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) {
    return;
  }
  const LongText::HeldLine line =
      LongText::LineAround(cursorForPosition(event->position().toPoint()));
  auto [start, end] = NumberAround(line.text, line.at);
  if (start == end) {
    std::tie(start, end) = NameAround(line.text, line.at);
  }
  if (start == end) {
    return;
  }
  QTextCursor whole(document());
  whole.setPosition(LongText::DocumentPosition(line, start));
  whole.setPosition(LongText::DocumentPosition(line, end), QTextCursor::KeepAnchor);
  setTextCursor(whole);
}

// The context menu holds the standard editing actions, then the box's own.
void TextBox::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu(createStandardContextMenu());
  // Undo and Redo in the menu do what their keys do.
  for (QAction* action : menu->actions()) {
    const bool undo = action->objectName() == QLatin1String("edit-undo");
    if (undo || action->objectName() == QLatin1String("edit-redo")) {
      action->disconnect();
      action->setEnabled(undo ? UserStepsToUndo() : !redo_.empty());
      connect(action, &QAction::triggered, this, [this, undo] { undo ? Undo() : Redo(); });
    }
  }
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
