#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <span>
#include <string>
#include <string_view>

#include "engine/MathParser.h"

namespace numora {

// A multi-line text box of the calculator's window. Tab and Shift+Tab move the focus instead of
// typing a tab. Enter and keypad Enter, with or without Shift, Ctrl or Alt, always insert one
// line break at the caret, replacing the selection; the release of either key is announced by
// keyUp once the line break is in the box.
//
// What the program writes into a box can never be undone: every write clears the box's undo
// history, so the user's own edits stay undoable until the program next writes into the box.
// A double-click on a number selects the whole number, with its sign, decimal point and exponent.
class TextBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TextBox(QWidget* parent = nullptr);

  // The box's text as the window's handlers read it: every line break the box shows stands as
  // CR LF, every other character as it is.
  std::u16string Text() const;
  // Replaces the whole text; CR LF, CR and LF each become one line break.
  void SetText(std::u16string_view text);
  // Puts `text` before everything in the box, or after it; the box's own line breaks are LF.
  void Prepend(const QString& text);
  void Append(const QString& text);
  // Selects `length` characters from position `start` (counted from 0) of the text.
  void Select(int start, int length);
  // Actions offered in the box's context menu after the standard ones.
  void AddContextAction(QAction* action) { contextActions_.append(action); }

 Q_SIGNALS:
  // A key was released while the box held the focus (auto-repeat releases are not announced).
  void keyUp(int key, Qt::KeyboardModifiers modifiers);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Insert(QTextCursor::MoveOperation where, const QString& text);

  QList<QAction*> contextActions_;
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
