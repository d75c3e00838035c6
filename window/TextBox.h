#pragma once

#include <QPlainTextEdit>
#include <span>
#include <string>
#include <string_view>

#include "engine/TokenListing.h"

namespace numora {

// A multi-line text box of the calculator's window. Tab and Shift+Tab move the focus instead of
// typing a tab. Enter and keypad Enter, with or without Shift, Ctrl or Alt, always insert one
// line break at the caret, replacing the selection; the release of either key is announced by
// keyUp once the line break is in the box.
class TextBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TextBox(QWidget* parent = nullptr);

  // The box's text as the window's handlers read it: every line break the box shows stands as
  // CR LF, every other character as it is.
  std::u16string Text() const;
  // Replaces the whole text; CR LF, CR and LF each become one line break.
  void SetText(std::u16string_view text);
  // Selects `length` characters from position `start` (counted from 0) of the text.
  void Select(int start, int length);

 Q_SIGNALS:
  // A key was released while the box held the focus (auto-repeat releases are not announced).
  void keyUp(int key, Qt::KeyboardModifiers modifiers);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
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
