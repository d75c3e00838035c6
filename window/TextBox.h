#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QStringView>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MathParser.h"

namespace numora {

// A multi-line text box of the calculator's window. Tab and Shift+Tab move the focus instead of
// typing a tab. Enter and keypad Enter, with or without Shift, Ctrl or Alt, always insert one
// line break at the caret and never erase the selection; the release of either key is announced by
// keyUp once the line break is in the box. Up with the caret on the first line and Down with the
// caret on the last line are announced by stepBack and stepForward instead of moving the caret,
// when something listens to them.
//
// What the program writes into a box can never be undone. The user's own edits stay undoable
// (Ctrl+Z) and redoable (Ctrl+Y or Ctrl+Shift+Z) until the program replaces the box's text; text
// the program puts before or after everything in the box stays where it went when the user's
// edits beneath it are undone.
//
// A text of any length goes in at once, whether written by the program, pasted or dropped, held
// as LongText has it; every key edits a long line as it edits a short one.
//
// Positions in the box count the characters of its text as Text() reads it, a line break as two
// (CR LF).
//
// A double-click on a number selects the whole number, with its sign, decimal point and exponent,
// and on a name the whole name, however long the line.
class TextBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TextBox(QWidget* parent = nullptr);

  // The box's text as the window's handlers read it: every line break the box shows stands as
  // CR LF, every other character as it is.
  std::u16string Text() const;
  // The same text without the line break that the last press of Enter put in, when it is still
  // there; `taken` tells whether it was.
  std::u16string TextWithoutEnterBreak(bool& taken) const;
  // Takes out the line break that the last press of Enter put in, when it is still there, as if
  // that Enter had not been pressed; the caret goes back where it was.
  void TakeOutEnterBreak();
  // Replaces the whole text; CR LF, CR, LF, U+2028 and U+2029 each become one line break.
  void SetText(std::u16string_view text);
  // Puts `text` before everything in the box, or after it; the box's own line breaks are LF.
  void Prepend(const QString& text);
  void Append(const QString& text);
  // The selected part of the text, read as Text() reads the whole.
  std::u16string SelectedText() const;
  // Selects `length` characters from position `start` (counted from 0) of the text.
  void Select(qsizetype start, qsizetype length);
  // Selects the whole text.
  void SelectAll();
  // Whether the user has changed the text since the program last wrote into the box.
  bool Edited() const { return document()->isModified(); }
  // Actions offered in the box's context menu after the standard ones.
  void AddContextAction(QAction* action) { contextActions_.append(action); }

 Q_SIGNALS:
  // A key was released while the box held the focus (auto-repeat releases are not announced).
  void keyUp(int key, Qt::KeyboardModifiers modifiers);
  // Up went down with the caret on the first line, Down with the caret on the last line.
  void stepBack();
  void stepForward();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  void Insert(QTextCursor::MoveOperation where, const QString& text);
  void Write(QTextCursor::MoveOperation where, const std::function<void(QTextCursor&)>& write);
  bool UserStepsToUndo() const;
  void Undo();
  void Redo();
  void EditKey(QKeyEvent* event);
  void LeavePieceStart();

  // The program's writes that stand on the undo history above edits of the user's, oldest first,
  // each with the number of undo steps right after it.
  struct ProgramWrite {
    QTextCursor::MoveOperation where;
    int length;  // in positions of the document
    int steps;
  };
  std::vector<ProgramWrite> programWrites_;
  // What each undo took back, the latest last: the place in the document it left, and the text
  // that stood there before.
  struct Redone {
    int position;
    int length;
    QTextDocumentFragment text;
  };
  std::vector<Redone> redo_;
  // While the box changes its own text, no change counts as the user's.
  int programEdits_ = 0;
  struct ProgramEdit {
    explicit ProgramEdit(TextBox* box) : box_(box) { ++box_->programEdits_; }
    ~ProgramEdit() { --box_->programEdits_; }
    ProgramEdit(const ProgramEdit&) = delete;
    ProgramEdit& operator=(const ProgramEdit&) = delete;
    TextBox* box_;
  };
  QList<QAction*> contextActions_;
  // Just after the line break that the last press of Enter put in; null before the first.
  QTextCursor enterBreak_;
};

// Shows the engine's token listing of each entry in a text box, replacing what the box held.
class TextBoxListing final : public TokenListing {
 public:
  explicit TextBoxListing(TextBox* box) : box_(box) {}
  void Show(std::span<const ListedToken> tokens) override;

 private:
  TextBox* box_;
};

// The text of a QString as 16-bit code units, and back; the window's texts are all of that kind.
inline std::u16string ToU16(const QString& text) {
  return text.toStdU16String();
}
inline QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

}  // namespace numora
