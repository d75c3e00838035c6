#pragma once

#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <string>

namespace numora {

// How a text box's document holds a text of any length, and how it reads back.
//
// Qt lays out a whole paragraph whenever any of it is shown, and again after every edit in it, so
// a paragraph must stay short enough to lay out between two keystrokes. A short text keeps its
// lines as paragraphs. A long one is packed: its lines go into paragraphs, line separators between
// them, until a paragraph holds a few thousand characters, so that a paste of millions of short
// lines does not make millions of paragraphs. A line too long for one paragraph is held in
// pieces, paragraphs that go on with the line of the paragraph before; their format says so, and
// the undo history keeps it with the text. Every line the engine can evaluate fits one piece.
//
// Read back, the document is the text it holds: every line break as CR LF, the pieces of a line
// as the one line they are. A position in that text counts each CR LF as two characters.
class LongText {
 public:
  // Puts `text` in at the cursor, in place of its selection, in one step of the undo history; the
  // cursor ends after it. The paragraph the cursor was in keeps its place in its line. CR LF, CR,
  // LF, U+2028 and U+2029 each become one line break.
  static void Insert(QTextCursor& cursor, QStringView text);
  // Puts one line break in at the cursor; what stood after the cursor starts the next line.
  static void InsertLineBreak(QTextCursor& cursor);

  // The document's text from document position `from` to `to`, read back. The line break before
  // paragraph `skipped` (a paragraph number, or -1 for none) is left out.
  static std::u16string Read(const QTextDocument& document, int from, int to, int skipped = -1);
  // The whole text, read back.
  static std::u16string Read(const QTextDocument& document, int skipped = -1);
  // The document position of position `at` of the text read back; a position inside a CR LF,
  // or past the end, stands for the place after it.
  static int DocumentPosition(const QTextDocument& document, qsizetype at);

  // How many characters of the text read back with each line break as one character (LF) stand
  // before document position `position`: the break between two pieces of a line is none.
  static qsizetype PlainPosition(const QTextDocument& document, int position);

  // Whether a line break stands anywhere before the cursor's position, or anywhere after it.
  static bool LineBreakBefore(const QTextCursor& cursor);
  static bool LineBreakAfter(const QTextCursor& cursor);

  // The line that holds the cursor's position, as its paragraphs hold it: their texts joined (a
  // packed paragraph brings its other lines along, line separators between them), where the
  // cursor stands in that text, and the first of the paragraphs.
  struct HeldLine {
    QString text;
    qsizetype at = 0;
    QTextBlock first;
  };
  static HeldLine LineAround(const QTextCursor& cursor);
  // The document position of position `at` of a held line's text.
  static int DocumentPosition(const HeldLine& line, qsizetype at);

  // Whether the paragraph goes on with the line of the paragraph before it.
  static bool Continues(const QTextBlock& block);
  // The place between two pieces of a line has two document positions, the end of the one piece
  // and the start of the next. The cursor's position stands at the end of the earlier piece; a
  // step forward first crosses to the start of the later one, so that it moves past a character.
  // A selection keeps its anchor.
  static void LeavePieceStart(QTextCursor& cursor);
  static void CrossToNextPiece(QTextCursor& cursor);

 private:
  // The length from which a text is packed, and to which a paragraph is filled with whole lines.
  static constexpr qsizetype kParagraph = 4096;
  // The length of a line's pieces: twice and more the longest entry the engine takes, and short
  // enough to lay out between keystrokes.
  static constexpr qsizetype kLinePiece = 131072;

  static void Hold(QStringView text, const std::function<void(QStringView, bool)>& put);
};

}  // namespace numora
