#include "window/LongText.h"

#include <QTextBlockFormat>
#include <algorithm>
#include <functional>

#include "runtime/Text.h"

namespace numora {

namespace {

// A paragraph that goes on with the line of the paragraph before it carries this property in its
// format, which the undo history keeps with the text.
constexpr int kContinues = QTextFormat::UserProperty + 1;

// The format of a paragraph that starts a line, and of one that goes on with the line before,
// made from the format of the paragraph a text goes into.
QTextBlockFormat LineFormat(QTextBlockFormat format, bool continues) {
  if (continues) {
    format.setProperty(kContinues, true);
  } else {
    format.clearProperty(kContinues);
  }
  return format;
}

// A piece of a paragraph read back: each line separator as CR LF, every other character as it is.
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

// A short text keeps its lines as paragraphs. A long one is packed: its line breaks become line
// separators inside a paragraph until the paragraph holds kParagraph characters, and a paragraph
// that reaches kLinePiece characters inside a line goes on in a new one (never between the halves
// of a surrogate pair), so that only a line longer than a piece is ever split. Each paragraph is
// handed to `put` as soon as it is complete, with whether it goes on with the line before it; a
// paragraph without line separators is a part of `text` itself, so that a long text is never held
// twice while it goes in.
void LongText::Hold(QStringView text, const std::function<void(QStringView, bool)>& put) {
  const auto units = std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<std::size_t>(text.size()));
  const bool pack = text.size() > kParagraph;
  // The paragraph being made: the part of `text` from `from` on, `length` long, until a line
  // separator goes into it; from then on its own copy in `packed`.
  qsizetype from = 0;
  qsizetype length = 0;
  QString packed;
  bool owned = false;
  bool continues = false;
  const auto size = [&] { return owned ? packed.size() : length; };
  const auto add = [&](qsizetype at, qsizetype count) {
    if (owned) {
      packed += text.mid(at, count);
    } else if (length == 0) {
      from = at;
      length = count;
    } else {
      length += count;  // always the characters right after the paragraph's last
    }
  };
  const auto start = [&](bool next) {
    put(owned ? QStringView(packed) : text.mid(from, length), continues);
    packed.clear();
    owned = false;
    length = 0;
    continues = next;
  };
  qsizetype i = 0;
  while (i < text.size()) {
    // The characters up to the next line break, as many as the paragraph has room for.
    const qsizetype room = std::max<qsizetype>(kLinePiece - size(), 0);
    qsizetype end = i;
    while (end < text.size() && end - i < room && !IsLineBreak(units[end])) {
      ++end;
    }
    if (end > i) {
      add(i, end - i);
    }
    i = end;
    if (i == text.size()) {
      break;
    }
    if (const std::size_t lineBreak = LineBreakLength(units, static_cast<std::size_t>(i))) {
      i += static_cast<qsizetype>(lineBreak);
      if (pack && size() < kParagraph) {
        if (!owned) {
          packed = text.mid(from, length).toString();
          owned = true;
        }
        packed += QChar::LineSeparator;
      } else {
        start(false);
      }
    } else if (text[i].isLowSurrogate()) {
      add(i, 1);
      ++i;
    } else {
      start(true);
    }
  }
  put(owned ? QStringView(packed) : text.mid(from, length), continues);
}

// Each new paragraph starts a line or goes on with one as the text has it, the last one carrying
// what stood after the cursor.
void LongText::Insert(QTextCursor& cursor, QStringView text) {
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  const QTextBlockFormat line = LineFormat(cursor.blockFormat(), false);
  const QTextBlockFormat piece = LineFormat(line, true);
  bool first = true;
  Hold(text, [&](QStringView paragraph, bool continues) {
    if (!first) {
      cursor.insertBlock(continues ? piece : line);
    }
    first = false;
    // The document copies the characters in; they are not copied on the way.
    cursor.insertText(QString::fromRawData(paragraph.data(), paragraph.size()));
  });
  cursor.endEditBlock();
}

// The paragraph before the cursor keeps its place in its line; the new one starts a line.
void LongText::InsertLineBreak(QTextCursor& cursor) {
  cursor.insertBlock(LineFormat(cursor.blockFormat(), false));
}

// Between paragraphs stands a line break, unless the later one goes on with the line or is
// paragraph `skipped`.
std::u16string LongText::Read(const QTextDocument& document, int from, int to, int skipped) {
  std::u16string text;
  text.reserve(static_cast<std::size_t>(std::max(to - from, 0)));
  QTextBlock block = document.findBlock(from);
  for (int number = block.blockNumber(); block.isValid() && block.position() <= to;
       block = block.next(), ++number) {
    if (block.position() > from && number != skipped && !Continues(block)) {
      text += u"\r\n";
    }
    const int start = std::max(from - block.position(), 0);
    const int end = std::min(to - block.position(), block.length() - 1);
    AppendRead(text, QStringView(block.text()).mid(start, std::max(end - start, 0)));
  }
  return text;
}

std::u16string LongText::Read(const QTextDocument& document, int skipped) {
  return Read(document, 0, document.characterCount() - 1, skipped);
}

// The paragraphs are passed over whole up to the one that holds the position.
int LongText::DocumentPosition(const QTextDocument& document, qsizetype at) {
  qsizetype read = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block != document.begin() && !Continues(block)) {
      read += 2;
      if (at < read) {
        return block.position();
      }
    }
    const QString text = block.text();
    const qsizetype length = text.size() + text.count(QChar::LineSeparator);
    if (at > read + length) {
      read += length;
      continue;
    }
    qsizetype i = 0;
    while (read < at) {
      read += text[i] == QChar::LineSeparator ? 2 : 1;
      ++i;
    }
    return block.position() + static_cast<int>(i);
  }
  return document.characterCount() - 1;
}

// Every document position is one character but the break before a paragraph that goes on with
// the line before it.
qsizetype LongText::PlainPosition(const QTextDocument& document, int position) {
  qsizetype pieces = 0;
  for (QTextBlock block = document.begin().next(); block.isValid() && block.position() <= position;
       block = block.next()) {
    pieces += Continues(block) ? 1 : 0;
  }
  return position - pieces;
}

// A line separator, or a break between paragraphs other than those within a long line.
bool LongText::LineBreakBefore(const QTextCursor& cursor) {
  QTextBlock block = cursor.block();
  if (block.text().left(cursor.positionInBlock()).contains(QChar::LineSeparator)) {
    return true;
  }
  while (Continues(block)) {
    block = block.previous();
    if (block.text().contains(QChar::LineSeparator)) {
      return true;
    }
  }
  return block != cursor.document()->firstBlock();
}

bool LongText::LineBreakAfter(const QTextCursor& cursor) {
  QTextBlock block = cursor.block();
  if (block.text().mid(cursor.positionInBlock()).contains(QChar::LineSeparator)) {
    return true;
  }
  for (block = block.next(); block.isValid() && Continues(block); block = block.next()) {
    if (block.text().contains(QChar::LineSeparator)) {
      return true;
    }
  }
  return block.isValid();
}

LongText::HeldLine LongText::LineAround(const QTextCursor& cursor) {
  HeldLine line;
  line.first = cursor.block();
  while (Continues(line.first)) {
    line.first = line.first.previous();
  }
  for (QTextBlock block = line.first; block.isValid() && (block == line.first || Continues(block));
       block = block.next()) {
    if (block == cursor.block()) {
      line.at = line.text.size() + cursor.positionInBlock();
    }
    line.text += block.text();
  }
  return line;
}

// A position at the end of one piece is taken at the end of that piece.
int LongText::DocumentPosition(const HeldLine& line, qsizetype at) {
  QTextBlock block = line.first;
  while (at > block.length() - 1 && Continues(block.next())) {
    at -= block.length() - 1;
    block = block.next();
  }
  return block.position() + static_cast<int>(std::min<qsizetype>(at, block.length() - 1));
}

bool LongText::Continues(const QTextBlock& block) {
  return block.blockFormat().boolProperty(kContinues);
}

// A selection keeps its anchor; the position alone moves.
void LongText::LeavePieceStart(QTextCursor& cursor) {
  const auto mode = cursor.hasSelection() ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
  while (cursor.atBlockStart() && Continues(cursor.block())) {
    cursor.movePosition(QTextCursor::PreviousCharacter, mode);
  }
}

void LongText::CrossToNextPiece(QTextCursor& cursor) {
  const auto mode = cursor.hasSelection() ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
  while (cursor.atBlockEnd() && Continues(cursor.block().next())) {
    cursor.movePosition(QTextCursor::NextCharacter, mode);
  }
}

}  // namespace numora
